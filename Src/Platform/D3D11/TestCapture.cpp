// Test runs of the real executable (see Testing/D3D11Hooks.h): a forced device
// failure and a capture of one presented frame, chosen by environment variables.
#include "D3D11Internal.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace lxd3d {

void CapturePresentedFrame(IDXGISwapChain* swapChain);

namespace {

struct CaptureShot {
    uint64_t frame = 0;
    std::string path;
};

struct CaptureSettings {
    std::vector<CaptureShot> shots;  // empty: no capture
    // Counts calls to CapturePresentedFrame since the last reload; shots match against this
    // 1-based count.
    uint64_t presents = 0;
};

std::vector<std::string> SplitCommas(const char* text)
{
    // Starts with one empty part, so "" gives one empty string, "a,,b" gives "a", "" and "b", and
    // a trailing comma adds an empty last part.
    std::vector<std::string> parts(1);
    for (const char* c = text; *c; ++c) {
        if (*c == ',')
            parts.emplace_back();
        else
            parts.back().push_back(*c);
    }
    return parts;
}

CaptureSettings& Capture()
{
    // A function-local static is built on first use, so it is ready even when g_loadAtStart's
    // constructor runs during static initialisation.
    static CaptureSettings settings;
    return settings;
}

const char* Env(const char* name)
{
    const char* v = std::getenv(name);
    // Unset and empty variables are both treated as absent.
    return v && *v ? v : nullptr;
}

// Read before main, so the first device creation already sees it.
struct LoadAtStart {
    LoadAtStart() { lxtest::D3D11ReloadTestEnvironment(); }
} g_loadAtStart;

} // namespace

void CapturePresentedFrame(IDXGISwapChain* swapChain)
{
    CaptureSettings& c = Capture();
    // The count rises before matching, so frame 1 is the first present; several shots may name the
    // same frame and all are written.
    ++c.presents;
    for (const CaptureShot& shot : c.shots) {
        if (shot.frame != c.presents)
            continue;
        std::vector<uint8_t> rgba;
        UINT width = 0, height = 0;
        // A failed read-back or PNG write is only reported, and presenting carries on.
        if (!lxtest::D3D11ReadBackBuffer(swapChain, rgba, &width, &height) ||
            !stbi_write_png(shot.path.c_str(), static_cast<int>(width), static_cast<int>(height), 4, rgba.data(),
                            static_cast<int>(width * 4)))
            std::fprintf(stderr, "HALCYRA_TEST_CAPTURE_PATH: cannot write %s\n", shot.path.c_str());
    }
}

} // namespace lxd3d

namespace lxtest {

void D3D11ReloadTestEnvironment()
{
    using namespace lxd3d;
    // Any non-empty value other than "0" turns the forced device failure on.
    if (const char* v = Env("HALCYRA_TEST_FAIL_DEVICE"); v && std::strcmp(v, "0") != 0)
        D3D11FailCall(D3D11Fail::Device, E_FAIL, 0, UINT_MAX);

    CaptureSettings& c = Capture();
    // Clearing the settings drops earlier shots and restarts the present count, so frame numbers
    // count from this reload.
    c = {};
    const char* frame = Env("HALCYRA_TEST_CAPTURE_FRAME");
    const char* path = Env("HALCYRA_TEST_CAPTURE_PATH");
    if (frame && path) {
        // Frames and paths pair up in order: "80,700" with "a.png,b.png".
        const std::vector<std::string> frames = SplitCommas(frame);
        const std::vector<std::string> paths = SplitCommas(path);
        for (size_t i = 0; i < frames.size(); ++i) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(frames[i].c_str(), &end, 10);
            // Empty entries, trailing non-digits, frame 0 (never matched, since counting starts at
            // 1) and entries with no non-empty path at the same index are skipped one by one. The
            // other entries are kept: "80,x" with "a.png,b.png" captures only frame 80.
            if (frames[i].empty() || *end != '\0' || n == 0 || i >= paths.size() || paths[i].empty()) {
                std::fprintf(stderr, "HALCYRA_TEST_CAPTURE_FRAME: not a frame number with a path: %s\n",
                             frames[i].c_str());
                continue;
            }
            c.shots.push_back(CaptureShot{n, paths[i]});
        }
    }
}

} // namespace lxtest
