/*
 * Tests LxWindow against real Win32 windows: Create with an exact client size at the screen
 * origin, the caption and class registration, the ProcessMessage pump that destroys the window on
 * close requests and stops at WM_QUIT, and Release. The fixture calls lxtest::ResetWin32 before
 * and after each test and releases its window in TearDown, so a test that stops early leaves no
 * window or hook state behind. Hooks post synthetic keys, close requests and an SDL quit, and can
 * make window creation fail. The last test checks LxToWideString on code page 932.
 */
#include "LxWindow.h"

#include <Testing/Win32Hooks.h>
#include <Win32/LxNativeWindow.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The two blanks inside the caption are deliberate; the caption test checks that both survive into
// the Win32 and SDL titles.
const char* const kCaption = "Halcyra  1.0.1";
const char* const kClassName = "Window";

class LxWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { lxtest::ResetWin32(); }
    // Runs even when an ASSERT ended the test early, so the window is destroyed before the hook
    // state is cleared for the next test.
    void TearDown() override
    {
        window.Release();
        lxtest::ResetWin32();
    }

    // Peeks at any message for any window of this thread without removing it, so a check can show
    // that the pump left the queue empty.
    bool MessagesLeft()
    {
        MSG msg;
        return PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
    }

    LxWindow window;
};

// The client area must be exactly 1280x720, while the outer rectangle starts at (0,0) and may be
// larger by the frame; SDL must report the same size and no resizable flag.
TEST_F(LxWindowTest, ClientAreaIsExactlyTheRequestedSizeAtTheScreenOrigin)
{
    ASSERT_TRUE(window.Create(1280, 720, kCaption, kClassName));
    HWND h = window.GetHWND();
    ASSERT_NE(h, nullptr);
    RECT client = {}, outer = {};
    GetClientRect(h, &client);
    GetWindowRect(h, &outer);
    EXPECT_EQ(client.right - client.left, 1280);
    EXPECT_EQ(client.bottom - client.top, 720);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_GE(outer.right - outer.left, 1280);
    EXPECT_GE(outer.bottom - outer.top, 720);
    EXPECT_TRUE(IsWindowVisible(h));

    SDL_Window* sdl = lxplat::NativeWindowFromHwnd(h);
    int w = 0, hgt = 0;
    SDL_GetWindowSize(sdl, &w, &hgt);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(hgt, 720);
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE, 0u) << "no sizing border";
}

TEST_F(LxWindowTest, CaptionClassAndInstanceProperty)
{
    ASSERT_TRUE(window.Create(1280, 720, kCaption, kClassName));
    HWND h = window.GetHWND();
    wchar_t text[64] = {};
    GetWindowTextW(h, text, 64);
    EXPECT_STREQ(text, L"Halcyra  1.0.1") << "both blanks kept";
    EXPECT_STREQ(SDL_GetWindowTitle(lxplat::NativeWindowFromHwnd(h)), "Halcyra  1.0.1");
    // The window carries a property holding the address of its own LxWindow object.
    EXPECT_EQ(GetPropW(h, L"GameWindowInstance"), &window);

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"Window";
    // Registering "Window" again must fail with ERROR_CLASS_ALREADY_EXISTS, which shows that
    // Create registered the class under kClassName's wide form.
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS)) << "the class is registered";
}

// Esc (with its key repeats), the close box, Alt+F4 and an interrupt all destroy
// the window in the pump that handles them; the handle is null when it returns,
// and the WM_QUIT posted by WM_DESTROY ended that same drain.
TEST_F(LxWindowTest, CloseRequestsDestroyTheWindowWithinOneProcessMessage)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> request;
    };
    const Case cases[] = {
        {"Esc with repeats",
         [](HWND h) {
             lxtest::PostKeyEvent(h, VK_ESCAPE, true);
             lxtest::PostKeyEvent(h, VK_ESCAPE, true, true);
             lxtest::PostKeyEvent(h, VK_ESCAPE, true, true);
         }},
        {"close box", [](HWND h) { lxtest::PostCloseRequest(h); }},
        {"Alt+F4", [](HWND h) { lxtest::PostKeyEvent(h, VK_F4, true, false, true); }},
        {"interrupt", [](HWND) { lxtest::PostSdlQuit(); }},
    };
    // Each case uses a fresh LxWindow after a hook reset, so a request that fails to close one
    // window cannot affect the next case.
    for (const Case& c : cases) {
        lxtest::ResetWin32();
        LxWindow w;
        ASSERT_TRUE(w.Create(1280, 720, kCaption, kClassName)) << c.what;
        HWND h = w.GetHWND();
        // Draining creation messages first means the second pump handles only the posted request.
        w.ProcessMessage(); // whatever creation left behind
        c.request(h);
        w.ProcessMessage();
        EXPECT_EQ(w.GetHWND(), nullptr) << c.what;
        EXPECT_FALSE(IsWindow(h)) << c.what;
        // After destruction the old handle yields no property, so nothing still points at the
        // released object.
        EXPECT_EQ(GetPropW(h, L"GameWindowInstance"), nullptr) << c.what;
        EXPECT_FALSE(MessagesLeft()) << "repeats went with the window, WM_QUIT was taken: " << c.what;
        w.Release();
    }
}

