// Whole games one after another through the real frame loop (Application::
// RunFrame: messages, audio, the scene manager, Present, the frame's sleep on
// the virtual clock), with seeded random input: movement, mouse-look, all
// three buttons, the space bar and clicks to go on. Every scene change must
// free the scene it leaves, its sound board and (leaving the play) the effect
// pool; resident memory is printed after every game.
//
// The bounded form (three games to the result, one to game over) jumps the
// clock so that the play's time runs out after about 600 frames.
// HALCYRA_SOAK_GAMES=N plays N full-length games instead and then requires
// resident memory and the heap to stay flat from game 2 on;
// HALCYRA_SOAK_QUICK=1 makes those games short too, HALCYRA_SOAK_SEED=N
// changes the input.
//
// What costs time here is the software rasteriser, which is not what a soak
// is about: the back buffer is a quarter of the game's size each way, and
// three play frames in four run the play's update alone, as the play tests
// do (HALCYRA_SOAK_WIDTH, HALCYRA_SOAK_HEIGHT and HALCYRA_SOAK_DRAW_EVERY=1
// give the game's own size and a whole frame every time).
#include "Support/PrivateWorkDir.h"

#include "Application.h"
#include "Chara/Player.h"
#include "Effect/EffectPool.h"
#include "LxAudioManager.h"
#include "LxDirect3D.h"
#include "LxSoundEffect.h"
#include "Scene/Game.h"
#include "Scene/Result.h"
#include "Scene/SceneManager.h"
#include "Scene/Title.h"
#include "Sound/GameSound.h"
#include "Sound/SoundBoard.h"
#include "ModelCache.h"
#include "TextureCache.h"

#include <Testing/AudioHooks.h>
#include <Testing/D3D11Hooks.h>
#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime: whether p is the start of a live heap block.
// Freed blocks sit in quarantine, so a deleted object's address reads 0 here.
extern "C" int __sanitizer_get_ownership(const volatile void* p);
// Empties the quarantine and hands free memory back to the system.
extern "C" void __sanitizer_purge_allocator();
// Bytes in live heap blocks.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define HALCYRA_SOAK_OWNERSHIP 1
#endif

namespace {

// Resident memory of this process in kB (VmRSS), 0 if unreadable.
long ResidentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Resident memory once the allocator has handed its free pages back: the
// figure then follows what is in use, not the highest peak so far.
long SettledResidentKb()
{
#ifdef HALCYRA_SOAK_OWNERSHIP
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
    return ResidentKb();
}

// Heap in live blocks, kB: under the sanitizers every block of the process;
// otherwise the main arena's (the game's own thread) and large blocks.
long HeapInUseKb()
{
#ifdef HALCYRA_SOAK_OWNERSHIP
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

// Whether a freed block stays out of use for a while, so that ownership of
// its address tells whether it was freed. With the sanitizer's quarantine off
// (as for the twenty-game run) the next allocation may take it at once.
#ifdef HALCYRA_SOAK_OWNERSHIP
bool FreedBlocksAreHeldBack()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return !options || !std::strstr(options, "quarantine_size_mb=0");
}
#endif

// Under the sanitizers the allocator keeps size classes apart, so the
// resident figure settles less closely on what is in use.
#ifdef HALCYRA_SOAK_OWNERSHIP
constexpr long ResidentToleranceKb = 32 * 1024;
#else
constexpr long ResidentToleranceKb = 8 * 1024;
#endif
constexpr long HeapToleranceKb = 4 * 1024;

long EnvNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// The application as the program brings it up, with audio mixed into memory,
// the virtual clock and a focused window for the injected input.
class SoakEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        lxtest::ResetWin32();
        lxtest::ResetAudioHooks();
        lxtest::SetAudioRenderToMemory(true);
        const int width = static_cast<int>(EnvNumber("HALCYRA_SOAK_WIDTH", 320));
        const int height = static_cast<int>(EnvNumber("HALCYRA_SOAK_HEIGHT", 180));
        ASSERT_TRUE(Application::GetInstance().Init(width, height));
        lxtest::FollowLatestWindowFocus();
        lxtest::UseVirtualClock(1000);
        lxtest::CaptureDebugOutput(true);
    }
    void TearDown() override
    {
        SceneManager::GetInstance().AdoptSceneForTest(nullptr);
        SoundBoard::DeleteInstance();
        EffectPool::DeleteInstance();
        Application::GetInstance().Shutdown();
        lxtest::ResetAudioHooks();
    }
};

