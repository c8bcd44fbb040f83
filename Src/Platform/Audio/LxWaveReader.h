// RIFF/WAVE reading: our own checks of the chunk structure and format, SDL's
// decoders for the samples and its converters for their format.
#pragma once

#include "LxAudioCore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace LxAudio
{
struct WaveFile
{
    WAVEFORMATEX format{};    // the header as stored (cbSize 0 for a bare 16-byte fmt)
    uint16_t encoding = 0;    // WAVE_FORMAT_PCM, _ADPCM or _IEEE_FLOAT, also behind EXTENSIBLE
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;
    uint16_t samplesPerBlock = 0;    // ADPCM
    std::vector<int16_t> coefficients; // ADPCM coefficient pairs, flattened
    const uint8_t* data = nullptr;   // whole blocks only
    size_t dataSize = 0;
    uint32_t frames = 0;
    bool hasLoop = false;
    uint32_t loopBegin = 0; // source frames, end exclusive
    uint32_t loopEnd = 0;
};

// Checks the whole chunk structure and the format; throws AudioError for
// anything malformed, truncated or unsupported. The result points into bytes.
WaveFile ParseWave(const uint8_t* bytes, size_t size);

struct FileBytes
{
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Decodes the samples into 16-bit at the file's own channel count and rate,
// ready for a mixer running at mixRate. With mixRate 0 the samples are only
// decoded (to prove they decode) and an empty sound is returned. Throws AudioError.
// Given the file's bytes that wave points into, a sound whose samples are
// those bytes already (16-bit PCM) takes the buffer over instead of a copy.
Sound DecodeWave(const WaveFile& wave, int mixRate, FileBytes* file = nullptr);

// wchar_t is UTF-32 here; file names go to the C library as UTF-8.
std::string WideToUtf8(const wchar_t* text);
FileBytes ReadWholeFile(const std::string& path);
} // namespace LxAudio
