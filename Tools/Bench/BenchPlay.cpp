// The play scene at its busiest, as the game runs it: the level built by the
// play scene itself, then a scripted fight (the same every run: rand is never
// seeded and the input is fixed) once every batch of people and enemies has
// come in, with clouds, shots, beam bursts and their effects running. Headless
// at 1280x720. Prints the time to build the play scene, update, draw and
// present per frame (median and p95) and the peak resident memory.
//   cd build && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./Tools/Bench/bench_play [frames]
//   2 cores: taskset -c 0,1 ./Tools/Bench/bench_play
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

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Enough for the second chasing-enemy batch, the first people batch and the
// first attacking enemies to come close.
constexpr int kWarmUp = 900;
constexpr int kDefaultFrames = 600;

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

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultFrames;

    lxtest::SetAudioRenderToMemory(true);
    if (!Application::GetInstance().Init(kWidth, kHeight)) {
        std::fprintf(stderr, "bench_play: could not bring up the window and device\n");
        return 1;
    }
    lxtest::FollowLatestWindowFocus();
    lxtest::UseVirtualClock(1000);
    lxtest::SetCursorScreenPos(0, 0);

    // The first build loads every model, texture and sound; a second one
    // finds them cached, as every later play does.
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

    const auto w0 = Clock::now();
    for (int i = 0; i < kWarmUp; ++i) {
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

    std::printf("bench_play: %dx%d, %d frames after %d warm-up frames (%.1f s)\n", kWidth, kHeight, frames, kWarmUp,
                Ms(w0, w1) / 1000.0);
    std::printf("  on the field: %zu people, %zu attacking and %zu chasing enemies, %zu bullets, %zu beams, "
                "%d billboards (%d clouds)\n",
                game->humans.size(), game->attackEnemies.size(), game->chaseEnemies.size(), game->playerBullets.size(),
                game->playerBeams.size(), BillboardTotal(), EffectPool::GetInstance()->GetBillboardCount(16));
    std::printf("  beams in flight in %d of the frames; at most %zu billboards\n", beamFrames, mostBillboards);
    std::printf("  build the play scene: first %.1f ms (loads models, textures, sounds), again %.1f ms\n", Ms(b0, b1),
                Ms(b2, b3));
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
    return 0;
}