// A key posted after PostQuitMessage must still be queued after the pump returns, showing that the
// drain stops once it takes WM_QUIT.
TEST_F(LxWindowTest, QuitEndsTheDrainAndLeavesLaterMessagesQueued)
{
    ASSERT_TRUE(window.Create(1280, 720, kCaption, kClassName));
    HWND h = window.GetHWND();
    window.ProcessMessage();
    PostQuitMessage(0);
    lxtest::PostKeyEvent(h, 'A', true); // input comes after WM_QUIT
    window.ProcessMessage();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
}

// F4 without Alt is included, so only the Alt+F4 combination closes the window; the pump must
// still consume all five key posts.
TEST_F(LxWindowTest, OtherKeysDoNothing)
{
    ASSERT_TRUE(window.Create(1280, 720, kCaption, kClassName));
    HWND h = window.GetHWND();
    for (int vk : {int('W'), int('A'), VK_SPACE, VK_RETURN, VK_F4})
        lxtest::PostKeyEvent(h, vk, true);
    window.ProcessMessage();
    EXPECT_EQ(window.GetHWND(), h);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_FALSE(MessagesLeft());
}

// Release on a window never created is a no-op, even twice. After Create, the first Release
// destroys the window and a second does nothing. Since no pump ran, the WM_QUIT posted by
// WM_DESTROY is still waiting.
TEST_F(LxWindowTest, ReleaseDestroysOnceAndIsHarmlessAfterwards)
{
    LxWindow never;
    never.Release();
    never.Release();
    EXPECT_EQ(never.GetHWND(), nullptr);

    ASSERT_TRUE(window.Create(1280, 720, kCaption, kClassName));
    HWND h = window.GetHWND();
    window.Release();
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_FALSE(IsWindow(h));
    window.Release();
    EXPECT_EQ(window.GetHWND(), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << "WM_DESTROY posted it";
}

TEST_F(LxWindowTest, FailedWindowCreationKeepsTheClassAndLeavesNoHandle)
{
    // Creation fails after class registration, so Create returns false with no handle and no
    // active window.
    lxtest::FailNextWindowCreation();
    EXPECT_FALSE(window.Create(1280, 720, kCaption, kClassName));
    EXPECT_EQ(window.GetHWND(), nullptr);
    lxtest::FollowLatestWindowFocus();
    EXPECT_EQ(GetActiveWindow(), nullptr) << "no window exists";
    window.Release();
    EXPECT_EQ(window.GetHWND(), nullptr);

    // The class stays registered, so a second Create fails at registration.
    EXPECT_FALSE(window.Create(1280, 720, kCaption, kClassName));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(LxWindowTest, ToWideStringConvertsShiftJis)
{
    struct Case {
        std::string text;
        std::wstring wide;
    };
    const Case cases[] = {
        {"\x83\x47\x83\x89\x81\x5B", L"\u30A8\u30E9\u30FC"},
        {"", L""},
        {"Halcyra  1.0.1", L"Halcyra  1.0.1"},
        {"Data/Texture/Title.bmp", L"Data/Texture/Title.bmp"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"\x85\x40", L"\u30FB"},
    };
    for (const Case& c : cases) {
        std::wstring w = LxToWideString(c.text, 932);
        EXPECT_EQ(w, c.wide);
        // The result size is the character count alone, e.g. 3 for "a\0b", with no terminator
        // added.
        EXPECT_EQ(w.size(), c.wide.size()) << "no terminator counted";
    }
    EXPECT_EQ(LxToWideString("abc", 4321), L"") << "a code page that converts nothing";
}

} // namespace
