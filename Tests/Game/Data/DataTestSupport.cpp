/*
 * Test helpers for the data checks: they start the Direct3D device and the audio engine on demand,
 * read a texture's texels back into an Image, and read files as raw bytes, JSON or RIFF/WAVE. They
 * also write RGBA PNGs and stamp text labels onto an Image. ReadyDevice and ReadyAudio start their
 * singletons only when none is running yet, so every test may call them and only the first call
 * does the work. ReadTexels needs the device to be up. Image keeps 4 bytes per texel, row by row,
 * and DrawLabel writes into that layout directly.
 */
#include "DataTestSupport.h"

#include "Support/BuildPaths.h"
#include "Support/HiddenWindow.h"

#include <windows.h>
#include <d3d11.h>

#include <Testing/AudioHooks.h>
#include <Testing/D3D11Hooks.h>

#include "LxAudioManager.h"
#include "LxDirect3D.h"
#include "LxTexture.h"
#include "Shader/LxShaderManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace datatest {

namespace {

HWND HiddenWindow()
{
    return testsupport::HiddenWindow(ScreenWidth, ScreenHeight);
}

// Little-endian reads, as RIFF stores its integers; bytes 0x44 0xAC 0x00 0x00 give 44100.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

} // namespace

// Runs Init only while there is no device, so later calls just return true; the shader manager is
// set up in that same first pass, after the device. A failure is recorded with ADD_FAILURE and
// returns false so the caller can stop.
bool ReadyDevice()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    if (!d3d.GetDevice()) {
        HWND hwnd = HiddenWindow();
        EXPECT_NE(hwnd, nullptr);
        std::string error;
        if (!hwnd || !d3d.Init(hwnd, ScreenWidth, ScreenHeight, false, error)) {
            ADD_FAILURE() << "no device: " << error;
            return false;
        }
        LxShaderManager::GetInstance().Init();
    }
    return true;
}

bool ReadyAudio()
{
    if (!LxAudioManager::GetInstance().GetEngine()) {
        // Set before Init so the engine it creates renders at 44100 Hz, two channels, into memory.
        lxtest::SetAudioRenderToMemory(true, 44100, 2);
        if (!LxAudioManager::GetInstance().Init() || !LxAudioManager::GetInstance().GetEngine()) {
            ADD_FAILURE() << "no audio engine";
            return false;
        }
    }
    return true;
}

// Clamps the half-open box [x0,x1)x[y0,y1) to the image; (-5,-5,3,2) on a 10x10 image scans only
// 3x2 texels, and an inverted box counts 0.
int Image::CountVisible(int x0, int y0, int x1, int y1) const
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += Visible(x, y) ? 1 : 0;
    return n;
}

// Gives an empty Image (width 0) when there is no view or resource, the readback fails, or its
// size is not width*height*4 bytes.
Image ReadTexels(const LxTexture& texture)
{
    Image image;
    if (!texture.SRV)
        return image;
    ID3D11Resource* resource = nullptr;
    texture.SRV->GetResource(&resource);
    if (!resource)
        return image;
    std::vector<uint8_t> bytes;
    if (lxtest::D3D11ReadTexture(static_cast<ID3D11Texture2D*>(resource), bytes)
        && bytes.size() == size_t(texture.Desc.Width) * texture.Desc.Height * 4) {
        image.width = int(texture.Desc.Width);
        image.height = int(texture.Desc.Height);
        image.rgba = std::move(bytes);
    }
    // GetResource added a reference, which must be dropped on every path that got a resource.
    resource->Release();
    return image;
}

std::string BuildDir()
{
    // A non-empty environment setting wins; otherwise the working directory is used.
    if (const char* dir = std::getenv("HALCYRA_BUILD_DIR"); dir && *dir)
        return dir;
    return std::filesystem::current_path().string();
}

std::string SourceRoot()
{
    const std::filesystem::path root = lxtest::SourceDir();
    std::error_code ec;
    if (!std::filesystem::is_directory(root / "Src", ec))
        return {};
    return root.string();
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file succeeds with no bytes; only a failed read returns false.
    return !in.bad();
}

nlohmann::json ReadJson(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    // With exceptions off, malformed text yields a discarded value instead of throwing; an
    // unopenable file gives null.
    return nlohmann::json::parse(in, nullptr, false);
}

bool ReadWave(const std::string& path, Wave& wave, std::string& why)
{
    wave = Wave{};
    std::vector<uint8_t> b;
    if (!ReadFileBytes(path, b)) {
        why = "cannot read the file";
        return false;
    }
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        why = "not RIFF/WAVE";
        return false;
    }
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    // Each chunk is an 8-byte header (4-byte id, 4-byte size) followed by its body.
    while (pos + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + pos;
        const uint32_t size = U32(chunk + 4);
        if (pos + 8 + size > b.size()) {
            why = "a chunk runs past the end of the file";
            return false;
        }
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            wave.format = U16(body);
            wave.channels = U16(body + 2);
            wave.sampleRate = int(U32(body + 4));
            wave.bitsPerSample = U16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Samples are decoded only for 16-bit data after a fmt chunk; any other data chunk
            // still counts as present but leaves samples empty.
            if (haveFormat && wave.bitsPerSample == 16) {
                wave.samples.resize(size / 2);
                for (size_t i = 0; i < wave.samples.size(); ++i)
                    wave.samples[i] = int16_t(U16(body + i * 2));
            }
            haveData = true;
        } else if (std::memcmp(chunk, "smpl", 4) == 0 && size >= 36) {
            // The loop count sits at offset 28, and the first loop record starts at 36 with its
            // start at +8 and its end at +12 within it; only that first loop is read.
            if (U32(body + 28) > 0 && size >= 36 + 24) {
                wave.hasLoop = true;
                wave.loopStart = U32(body + 36 + 8);
                wave.loopEnd = U32(body + 36 + 12);
            }
        }
        // Bodies are padded to even length: a size of 5 advances 8+5+1=14.
        pos += 8 + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        why = "no fmt or no data chunk";
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    // Rows are packed at width*4 bytes.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

void DrawLabel(Image& image, int x, int y, const std::string& text, int scale, const uint8_t rgba[4])
{
    // stb_easy_font gives quads of 16-byte vertices (x, y, z, colour) in dots.
    std::vector<char> buffer(text.size() * 300 + 1024);
    std::vector<char> chars(text.begin(), text.end());
    chars.push_back('\0');
    unsigned char colour[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
    const int quads = stb_easy_font_print(0, 0, chars.data(), colour, buffer.data(), int(buffer.size()));
    for (int q = 0; q < quads; ++q) {
        // Each quad is four 64-byte vertices in total; v0 is the first corner and v2, 32 bytes on,
        // the opposite one, so the two span the quad's box.
        const float* v0 = reinterpret_cast<const float*>(buffer.data() + q * 64);
        const float* v2 = reinterpret_cast<const float*>(buffer.data() + q * 64 + 32);
        // Dots are scaled from the label origin: with scale 2, dot (3,5) lands at (x+6, y+10); the
        // box is then clipped to the image.
        const int x0 = x + int(v0[0]) * scale, y0 = y + int(v0[1]) * scale;
        const int x1 = x + int(v2[0]) * scale, y1 = y + int(v2[1]) * scale;
        for (int py = std::max(y0, 0); py < std::min(y1, image.height); ++py)
            for (int px = std::max(x0, 0); px < std::min(x1, image.width); ++px)
                std::memcpy(&image.rgba[(size_t(py) * size_t(image.width) + size_t(px)) * 4], rgba, 4);
    }
}

} // namespace datatest
