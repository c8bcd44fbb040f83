// The HALCYRA_TEST_* variables with which end-to-end tests drive the executable.
#include "Win32TestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace {

class EnvironmentTest : public Win32Test
{
protected:
    // Clears every variable the tests set and reloads, so no test's settings reach the next one.
    void TearDown() override
    {
        for (const char* v : {"HALCYRA_TEST_VIRTUAL_CLOCK", "HALCYRA_TEST_CLOCK_START", "HALCYRA_TEST_FAIL_WINDOW",
                              "HALCYRA_TEST_ESC_AFTER_MS", "HALCYRA_TEST_ESC_AFTER_FRAMES", "HALCYRA_TEST_INPUT"})
            unsetenv(v);
        lxtest::ReloadTestEnvironment();
        Win32Test::TearDown();
    }

    // Runs frames as the game does: drain, then the frame's work, then pace.
    template <typename PerFrame>
    static void RunFrames(int count, PerFrame perFrame)
    {
        // Frames are numbered from 1. Under the virtual clock each Sleep(16) advances timeGetTime
        // by exactly 16, as the first test checks.
        for (int i = 1; i <= count; ++i) {
            Drain();
            perFrame(i);
            Sleep(16);
        }
    }
};

TEST_F(EnvironmentTest, VirtualClockAndItsStart)
{
    setenv("HALCYRA_TEST_VIRTUAL_CLOCK", "1", 1);
    setenv("HALCYRA_TEST_CLOCK_START", "5000", 1);
    lxtest::ReloadTestEnvironment();
    EXPECT_TRUE(lxtest::IsVirtualClock());
    // The virtual clock starts at HALCYRA_TEST_CLOCK_START, 5000 here, and the Sleep below moves
    // it by 16.
    EXPECT_EQ(timeGetTime(), 5000u);
    Sleep(16);
    EXPECT_EQ(timeGetTime(), 5016u);
}

TEST_F(EnvironmentTest, ScriptJumpsTheVirtualClock)
{
    setenv("HALCYRA_TEST_VIRTUAL_CLOCK", "1", 1);
    setenv("HALCYRA_TEST_INPUT", "f2:advance:90000", 1);
    lxtest::ReloadTestEnvironment();
    RegisterRecordingClass();
    MakeWindow();
    const uint32_t start = timeGetTime();
    // A 99-second wait passes in one frame instead of six thousand.
    const uint32_t elapsed[] = {0, 16, 32 + 90000, 48 + 90000};
    RunFrames(4, [&](int frame) { EXPECT_EQ(timeGetTime() - start, elapsed[frame - 1]) << "frame " << frame; });
}

TEST_F(EnvironmentTest, ForcedWindowFailure)
{
    setenv("HALCYRA_TEST_FAIL_WINDOW", "1", 1);
    lxtest::ReloadTestEnvironment();
    RegisterRecordingClass();
    EXPECT_EQ(MakeWindow(), nullptr);
    // The forced failure applies to the first window only, and the next one is created.
    EXPECT_NE(MakeWindow(), nullptr);
}

TEST_F(EnvironmentTest, ScriptHoldsButtonsByFrameAndFocusesTheWindow)
{
    // Items are split on ';' and the spaces around them are ignored. The lowercase w names the W
    // key.
    setenv("HALCYRA_TEST_INPUT", "f2:down:LBUTTON; f4:up:LBUTTON ;f3:down:w;f5:key:ESC", 1);
    lxtest::ReloadTestEnvironment();
    RegisterRecordingClass();
    HWND h = MakeWindow();
    EXPECT_EQ(GetActiveWindow(), h);
    // Frame n sees the actions due after n - 1 frames.
    const bool leftDown[] = {false, false, true, true, false, false, false};
    const bool wDown[] = {false, false, false, true, true, true, true};
    RunFrames(7, [&](int frame) {
        EXPECT_EQ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0, leftDown[frame - 1]) << "frame " << frame;
        EXPECT_EQ((GetAsyncKeyState('W') & 0x8000) != 0, wDown[frame - 1]) << "frame " << frame;
        const size_t escapes = std::count_if(received.begin(), received.end(), [](const Received& r) {
            return r.message == WM_KEYDOWN && r.wParam == VK_ESCAPE;
        });
        EXPECT_EQ(escapes, frame >= 6 ? 1u : 0u) << "frame " << frame;
    });
}

TEST_F(EnvironmentTest, EscAfterMillisecondsOnTheVirtualClock)
{
    setenv("HALCYRA_TEST_VIRTUAL_CLOCK", "1", 1);
    setenv("HALCYRA_TEST_ESC_AFTER_MS", "40", 1);
    lxtest::ReloadTestEnvironment();
    RegisterRecordingClass();
    HWND h = MakeWindow();
    // The default handling does nothing with Esc; the recording shows when it came.
    int escFrame = 0;
    // Esc is due at 40 ms, and frame 4, starting at 48 ms, is the first frame at or past that.
    // escFrame keeps only the first frame it is seen in.
    RunFrames(6, [&](int frame) {
        for (const Received& r : received)
            if (r.hwnd == h && r.message == WM_KEYDOWN && r.wParam == VK_ESCAPE && !escFrame)
                escFrame = frame;
    });
    EXPECT_EQ(escFrame, 4) << "frames start at 0, 16, 32, 48 ms";
}

TEST_F(EnvironmentTest, EscAfterFramesAndScriptedCloseAndCursor)
{
    setenv("HALCYRA_TEST_ESC_AFTER_FRAMES", "2", 1);
    // The 0: item has already taken effect by frame 1, so the cursor is at (700, 360) there. The
    // f4 close is due after four frames.
    setenv("HALCYRA_TEST_INPUT", "0:cursor:700,360;f4:close", 1);
    lxtest::ReloadTestEnvironment();
    RegisterRecordingClass();
    HWND h = MakeWindow();
    std::vector<int> escFrames;
    size_t seen = 0;
    RunFrames(6, [&](int frame) {
        if (frame == 1) {
            POINT p;
            GetCursorPos(&p);
            EXPECT_EQ(p.x, 700);
            EXPECT_EQ(p.y, 360);
        }
        // seen walks received from where the last frame stopped, so each Escape is counted once,
        // for the frame it arrived in.
        for (; seen < received.size(); ++seen)
            if (received[seen].message == WM_KEYDOWN && received[seen].wParam == VK_ESCAPE)
                escFrames.push_back(frame);
    });
    // A delay of two frames puts the Esc in frame 3.
    EXPECT_EQ(escFrames, (std::vector<int>{3}));
    EXPECT_FALSE(IsWindow(h)) << "the scripted close request went through the default handling";
}

TEST_F(EnvironmentTest, BadScriptItemsAreReportedAndSkipped)
{
    // The first three items are each rejected, and the last, valid item must still run.
    setenv("HALCYRA_TEST_INPUT", "x:down:A;5:jump;f1:down:NOSUCHKEY;f1:down:A", 1);
    ::testing::internal::CaptureStderr();
    lxtest::ReloadTestEnvironment();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Each rejected item must appear quoted whole in the report.
    EXPECT_NE(err.find("\"x:down:A\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"5:jump\""), std::string::npos) << err;
    EXPECT_NE(err.find("\"f1:down:NOSUCHKEY\""), std::string::npos) << err;
    RegisterRecordingClass();
    MakeWindow();
    // The surviving f1:down:A takes effect after one frame, so A is down in frame 2 and not in
    // frame 1.
    RunFrames(2, [](int frame) { EXPECT_EQ((GetAsyncKeyState('A') & 0x8000) != 0, frame == 2); });
}

} // namespace