[[maybe_unused]] ::testing::Environment* const g_workDir = ::testing::AddGlobalTestEnvironment(new PrivateWorkDir);
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new SoakEnvironment);

// Every picture and model of Data/ in the caches before the first frame, so
// that what a game happens to show first cannot change the device's object
// count from one visit of a screen to the next.
void FillCaches()
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Data")) {
        const std::string path = entry.path().generic_string();
        const std::string ext = entry.path().extension().string();
        if (ext == ".png" || ext == ".bmp")
            TextureCache::GetInstance().GetTexture(path);
        else if (ext == ".gltf")
            ModelCache::GetInstance().GetModel(path);
    }
}

enum class Screen { None, Title, Play, Result };

const char* Name(Screen s)
{
    switch (s) {
    case Screen::Title: return "title";
    case Screen::Play: return "play";
    case Screen::Result: return "result";
    default: return "none";
    }
}

Screen ScreenOf(SceneBase* scene)
{
    if (dynamic_cast<Title*>(scene))
        return Screen::Title;
    if (dynamic_cast<Game*>(scene))
        return Screen::Play;
    if (dynamic_cast<Result*>(scene))
        return Screen::Result;
    return Screen::None;
}

double Seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The looping music a screen starts.
int MusicOf(Screen s)
{
    switch (s) {
    case Screen::Title: return SoundId_Title;
    case Screen::Play: return SoundId_GameBGM;
    case Screen::Result: return SoundId_Result;
    default: return -1;
    }
}

bool Playing(int id)
{
    const GameSound* sound = SoundBoard::GetInstance()->GetSound(id);
    const std::shared_ptr<LxSoundInstance> instance = sound ? sound->GetSoundInstance() : nullptr;
    return instance && instance->effectInstance && instance->effectInstance->GetState() == DirectX::PLAYING;
}

enum class Ending { TimeUp, GameOver };

constexpr long TitleSettleFrames = 10;

class Soak
{
public:
    Soak(uint32_t seed, bool quick) : m_rng(seed), m_quick(quick)
    {
        std::srand(seed);
        FillCaches();
        m_cursorOutsidePlay = lxtest::CursorDisplayCount();
        lxtest::ClearInjectedKeys();
        GetClickLatch() = false;
        SceneManager::GetInstance().ChangeScene(new Title());
    }

    ~Soak()
    {
        lxtest::ClearInjectedKeys();
        lxtest::ClearCursorOverride();
        GetClickLatch() = false;
    }

    // One game from the title through the play to the title again; false
    // (with a failure) when it did not get there.
    bool PlayGame(Ending ending)
    {
        m_ending = ending;
        if (m_frames == 0)
            Frame();  // the title comes up
        m_titlesBefore = m_arrivals[Screen::Title];
        const long limit = m_quick ? 4000 : 12000;
        for (long f = 0; f < limit; ++f) {
            Frame();
            if (::testing::Test::HasFatalFailure())
                return false;
            // A few frames into the title: what the last scene left to
            // the renderer and the audio has been let go.
            if (m_arrivals[Screen::Title] > m_titlesBefore && m_sceneFrame >= TitleSettleFrames)
                return true;
        }
        ADD_FAILURE() << "the game did not come back to the title within " << limit << " frames (stuck in "
                      << Name(m_screen) << ")";
        return false;
    }

