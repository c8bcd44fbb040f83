// The application's start-up, frame loop and shutdown, run in-process on the
// headless platform with a virtual clock.
#include "Application.h"
#include "LxAudioManager.h"
#include "LxDirect3D.h"
#include "Scene/SceneManager.h"
#include "Scene/Title.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"

#include <Testing/AudioHooks.h>
#include <Testing/D3D11Hooks.h>
#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Turns a u8 literal into std::string by reading its bytes as char, so expected texts compare byte
// for byte with the recorded box texts.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Spends a given number of milliseconds of virtual time in its update.
class WorkScene : public SceneBase
{
public:
    // Moving the virtual clock inside Update makes this frame's work take exactly workMs, which
    // the frame loop then takes off its 16 ms budget.
    void Update() override
    {
        lxtest::AdvanceClock(workMs);
        ++updates;
    }
    uint32_t workMs = 0;
    // Lets a test tell whether a frame actually ran the scene.
    int updates = 0;
};

class ApplicationTest : public ::testing::Test
{
protected:
    // Each test starts with all hooks reset; TakeMessageBoxes also empties the record, so a test
    // sees only the boxes its own calls raise.
    void SetUp() override
    {
        lxtest::ResetWin32();
        lxtest::D3D11ResetFailures();
        lxtest::ResetAudioHooks();
        lxtest::SetAudioRenderToMemory(true);
        lxtest::TakeMessageBoxes();
    }

    // The scene manager is left with no scene and run for one frame before the sound board is
    // deleted and the application shut down; the hooks are reset last so the next test starts
    // clean.
    void TearDown() override
    {
        SceneManager::GetInstance().ChangeScene(nullptr);
        SceneManager::GetInstance().Frame();
        SoundBoard::DeleteInstance();
        App().Shutdown();
        lxtest::D3D11ResetFailures();
        lxtest::ResetAudioHooks();
        lxtest::ResetWin32();
    }

    static Application& App() { return Application::GetInstance(); }
};

TEST_F(ApplicationTest, EachFailedStepOfInitShowsOneBoxAndStopsThere)
{
    // Each case arms one failure and states what Init returns, the one box expected, whether that
    // box is owned by the window, and which of window and device exist afterwards.
    struct Case {
        const char* what;
        void (*arm)();
        bool ok;
        bool ownedByWindow;
        std::string text;
        std::string caption;
        UINT type;
        bool windowAfter;
        bool deviceAfter;
    };
    const Case cases[] = {
        {"window", [] { lxtest::FailNextWindowCreation(); }, false, false, Utf8(u8"ウィンドウ作成に失敗"), Utf8(u8"エラー"),
         MB_OK, false, false},
        {"device", [] { lxtest::D3D11FailCall(lxtest::D3D11Fail::Device); }, false, true,
         Utf8(u8"Direct3D11デバイス作成失敗"), Utf8(u8"Direct3D初期化失敗"), MB_ICONERROR, true, false},
        // The box shows the device set-up's text, which is empty once the device is up.
        {"audio", [] { lxtest::SetAudioEngineCreationFails(true); }, false, true, "", Utf8(u8"サウンド初期化失敗"),
         MB_ICONERROR, true, true},
        {"nothing", [] {}, true, false, "", "", 0, true, true},
    };
    // Init stops at the first failed step: a failed window leaves neither window nor device, a
    // failed device leaves only the window, and a failed audio engine leaves both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arm();
        EXPECT_EQ(App().Init(1280, 720), c.ok);
        const std::vector<lxtest::MessageBoxRecord> boxes = lxtest::TakeMessageBoxes();
        EXPECT_EQ(App().GetHWND() != nullptr, c.windowAfter);
        EXPECT_EQ(LxDirect3D::GetInstance().GetDevice() != nullptr, c.deviceAfter);
        if (c.ok) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_NE(LxAudioManager::GetInstance().GetEngine(), nullptr);
            EXPECT_TRUE(LxShaderManager::GetInstance().spriteShader.IsReady());
        } else {
            // ASSERT ends this case before boxes[0] is read when the count is not exactly one.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.text);
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].type, c.type);
            // The owner is compared with GetHWND after Init, so a failure after the window exists
            // expects a box parented to it, while a failed window expects no owner.
            EXPECT_EQ(boxes[0].owner, c.ownedByWindow ? App().GetHWND() : nullptr);
        }
        // The application is one instance shared by every case, so it is shut down and all hooks
        // reset before the next case is armed.
        App().Shutdown();
        // A failed creation leaves the window class registered, as Windows does.
        lxtest::ResetWin32();
        lxtest::D3D11ResetFailures();
        lxtest::ResetAudioHooks();
        lxtest::SetAudioRenderToMemory(true);
    }
}

TEST_F(ApplicationTest, AWindowThatCannotBeMadeLeavesNoScene)
{
    lxtest::FailNextWindowCreation();
    // When Init fails, Execute returns false without queuing a scene or presenting a frame.
    EXPECT_FALSE(App().Execute());
    EXPECT_EQ(lxtest::TakeMessageBoxes().size(), 1u);
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), nullptr);
    EXPECT_EQ(lxtest::D3D11GetCounters().presents, 0u);
}

