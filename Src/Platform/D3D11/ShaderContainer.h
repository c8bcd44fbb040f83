// The shader container that Tools/ShaderCompiler embeds and CreateVertexShader,
// CreatePixelShader and CreateInputLayout take: GLSL 4.50 for a separable
// program plus the reflection the runtime needs. Shared by the writer (the
// tool) and the reader (the device).
//
// Layout, all integers little-endian u32, strings as u32 length + bytes:
//   magic "LXSH", version, stage (0 vertex, 1 pixel)
//   input count, then per vertex input: location, semantic index, semantic name
//   block count, then per constant buffer: register (b#), byte size, block name,
//     (version 2) count of byte ranges the program reads, then offset and size of each
//   sampler count, then per texture/sampler pair the GLSL combines:
//     texture register (t#), sampler register (s#), type (LxShaderSamplerType), GLSL name
//   GLSL source
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lxshader {

constexpr uint32_t kMagic = 0x4853584Cu;  // the bytes "LXSH"
constexpr uint32_t kVersion = 2;  // version 1 (no read ranges) is still read

enum class Stage : uint32_t { Vertex = 0, Pixel = 1 };

enum class SamplerType : uint32_t { Tex2D = 0, Tex2DArray = 1, Cube = 2 };

// Binding points: the vertex stage's registers map to themselves, the pixel
// stage's are shifted so that b(n)/t(n) of the two stages never share a GL binding.
constexpr uint32_t kPixelBlockBase = 16;
constexpr uint32_t kPixelUnitBase = 0;
constexpr uint32_t kVertexUnitBase = 16;

struct Input {
    uint32_t location = 0;
    uint32_t semanticIndex = 0;
    std::string semanticName;  // upper case
};

struct Range {
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct Block {
    uint32_t slot = 0;
    uint32_t size = 0;
    std::string name;
    // The bytes of the block the program reads; without them (a version 1
    // container) it may read all of it.
    bool rangesKnown = false;
    std::vector<Range> ranges;
};

struct Sampler {
    uint32_t textureSlot = 0;
    uint32_t samplerSlot = 0;
    SamplerType type = SamplerType::Tex2D;
    std::string glslName;
};

struct Container {
    Stage stage = Stage::Vertex;
    std::vector<Input> inputs;
    std::vector<Block> blocks;
    std::vector<Sampler> samplers;
    std::string glsl;
};

// Serialises a container (used by the build tool).
std::vector<uint8_t> Write(const Container& c);
// Parses untrusted bytes; false on anything malformed or truncated.
bool Read(const void* data, size_t size, Container& out);

} // namespace lxshader