    uint64_t Frames() const { return m_frames; }
    // Wall-clock seconds spent in the frames of each screen so far.
    double SecondsIn(Screen s) { return m_seconds[s]; }

private:
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(m_rng) < percent; }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

    static void Hold(int vk, bool down) { lxtest::SetKeyState(vk, down); }

    // Keys and buttons change now and then, as a player's would.
    void RandomHands(bool buttons)
    {
        for (int vk : {'W', 'A', 'S', 'D'})
            if (Chance(6))
                Hold(vk, Chance(50));
        if (buttons) {
            if (Chance(8))
                Hold(VK_LBUTTON, Chance(50));
            if (Chance(3))
                Hold(VK_RBUTTON, Chance(40));
            if (Chance(3))
                Hold(VK_MBUTTON, Chance(40));
            if (Chance(4))
                Hold(VK_SPACE, Chance(50));
        }
        // Mouse-look: the play puts the cursor back in the middle every frame.
        POINT centre{};
        GetCursorPos(&centre);
        if (Chance(30))
            lxtest::SetCursorScreenPos(centre.x + Between(-30, 30), centre.y + Between(-12, 12));
    }

    // A click: the left button held for a few frames from now.
    void ClickIn(int frames)
    {
        m_clickAt = m_sceneFrame + frames;
        m_releaseAt = m_clickAt + Between(1, 4);
    }

    void Input()
    {
        Game* game = dynamic_cast<Game*>(SceneManager::GetInstance().GetCurrentScene());
        if (m_screen == Screen::Play && game && !game->gameOver) {
            RandomHands(true);
            if (game->IsCountDownOver()) {
                ++m_playFrames;
                if (m_quick)
                    lxtest::AdvanceClock(149);  // with the frame's 16 ms: 99 s in about 600 frames
                if (m_ending == Ending::GameOver && m_playFrames == m_deathAt && game->player)
                    game->player->hp = 0.0f;
            }
            return;
        }
        if (m_screen == Screen::Play && game && game->gameOver && m_clickAt < 0) {
            lxtest::ClearInjectedKeys();
            ClickIn(Between(30, 90));
        }
        RandomHands(false);
        if (m_sceneFrame == m_clickAt)
            Hold(VK_LBUTTON, true);
        if (m_sceneFrame == m_releaseAt)
            Hold(VK_LBUTTON, false);
    }

    void Arrive(Screen screen)
    {
        m_screen = screen;
        ++m_arrivals[screen];
        m_sceneFrame = 0;
        m_clickAt = -1;
        m_releaseAt = -1;
        lxtest::ClearInjectedKeys();
        switch (screen) {
        case Screen::Title:
            ClickIn(Between(TitleSettleFrames + 1, 60));
            break;
        case Screen::Play:
            m_playFrames = 0;
            m_deathAt = Between(60, 400);
            break;
        case Screen::Result:
            ClickIn(Between(20, 200));
            break;
        default:
            break;
        }
    }

    void Frame()
    {
        SceneManager& scenes = SceneManager::GetInstance();
        SceneBase* before = scenes.GetCurrentScene();
        const Screen was = ScreenOf(before);
        // The play always has its pool (its construction makes it), and every
        // screen its sound board (each starts its music when it is made).
        EffectPool* pool = was == Screen::Play ? EffectPool::GetInstance() : nullptr;
        m_boardBefore[0] = m_boardBefore[1];
        m_boardBefore[1] = was != Screen::None ? SoundBoard::GetInstance() : nullptr;

        Input();
        const double start = Seconds();
        Game* game = dynamic_cast<Game*>(before);
        if (game && scenes.GetNextScene() == before && ++m_playStep % m_drawEvery != 0) {
            // The play's update alone, as the play tests run most frames.
            Application::GetInstance().GetWindow().ProcessMessage();
            LxAudioManager::GetInstance().Update();
            game->Update();
            lxtest::AdvanceClock(16);
        } else {
            ASSERT_TRUE(Application::GetInstance().RunFrame()) << "the window went away";
        }
        m_seconds[was] += Seconds() - start;
        lxtest::TakeDebugOutput();
        ++m_frames;
        ++m_sceneFrame;
        // Mix the frame's sound as a device would.
        float mix[768 * 2];
        lxtest::RenderAudio(LxAudioManager::GetInstance().GetEngine(), mix, 768);

        SceneBase* after = scenes.GetCurrentScene();
        if (after == before)
            return;
        const Screen now = ScreenOf(after);
        ASSERT_NE(now, Screen::None) << "frame " << m_frames;
        // A scene asks for the change in one frame and is replaced at the
        // start of the next: the board it let go was the one of the frame before.
        CheckChange(before, was, pool, m_boardBefore[0], now);
        Arrive(now);
    }

    void CheckChange(SceneBase* before, Screen was, EffectPool* pool, SoundBoard* board, Screen now)
    {
        const std::string what = std::string(Name(was)) + " -> " + Name(now) + " at frame " + std::to_string(m_frames);
#ifdef HALCYRA_SOAK_OWNERSHIP
        static const bool heldBack = FreedBlocksAreHeldBack();
        if (heldBack) {
            if (before) {
                EXPECT_EQ(__sanitizer_get_ownership(before), 0) << what << ": the old scene is still allocated";
            }
            if (pool) {
                EXPECT_EQ(__sanitizer_get_ownership(pool), 0) << what << ": the play's effect pool is still allocated";
            }
            if (board) {
                EXPECT_EQ(__sanitizer_get_ownership(board), 0) << what << ": the old sound board is still allocated";
            }
        } else {
            static bool said = false;
            if (!said)
                std::printf("[ soak ] the sanitizer's quarantine is off: a freed block may be handed out again at "
                            "once, so the frees are left to the run with the quarantine on\n");
            said = true;
        }
#else
        (void)before;
        (void)pool;
        (void)board;
#endif
        // One sound board's voices: the old board's were released with it,
        // and the old screen's music went with them.
        EXPECT_EQ(lxtest::AudioVoiceCount(LxAudioManager::GetInstance().GetEngine()),
                  static_cast<size_t>(SoundId_Count))
            << what << ": sound instances of more than one board";
        if (was != Screen::None) {
            EXPECT_FALSE(Playing(MusicOf(was))) << what << ": the old screen's music plays on";
        }
        if (was == Screen::Play) {
            EXPECT_EQ(lxtest::CursorDisplayCount(), m_cursorOutsidePlay) << what << ": the play's cursor is back";
        }

        // Device objects on arriving: the same at every visit of a screen
        // (the caches are full from the start), so nothing of an earlier
        // scene or effect pool is left.
        const size_t live = lxtest::D3D11LiveObjectCount(LxDirect3D::GetInstance().GetDevice());
        std::vector<size_t>& seen = m_liveOnArrival[now];
        seen.push_back(live);
        std::printf("[ soak ] %s: %zu device objects\n", what.c_str(), live);
        // The first title comes before anything of a play has ever been made.
        const size_t first = now == Screen::Title ? 1 : 0;
        if (seen.size() > first + 1) {
            EXPECT_EQ(live, seen[first]) << what << ": device objects left over from an earlier visit";
        }
    }

    std::mt19937 m_rng;
    bool m_quick;
    Ending m_ending = Ending::TimeUp;
    Screen m_screen = Screen::None;
    uint64_t m_frames = 0;
    long m_sceneFrame = 0;
    long m_clickAt = -1;
    long m_releaseAt = -1;
    long m_playFrames = 0;
    long m_playStep = 0;
    long m_drawEvery = std::max(1L, EnvNumber("HALCYRA_SOAK_DRAW_EVERY", 4));
    long m_deathAt = 0;
    int m_titlesBefore = 0;
    int m_cursorOutsidePlay = 0;
    std::map<Screen, int> m_arrivals;
    SoundBoard* m_boardBefore[2] = {nullptr, nullptr};  // at the start of the last two frames
    std::map<Screen, double> m_seconds;
    std::map<Screen, std::vector<size_t>> m_liveOnArrival;
};