TEST_F(ApplicationTest, AFrameSleepsForWhatIsLeftOfSixteenMilliseconds)
{
    ASSERT_TRUE(App().Init(1280, 720));
    auto* scene = new WorkScene;
    SceneManager::GetInstance().ChangeScene(scene);

    struct Case {
        uint32_t clockStart;
        uint32_t workMs;
        uint64_t sleeps;
        uint32_t sleptMs;
    };
    // Sleep is 16 minus the work when the work is under 16, else none: 5 ms of work gives one
    // sleep of 11 ms, while 16 or 40 gives no sleep. From 0xFFFFFFFE, 5 ms ends at 3, and the
    // unsigned difference is still 5.
    const Case cases[] = {
        {1000, 0, 1, 16},
        {1000, 5, 1, 11},
        {1000, 15, 1, 1},
        {1000, 16, 0, 0},
        {1000, 40, 0, 0},
        // Across the wrap of the millisecond counter.
        {0xFFFFFFFEu, 5, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workMs);
        // The clock and sleep statistics restart for each case, so only this frame's sleeps are
        // counted.
        lxtest::UseVirtualClock(c.clockStart);
        lxtest::ResetSleepStats();
        scene->workMs = c.workMs;
        const int updatesBefore = scene->updates;
        ASSERT_TRUE(App().RunFrame());
        EXPECT_EQ(scene->updates, updatesBefore + 1);
        const lxtest::SleepStats st = lxtest::GetSleepStats();
        EXPECT_EQ(st.calls, c.sleeps);
        EXPECT_EQ(st.totalMs, c.sleptMs);
    }
}

TEST_F(ApplicationTest, EscEndsTheLoopBeforeTheFrameRuns)
{
    ASSERT_TRUE(App().Init(1280, 720));
    auto* scene = new WorkScene;
    SceneManager::GetInstance().ChangeScene(scene);
    lxtest::UseVirtualClock(0);
    ASSERT_TRUE(App().RunFrame());
    ASSERT_EQ(scene->updates, 1);

    lxtest::D3D11ResetCounters();
    lxtest::ResetSleepStats();
    // With Esc already queued, RunFrame handles it first, and the window is gone before any
    // update, present or sleep.
    ASSERT_TRUE(lxtest::PostKeyEvent(App().GetHWND(), VK_ESCAPE, true));
    EXPECT_FALSE(App().RunFrame());
    EXPECT_EQ(App().GetHWND(), nullptr);
    EXPECT_EQ(scene->updates, 1);
    EXPECT_EQ(lxtest::D3D11GetCounters().presents, 0u);
    EXPECT_EQ(lxtest::GetSleepStats().calls, 0u);
}

// The whole run as the entry point makes it, ended by Esc after a few frames.
TEST_F(ApplicationTest, ExecuteRunsTheTitleFromTheFirstFrameAndReleasesEverything)
{
    constexpr int Frames = 5;
    // ReloadTestEnvironment reads these variables, and they are unset straight after so that only
    // this reload sees them; the run then stops itself with Esc after Frames frames.
    setenv("HALCYRA_TEST_VIRTUAL_CLOCK", "1", 1);
    setenv("HALCYRA_TEST_ESC_AFTER_FRAMES", std::to_string(Frames).c_str(), 1);
    lxtest::ReloadTestEnvironment();
    unsetenv("HALCYRA_TEST_VIRTUAL_CLOCK");
    unsetenv("HALCYRA_TEST_ESC_AFTER_FRAMES");
    lxtest::D3D11ResetCounters();
    lxtest::ResetSleepStats();

    EXPECT_TRUE(App().Execute());

    const uint64_t presents = lxtest::D3D11GetCounters().presents;
    EXPECT_EQ(presents, static_cast<uint64_t>(Frames));
    // The title's fade-in counts one step per frame, from the very first one.
    auto* title = dynamic_cast<Title*>(SceneManager::GetInstance().GetCurrentScene());
    ASSERT_NE(title, nullptr);
    // The fade-in counts down from 100 by one per present: 5 presents leave 95.
    EXPECT_EQ(title->fadeInFrames, 100 - static_cast<int>(presents));
    // Title frames take no virtual time, so each one sleeps the whole budget.
    EXPECT_EQ(lxtest::GetSleepStats().totalMs, 16u * presents);
    EXPECT_TRUE(lxtest::TakeMessageBoxes().empty());

    // Released after the loop; the scene stays until the manager goes.
    EXPECT_EQ(App().GetHWND(), nullptr);
    // Execute releases all of these itself, before TearDown's Shutdown runs.
    EXPECT_EQ(LxDirect3D::GetInstance().GetDevice(), nullptr);
    EXPECT_EQ(LxAudioManager::GetInstance().GetEngine(), nullptr);
    EXPECT_FALSE(LxShaderManager::GetInstance().spriteShader.IsReady());
}

} // namespace
