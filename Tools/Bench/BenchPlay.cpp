// The play scene at its busiest, as the game runs it: the level built by the
// play scene itself, then a scripted fight (the same every run: rand is never
// seeded and the input is fixed) once every batch of people and enemies has
// come in, with clouds, shots, beam bursts and their effects running. Headless
// at 1280x720. Prints the start-up of the real executable (process start to
// its first presented title frame, timed from outside the game), the time to
// build the play scene and its first frame, update, draw and present per
// frame (median and p95) and the peak resident memory.
//   cd build && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./Tools/Bench/bench_play
//       [--frames N] [--startup-runs N] [--short] [--startup-only]
//   2 cores: taskset -c 0,1 ./Tools/Bench/bench_play
// --short is the form scripts/test runs: 200 frames (a beam burst among them),
// 3 start-up runs. --startup-only times the start-up alone, and beside it the
// floor: bench_startup_floor, which only brings up SDL, the window and the GL
// context and presents one cleared frame, timed the same way.
// Exit status 1 when the game or the play could not be run; figures never fail it.
#include <windows.h>
#include <d3d11.h>

#include <Testing/AudioHooks.h>
#include <Testing/Win32Hooks.h>

#include "Application.h"
#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "LxTexture.h"
#include "Scene/Game.h"
#include "Scene/SceneManager.h"
#include "Sound/SoundBoard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Enough for the second chasing-enemy batch, the first people batch and the
// first attacking enemies to come close.
constexpr int kWarmUp = 900;
// The warm-up's rasterising is not what is measured: all but its last frames
// are drawn into a 1x1 viewport. The play runs the same (nothing in it reads
// pixels), only the rasteriser idles.
constexpr int kFullWarmUp = 30;
constexpr int kDefaultFrames = 600;
constexpr int kDefaultStartupRuns = 5;
// A start-up that takes longer than this is reported as hung.
constexpr int kStartupTimeoutMs = 30000;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Stats {
    double median = 0.0, p95 = 0.0, max = 0.0;
};

Stats Summarise(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.max = v.back();
    return s;
}

int BillboardTotal()
{
    int n = 0;
    for (int type = 0; type < BillboardTypeCount; ++type)
        n += EffectPool::GetInstance()->GetBillboardCount(type);
    return n;
}

// The same frame the play scene runs, in its three parts.
struct FrameTimes {
    double update, draw, present;
};

FrameTimes RunFrame(Game* game)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const auto t0 = Clock::now();
    game->Update();
    const auto t1 = Clock::now();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    context->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, grey);
    context->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    if (game->player)
        game->UpdateCamera();
    game->Draw();
    const auto t2 = Clock::now();
    d3d.GetSwapChain()->Present(0, 0);
    const auto t3 = Clock::now();
    lxtest::AdvanceClock(16);
    return {Ms(t0, t1), Ms(t1, t2), Ms(t2, t3)};
}

// The fight: walking in a slow circle with the mouse turning, shooting, and
// bursts of beams with a pause to recharge.
void Script(Game* game, int frame)
{
    lxtest::SetKeyState(VK_LBUTTON, true);
    lxtest::SetKeyState('W', true);
    lxtest::SetKeyState(VK_SPACE, frame % 120 < 90);
    lxtest::SetCursorScreenPos(game->cursorCenter.x + 6, game->cursorCenter.y);
    if (game->player) {
        game->player->hp = 1000.0f;  // the fight goes on
        game->player->trailingHp = 1000.0f;
    }
}


void SetViewport(float width, float height)
{
    D3D11_VIEWPORT vp = {};
    vp.Width = width;
    vp.Height = height;
    vp.MaxDepth = 1.0f;
    LxDirect3D::GetInstance().GetDeviceContext()->RSSetViewports(1, &vp);
}

double MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// One start of the real executable, as a player's shell starts it.
struct StartupRun {
    bool presented = false;
    double presentMs = 0.0;  // process start to the first frame drawn and swapped
    double exitMs = 0.0;     // process start to its exit (it leaves on Esc after that frame)
    std::string failure;     // empty when it presented and ended with status 0
    std::string errors;      // its stderr, kept for a failure
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the game in the working directory with Esc scripted after its first
// frame; a preloaded library (FirstPresent.cpp) reports the first swap over a
// pipe. The clock starts just before the process is created, so loading and
// linking the executable count too.
StartupRun RunGameOnce(const char* exe)
{
    StartupRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        run.failure = "no pipe";
        return run;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The loader splits LD_PRELOAD at spaces and colons, which the build's
    // path may hold: the library goes by a descriptor kept open across exec.
    const int libFd = open(HALCYRA_FIRST_PRESENT, O_RDONLY | O_CLOEXEC);
    if (libFd < 0) {
        run.failure = std::string("cannot open ") + HALCYRA_FIRST_PRESENT + ": " + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return run;
    }

    std::vector<std::string> env;
    std::string preload = "/proc/self/fd/" + std::to_string(libFd);
    std::string asan = "verify_asan_link_order=0";  // the preload comes before a sanitizer runtime
    for (char** e = environ; *e; ++e) {
        if (!std::strncmp(*e, "HALCYRA_TEST_", 13))
            continue;
        if (!std::strncmp(*e, "LD_PRELOAD=", 11))
            preload += std::string(":") + (*e + 11);
        else if (!std::strncmp(*e, "ASAN_OPTIONS=", 13))
            asan = std::string(*e + 13) + ":" + asan;
        else
            env.emplace_back(*e);
    }
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("ASAN_OPTIONS=" + asan);
    env.push_back("HALCYRA_TEST_ESC_AFTER_FRAMES=1");
    env.push_back("HALCYRA_BENCH_PRESENT_FD=" + std::to_string(fds[1]));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    char errPath[] = "/tmp/bench_play-startup-XXXXXX";
    const int errFd = mkstemp(errPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, libFd, libFd);  // to itself: clears close-on-exec
    char* argv[] = {const_cast<char*>(exe), nullptr};

    pid_t pid = -1;
    const double t0 = MonotonicMs();
    const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    close(libFd);
    if (errFd >= 0)
        close(errFd);
    if (spawned != 0) {
        close(fds[0]);
        unlink(errPath);
        run.failure = std::string("could not start ") + exe + ": " + std::strerror(spawned);
        return run;
    }

    // The stamp, or the end of the pipe when the game exits without one.
    std::string stamp;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int left = int(kStartupTimeoutMs - (MonotonicMs() - t0));
        if (left <= 0 || poll(&p, 1, left) <= 0)
            break;
        char buf[64];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        stamp.append(buf, size_t(n));
        if (stamp.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    long long sec = 0;
    long nsec = 0;
    if (std::sscanf(stamp.c_str(), "%lld %ld", &sec, &nsec) == 2) {
        run.presented = true;
        run.presentMs = double(sec) * 1e3 + double(nsec) * 1e-6 - t0;
    }

    int status = 0;
    bool ended = false;
    while (MonotonicMs() - t0 < kStartupTimeoutMs) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        usleep(1000);
    }
    run.exitMs = MonotonicMs() - t0;
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.failure = "did not end within " + std::to_string(kStartupTimeoutMs / 1000) + " s";
    } else if (WIFSIGNALED(status)) {
        run.failure = std::string("was killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                      strsignal(WTERMSIG(status)) + ")";
    } else if (WEXITSTATUS(status) != 0) {
        run.failure = "ended with status " + std::to_string(WEXITSTATUS(status));
    } else if (!run.presented) {
        run.failure = "ended without presenting a frame";
    }
    if (!run.failure.empty())
        run.errors = ReadFile(errPath);
    unlink(errPath);
    return run;
}

// One untimed start first, so the files are in the cache; then the timed ones.
// False when a run failed (reported, with the end of its stderr).
bool ReportStartup(int runs, const char* exe = HALCYRA_EXE,
                   const char* what = "start-up of the game (process start to its first title frame presented",
                   double* median = nullptr)
{
    if (runs <= 0)
        return true;
    std::vector<double> present, exit;
    bool ok = true;
    for (int i = 0; i <= runs; ++i) {
        const StartupRun run = RunGameOnce(exe);
        if (!run.failure.empty()) {
            std::printf("bench_play: warning: start-up run %d: %s %s\n", i, exe, run.failure.c_str());
            const std::string& e = run.errors;
            const size_t from = e.size() > 2000 ? e.size() - 2000 : 0;
            if (!e.empty())
                std::printf("%s%s", e.c_str() + from, e.back() == '\n' ? "" : "\n");
            ok = false;
            break;
        }
        if (i == 0)
            continue;
        present.push_back(run.presentMs);
        exit.push_back(run.exitMs);
    }
    if (!present.empty()) {
        const Stats p = Summarise(present), e = Summarise(exit);
        if (median)
            *median = p.median;
        std::printf("  %s, warm caches, runs: %zu): median %.1f ms, min %.1f, max %.1f; exited after it at "
                    "median %.1f ms\n",
                    what, present.size(), p.median, *std::min_element(present.begin(), present.end()), p.max, e.median);
    }
    std::fflush(stdout);
    return ok;
}
} // namespace

int Usage()
{
    std::fprintf(stderr, "usage: bench_play [--frames N] [--startup-runs N] [--short] [--startup-only] [N]\n");
    return 2;
}