struct Figures {
    long resident = 0;  // kB, settled
    long heap = 0;      // kB in live blocks
};

// Plays the games in order, printing resident memory after each; returns the
// figures, one per game played.
std::vector<Figures> PlayGames(const std::vector<Ending>& games, bool quick, uint32_t seed)
{
    Soak soak(seed, quick);
    std::vector<Figures> figures;
    for (size_t g = 0; g < games.size(); ++g) {
        const uint64_t framesBefore = soak.Frames();
        const double titleBefore = soak.SecondsIn(Screen::Title), playBefore = soak.SecondsIn(Screen::Play),
                     resultBefore = soak.SecondsIn(Screen::Result);
        if (!soak.PlayGame(games[g]))
            break;
        const long peak = ResidentKb();
        Figures f;
        f.resident = SettledResidentKb();
        f.heap = HeapInUseKb();
        figures.push_back(f);
        std::printf("[ soak ] game %zu (%s): %llu frames (title %.1f s, play %.1f s, result %.1f s), "
                    "resident %ld kB, %ld kB once settled, heap in use %ld kB\n",
                    g + 1, games[g] == Ending::TimeUp ? "time up" : "game over",
                    static_cast<unsigned long long>(soak.Frames() - framesBefore),
                    soak.SecondsIn(Screen::Title) - titleBefore, soak.SecondsIn(Screen::Play) - playBefore,
                    soak.SecondsIn(Screen::Result) - resultBefore, peak, f.resident, f.heap);
        std::fflush(stdout);
    }
    SceneManager::GetInstance().AdoptSceneForTest(nullptr);
    return figures;
}

