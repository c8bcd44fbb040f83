// Shared by the data tests: one hidden window, device, shader manager and
// audio engine per process; texels of loaded textures; the files as bytes,
// JSON and samples.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

class LxTexture;

namespace datatest {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 720;

// The device at 1280x720 on a hidden window, with the shader manager on it.
// False (with a test failure) when it cannot be made.
bool ReadyDevice();
// An audio engine that renders to memory, so no sound card is needed.
bool ReadyAudio();

// RGBA8, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t Alpha(int x, int y) const { return At(x, y)[3]; }
    // The sprite shader discards texels with alpha below 0.1.
    bool Visible(int x, int y) const { return Alpha(x, y) >= 26; }
    // Visible texels in [x0, x1) x [y0, y1), clipped to the image.
    int CountVisible(int x0, int y0, int x1, int y1) const;
};

// What the device holds for a loaded texture (mip 0).
Image ReadTexels(const LxTexture& texture);

// The build directory: HALCYRA_BUILD_DIR, else the working directory.
std::string BuildDir();
// The source tree this test was built from (empty when it is not there).
std::string SourceRoot();

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
// Null json on a missing or malformed file.
nlohmann::json ReadJson(const std::string& path);

// A RIFF/WAVE file as its format fields and 16-bit samples.
struct Wave {
    int format = 0;  // 1: PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;  // interleaved
    bool hasLoop = false;           // a 'smpl' loop region
    uint32_t loopStart = 0, loopEnd = 0;  // in frames, end inclusive
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
};
// False with the reason in `why` when the file is not a WAVE this test can read.
bool ReadWave(const std::string& path, Wave& wave, std::string& why);

// Writes RGBA8 rows (top first) as a PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Draws ASCII text in a small bitmap font into an RGBA8 image, `scale` texels a dot.
void DrawLabel(Image& image, int x, int y, const std::string& text, int scale, const uint8_t rgba[4]);

} // namespace datatest