int main(int argc, char** argv)
{
    int frames = kDefaultFrames;
    int startupRuns = kDefaultStartupRuns;
    bool startupOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--short")) {
            frames = 200;
            startupRuns = 3;
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--startup-only")) {
            startupOnly = true;
        } else if (!std::strcmp(argv[i], "--startup-runs") && i + 1 < argc) {
            startupRuns = std::max(0, std::atoi(argv[++i]));
        } else if (argv[i][0] >= '0' && argv[i][0] <= '9') {
            frames = std::max(1, std::atoi(argv[i]));
        } else {
            return Usage();
        }
    }

    if (startupOnly) {
        std::printf("bench_play: start-up only\n");
        double gameMs = 0.0, floorMs = 0.0;
        const bool game = ReportStartup(startupRuns, HALCYRA_EXE,
                                        "start-up of the game (process start to its first title frame presented", &gameMs);
        const bool floor = ReportStartup(startupRuns, HALCYRA_STARTUP_FLOOR,
                                         "floor: SDL, a window and a GL context, one cleared frame (process start to "
                                         "that frame presented",
                                         &floorMs);
        if (game && floor && startupRuns > 0)
            std::printf("  the game's own part (median less the floor's): %.1f ms\n", gameMs - floorMs);
        return game && floor ? 0 : 1;
    }

    std::printf("bench_play: %dx%d, %d frames after %d warm-up frames\n", kWidth, kHeight, frames, kWarmUp);
    std::fflush(stdout);
    // The game's own start-up first, while this process holds no device.
    const bool startedUp = ReportStartup(startupRuns);

    lxtest::SetAudioRenderToMemory(true);
    if (!Application::GetInstance().Init(kWidth, kHeight)) {
        std::printf("bench_play: warning: could not bring up the window and device\n");
        return 1;
    }
    lxtest::FollowLatestWindowFocus();
    lxtest::UseVirtualClock(1000);
    lxtest::SetCursorScreenPos(0, 0);

    // The first build loads every model, texture and sound; a second one
    // finds the models and textures cached and makes a new sound board, as
    // every later play does.
    const auto b0 = Clock::now();
    Game* game = new Game();
    const auto b1 = Clock::now();
    SceneManager::GetInstance().AdoptSceneForTest(game);
    SceneManager::GetInstance().AdoptSceneForTest(nullptr);
    SoundBoard::DeleteInstance();
    const auto b2 = Clock::now();
    game = new Game();
    const auto b3 = Clock::now();
    SceneManager::GetInstance().AdoptSceneForTest(game);
    const FrameTimes first = RunFrame(game);

    const auto w0 = Clock::now();
    SetViewport(1.0f, 1.0f);
    for (int i = 1; i < kWarmUp; ++i) {
        if (i == kWarmUp - kFullWarmUp)
            SetViewport(float(kWidth), float(kHeight));
        if (game->IsCountDownOver())
            Script(game, i);
        RunFrame(game);
    }
    const auto w1 = Clock::now();

    std::vector<double> update, draw, present, total;
    int beamFrames = 0;
    size_t mostBillboards = 0;
    for (int i = 0; i < frames; ++i) {
        Script(game, i);
        const FrameTimes t = RunFrame(game);
        beamFrames += !game->playerBeams.empty();
        mostBillboards = std::max(mostBillboards, static_cast<size_t>(BillboardTotal()));
        update.push_back(t.update);
        draw.push_back(t.draw);
        present.push_back(t.present);
        total.push_back(t.update + t.draw + t.present);
    }

    std::printf("  build the play scene (level, models, textures, sound board): first %.1f ms, again %.1f ms; "
                "its first frame %.1f ms\n",
                Ms(b0, b1), Ms(b2, b3), first.update + first.draw + first.present);
    std::printf("  warm-up %.1f s; on the field: %zu people, %zu attacking and %zu chasing enemies, %zu bullets, "
                "%zu beams, %d billboards (%d clouds)\n",
                Ms(w0, w1) / 1000.0, game->humans.size(), game->attackEnemies.size(), game->chaseEnemies.size(),
                game->playerBullets.size(), game->playerBeams.size(), BillboardTotal(),
                EffectPool::GetInstance()->GetBillboardCount(16));
    std::printf("  beams in flight in %d of the frames; at most %zu billboards\n", beamFrames, mostBillboards);
    const struct {
        const char* name;
        const std::vector<double>& v;
    } rows[] = {{"update", update}, {"draw", draw}, {"present", present}, {"frame", total}};
    for (const auto& r : rows) {
        const Stats s = Summarise(r.v);
        std::printf("  %-8s median %6.2f ms   p95 %6.2f ms   max %6.2f ms\n", r.name, s.median, s.p95, s.max);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

    SceneManager::GetInstance().AdoptSceneForTest(nullptr);
    SoundBoard::DeleteInstance();
    Application::GetInstance().Shutdown();
    return startedUp ? 0 : 1;
}