constexpr size_t MinGamesToJudge = 10;

// How much the lowest figure of the later half of the games (from game 2 on)
// lies above the lowest of the earlier half. What is in use at the title
// swings by up to 35 MB with what the last game left to be let go (twenty
// full games: 64.9 to 100.9 MB of heap, with no trend), so the lowest of a
// few games is noise; the lowest of half the run is not, and a leak raises
// it with every game.
long Growth(const std::vector<Figures>& figures, long Figures::*which)
{
    auto lowest = [&](size_t from, size_t to) {
        long low = figures[from].*which;
        for (size_t g = from; g < to; ++g)
            low = std::min(low, figures[g].*which);
        return low;
    };
    const size_t n = figures.size();
    const size_t middle = 1 + (n - 1) / 2;
    return lowest(middle, n) - lowest(1, middle);
}

}  // namespace

// The bounded form, three short games to the result and one to game over,
// in two processes that ctest runs side by side.
TEST(SoakTest, TwoShortGamesToTheResult)
{
    const std::vector<Figures> figures = PlayGames({Ending::TimeUp, Ending::TimeUp}, true,
                                                   static_cast<uint32_t>(EnvNumber("HALCYRA_SOAK_SEED", 18)));
    EXPECT_EQ(figures.size(), 2u);
}

TEST(SoakTest, AShortGameToTheResultAndOneToGameOver)
{
    const std::vector<Figures> figures = PlayGames({Ending::TimeUp, Ending::GameOver}, true,
                                                   static_cast<uint32_t>(EnvNumber("HALCYRA_SOAK_SEED", 19)));
    EXPECT_EQ(figures.size(), 2u);
}

TEST(SoakTest, ManyFullGamesKeepResidentMemoryFlat)
{
    const long games = EnvNumber("HALCYRA_SOAK_GAMES", 0);
    if (games < 3)
        GTEST_SKIP() << "HALCYRA_SOAK_GAMES=N (3 or more) plays N full games";
    std::vector<Ending> endings;
    for (long g = 1; g <= games; ++g)
        endings.push_back(g % 5 == 0 ? Ending::GameOver : Ending::TimeUp);
    const std::vector<Figures> figures = PlayGames(endings, EnvNumber("HALCYRA_SOAK_QUICK", 0) != 0,
                                                   static_cast<uint32_t>(EnvNumber("HALCYRA_SOAK_SEED", 20)));
    ASSERT_EQ(figures.size(), endings.size());
    const long resident = Growth(figures, &Figures::resident);
    const long heap = Growth(figures, &Figures::heap);
    std::printf("[ soak ] from game 2 to game %zu: resident once settled grew %ld kB, heap in use %ld kB\n",
                figures.size(), resident, heap);
    // Halves of fewer than five games are as noisy as single games.
    if (figures.size() < MinGamesToJudge) {
        std::printf("[ soak ] %zu games are too few to judge the trend; %zu or more are\n", figures.size(),
                    MinGamesToJudge);
        return;
    }
    EXPECT_LT(resident, ResidentToleranceKb) << "resident memory grows from game to game";
    EXPECT_LT(heap, HeapToleranceKb) << "the heap grows from game to game";
}
