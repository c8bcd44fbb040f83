// Small RIFF/WAVE fixtures written by the tests themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace WavWriter
{
using Bytes = std::vector<uint8_t>;

// Only the low 16 bits are written, low byte first. For example, 0x1234 becomes 34 12.
inline void U16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// The value is written as four bytes, little-endian, least significant first.
inline void U32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline void Tag(Bytes& b, const char* tag)
{
    // Exactly four characters are copied, with no terminator, so tag must hold at least four
    // characters.
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}

inline Bytes Chunk(const char* tag, const Bytes& body)
{
    Bytes b;
    Tag(b, tag);
    // The size field counts the body only, never the pad byte.
    U32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // A body of odd length gets one zero pad byte so the next chunk starts on an even offset. A
    // 3-byte body thus takes 8 + 3 + 1 = 12 bytes.
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

// The 16 bytes every fmt chunk starts with.
inline Bytes FmtBase(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits)
{
    Bytes b;
    U16(b, tag);
    U16(b, channels);
    U32(b, rate);
    // The byte rate is rate times block align, for example 22050 * 2 = 44100 for 16-bit mono.
    U32(b, rate * blockAlign);
    U16(b, blockAlign);
    U16(b, bits);
    return b;
}

// A loop over [start, last] (inclusive), as the sampler chunk stores it.
inline Bytes Smpl(uint32_t start, uint32_t last)
{
    Bytes b;
    // Seven zero fields come before the loop count.
    for (int i = 0; i < 7; ++i)
        U32(b, 0);
    U32(b, 1); // one loop
    U32(b, 0);
    U32(b, 0); // cue id
    U32(b, 0); // forward loop
    U32(b, start);
    U32(b, last);
    U32(b, 0);
    U32(b, 0); // endless
    return b;
}

inline Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes b;
    Tag(b, "RIFF");
    // The size is a placeholder until all chunks are appended. It is then set to the total length
    // minus the 8 bytes of the RIFF tag and size field.
    U32(b, 0);
    Tag(b, "WAVE");
    for (const Bytes& c : chunks)
        b.insert(b.end(), c.begin(), c.end());
    const uint32_t size = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &size, 4);
    return b;
}

inline Bytes Pcm16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    Bytes data;
    for (int16_t s : samples)
        U16(data, uint16_t(s));
    // The format tag is 1, and the block align is 2 bytes per channel for 16-bit samples.
    return Riff({Chunk("fmt ", FmtBase(1, channels, rate, uint16_t(channels * 2), 16)), Chunk("data", data)});
}

// Same, with a loop region.
inline Bytes Pcm16Loop(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples, uint32_t start,
                       uint32_t last)
{
    Bytes data;
    for (int16_t s : samples)
        U16(data, uint16_t(s));
    return Riff({Chunk("fmt ", FmtBase(1, channels, rate, uint16_t(channels * 2), 16)), Chunk("data", data),
                 Chunk("smpl", Smpl(start, last))});
}

// A ramp of n frames in 16-bit steps of `step`, same in every channel.
inline std::vector<int16_t> Ramp(size_t frames, int channels, int step, int first = 0)
{
    // Frame i holds first + i * step, narrowed to int16_t, so large ramps wrap around.
    std::vector<int16_t> s;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(int16_t(first + int(i) * step));
    return s;
}

inline std::vector<int16_t> Constant(size_t frames, int channels, int16_t value)
{
    // frames * channels copies of value, so each frame has the same value in every channel.
    return std::vector<int16_t>(frames * size_t(channels), value);
}

inline void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    // A path with no folder part writes to the current directory.
    std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    // If the file cannot be opened, nothing is written and no error is reported; the later load
    // fails instead.
    if (!f)
        return;
    // Empty bytes still create an empty file, which the empty_file case depends on.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
} // namespace WavWriter
