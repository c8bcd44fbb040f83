// The play field at 1280x720 as the play scene's level build lays it out
// (ground, sky, 685 scenery objects, 330 cloud billboards), drawn by the
// game's own objects from three follow-camera spots. Prints per spot the
// median and 95th percentile of the whole frame (cloud updates, draw, present)
// and what issuing the scenery draws cost the calling thread. A benchmark:
// figures, no pass or fail.
//
//   cd build && SDL_VIDEODRIVER=offscreen ./Tools/Bench/bench_field [--frames N] [--spot 0|1|2] [--shots DIR]
//   taskset -c 0,1 ... for the two-core figures
#include <windows.h>

#include "FieldScene.h"

#include "Application.h"
#include "LxDirect3D.h"

#include <Testing/AudioHooks.h>
#include <Testing/D3D11Hooks.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <sched.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The back buffer size that Application::Init is given.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double NowMs()
{
    // CLOCK_MONOTONIC does not jump when the wall clock is set, so frame differences stay valid.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p)
{
    // An empty vector yields 0. Otherwise the rank is rounded: 120 samples at p = 0.5 give index
    // round(59.5) = 60.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// CPU time of every thread of the process (the rasteriser's included).
double ProcessCpuMs()
{
    // User plus system time, with seconds and microseconds joined into milliseconds. Summed over
    // threads, a run's difference can exceed its wall time.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3 +
           (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) * 1e-3;
}

double Load1()
{
    // The one-minute load average, or -1 when getloadavg cannot give it.
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// One entry per measured frame for each vector, plus the run's mean draws and mean process CPU per
// frame.
struct Figures {
    std::vector<double> frame, sceneryWall, sceneryCpu, clouds;
    uint64_t draws = 0;
    double cpuPerFrame = 0;
};

Figures Run(field::FieldScene& scene, const field::CameraSpot& spot, field::FieldScene::Content content, int frames)
{
    // Clouds are reset and ten unrecorded frames run first. Counters and CPU time start only after
    // them, so warm-up work is not counted.
    scene.ResetClouds();
    for (int i = 0; i < 10; ++i)
        scene.Frame(spot, true, content);
    Figures f;
    lxtest::D3D11ResetCounters();
    const double cpu0 = ProcessCpuMs();
    for (int i = 0; i < frames; ++i) {
        const double t0 = NowMs();
        scene.Frame(spot, true, content);
        f.frame.push_back(NowMs() - t0);
        f.sceneryWall.push_back(scene.lastCost().sceneryWallMs);
        f.sceneryCpu.push_back(scene.lastCost().sceneryCpuMs);
        f.clouds.push_back(scene.lastCost().cloudsWallMs);
    }
    // frames is at least 1 because of the parsing in main, so neither division can be by zero. The
    // draw count is rounded down by integer division.
    f.cpuPerFrame = (ProcessCpuMs() - cpu0) / frames;
    f.draws = lxtest::D3D11GetCounters().draws / uint64_t(frames);
    return f;
}

void WriteShot(const std::string& dir, const std::string& name)
{
    std::vector<uint8_t> rgba;
    UINT w = 0, h = 0;
    // The swap chain holds the last frame of the run that just ended. If the read-back fails, the
    // picture is skipped without a message.
    if (!lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), rgba, &w, &h))
        return;
    const std::string path = dir + "/field-" + name + ".png";
    // Four bytes per pixel, so a row is w x 4 bytes. The path is printed only when the write
    // succeeds.
    if (stbi_write_png(path.c_str(), int(w), int(h), 4, rgba.data(), int(w * 4)))
        std::printf("  picture: %s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults: 120 frames, all spots (-1) and no pictures.
    int frames = 120;
    int only = -1;
    std::string shots;
    // A flag without its value, or any unknown argument, prints usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
            shots = argv[++i];
        else if (!std::strcmp(argv[i], "--spot") && i + 1 < argc)
            only = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_field [--frames N] [--spot 0|1|2] [--shots DIR]\n");
            return 2;
        }
    }
    // The models are read from Data/ of the build directory.
    struct stat st{};
    // The current directory is changed to the build directory only when Data/object is not found
    // here. The run fails only if both checks fail.
    if (stat("Data/object", &st) != 0 && chdir(HALCYRA_BUILD_DIR) != 0) {
        std::fprintf(stderr, "bench_field: run it in the build directory (Data/ is missing)\n");
        return 1;
    }

    // The field is a real play scene's, which wants the whole application;
    // its music plays into memory nobody reads.
    lxtest::SetAudioRenderToMemory(true);
    if (!Application::GetInstance().Init(kWidth, kHeight)) {
        std::fprintf(stderr, "bench_field: no window or device\n");
        return 1;
    }
    field::FieldScene scene;
    if (!scene.Init()) {
        std::fprintf(stderr, "bench_field: the field's models did not load\n");
        return 1;
    }

    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The count comes from the affinity mask, so a taskset limit shows here. It is 0 if the mask
    // cannot be read.
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    std::printf("bench_field: %dx%d, %zu scenery objects, %zu clouds, %d frames a row, %d cores, load %.2f\n", kWidth, kHeight,
                scene.sceneryCount(), scene.cloudCount(), frames, cores, Load1());
    std::printf("%-18s %-8s %9s %7s %10s %8s %11s %9s %10s %6s %5s\n", "spot", "content", "median ms", "p95 ms",
                "scenery ms", "us/draw", "us/draw cpu", "clouds ms", "cpu ms/frm", "draws", "load");

    using Content = field::FieldScene::Content;
    const struct {
        Content content;
        const char* name;
    } contents[] = {{Content::Backdrop, "backdrop"}, {Content::Full, "field"}, {Content::Shrunk, "shrunk"}};
    for (size_t s = 0; s < field::BenchSpots().size(); ++s) {
        // A negative --spot runs all spots. An index out of range runs none.
        if (only >= 0 && size_t(only) != s)
            continue;
        const field::CameraSpot& spot = field::BenchSpots()[s];
        for (const auto& c : contents) {
            const Figures f = Run(scene, spot, c.content, frames);
            // us/draw is median scenery milliseconds x 1000 over the object count; 3.425 ms over
            // 685 objects gives 5 us. Backdrop rows print 0 there.
            const double n = double(scene.sceneryCount());
            std::printf("%-18s %-8s %9.2f %7.2f %10.2f %8.2f %11.2f %9.2f %10.1f %6llu %5.1f\n", spot.name, c.name,
                        Percentile(f.frame, 0.5), Percentile(f.frame, 0.95), Percentile(f.sceneryWall, 0.5),
                        c.content == Content::Backdrop ? 0.0 : Percentile(f.sceneryWall, 0.5) * 1e3 / n,
                        c.content == Content::Backdrop ? 0.0 : Percentile(f.sceneryCpu, 0.5) * 1e3 / n,
                        Percentile(f.clouds, 0.5), f.cpuPerFrame, static_cast<unsigned long long>(f.draws), Load1());
            // Flushed per row, so each row shows as soon as it is measured, even when output is
            // piped.
            std::fflush(stdout);
            // Only the full field is pictured. A failing mkdir, for example because the directory
            // already exists, is ignored.
            if (!shots.empty() && c.content == Content::Full) {
                mkdir(shots.c_str(), 0755);
                std::string name = spot.name;
                // Characters other than letters and digits in the spot's name become underscores,
                // which keeps the file name plain.
                for (char& ch : name)
                    if (!isalnum(static_cast<unsigned char>(ch)))
                        ch = '_';
                WriteShot(shots, name);
            }
        }
    }

    // The scene is released before the application it depends on is shut down.
    scene.Release();
    Application::GetInstance().Shutdown();
    return 0;
}
