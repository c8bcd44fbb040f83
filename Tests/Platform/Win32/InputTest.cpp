/*
 * Tests of the emulated Win32 input layer. Key state read through GetAsyncKeyState counts only
 * while some window has focus, and it is fed by key events that are posted and then drained. Focus
 * comes either from SDL window events or from the test hooks, and a held key reads as up after
 * focus is lost and regained. Cursor position, client-to-screen conversion, the ShowCursor counter
 * and focus that follows the newest window are checked as well. The Win32Test fixture resets the
 * layer before and after each test.
 */
#include "Win32TestSupport.h"

#include <Win32/LxNativeWindow.h>

#include <SDL.h>

namespace {

using InputTest = Win32Test;

TEST_F(InputTest, KeysReadDownOnlyWhileAWindowHasFocus)
{
    RegisterRecordingClass();
    HWND h = MakeWindow();
    // The key is recorded as held before anything has focus, so the first read shows that focus
    // alone decides the result.
    lxtest::SetKeyState('W', true);
    EXPECT_EQ(GetAsyncKeyState('W'), 0) << "headless, nothing has focus";
    EXPECT_EQ(GetActiveWindow(), nullptr);

    lxtest::SetFocusWindow(h);
    EXPECT_EQ(GetActiveWindow(), h);
    // Only the high bit is compared, because it is the bit that marks a key as currently down.
    EXPECT_EQ(GetAsyncKeyState('W') & 0x8000, 0x8000);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);

    // Destroying the focused window drops focus, so the key that is still recorded as held reads
    // as up again.
    DestroyWindow(h);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetAsyncKeyState('W'), 0);
}

TEST_F(InputTest, KeyEventsKeepTheKeyStateTable)
{
    RegisterRecordingClass();
    HWND h = MakeWindow();
    lxtest::SetFocusWindow(h);
    // The key posted and the key queried can differ, which lets a side-specific key be checked
    // through its generic key.
    struct Step {
        int vk;
        bool down;
        int query;
        bool expectDown;
    };
    // For example, right shift down makes VK_SHIFT read down, a repeated right shift down keeps it
    // down, and right shift up makes VK_SHIFT read up. 'D' is pressed early and stays down through
    // the shift and escape steps until its own key-up at the end.
    const Step steps[] = {
        {VK_SPACE, true, VK_SPACE, true},     {VK_SPACE, false, VK_SPACE, false},
        {'D', true, 'D', true},               {VK_RSHIFT, true, VK_SHIFT, true},
        {VK_RSHIFT, true, VK_RSHIFT, true},   {VK_RSHIFT, false, VK_SHIFT, false},
        {VK_ESCAPE, true, VK_ESCAPE, true},   {'D', false, 'D', false},
    };
    // WM_KEYDOWN is reported as handled, so DefWindowProcW never sees it; every other message
    // still gets default handling.
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) { return m == WM_KEYDOWN; };
    for (const Step& s : steps) {
        lxtest::PostKeyEvent(h, s.vk, s.down);
        // The event is taken from the queue and dispatched before the state is queried.
        Drain();
        EXPECT_EQ((GetAsyncKeyState(s.query) & 0x8000) != 0, s.expectDown) << s.vk << " " << s.down;
    }
}

// Focus here is driven only by SDL focus events pushed for this window's native SDL window, with
// no SetFocusWindow call.
TEST_F(InputTest, LosingFocusReleasesHeldKeys)
{
    RegisterRecordingClass();
    HWND h = MakeWindow();
    // The SDL window ID ties the pushed SDL events to this HWND.
    const Uint32 id = SDL_GetWindowID(lxplat::NativeWindowFromHwnd(h));
    auto focusEvent = [id](Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = id;
        ev.window.event = what;
        SDL_PushEvent(&ev);
    };
    focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    EXPECT_EQ(GetActiveWindow(), h) << "the desktop's focus, followed from SDL";
    lxtest::PostKeyEvent(h, 'S', true);
    Drain();
    EXPECT_TRUE(GetAsyncKeyState('S') & 0x8000);
    focusEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    // The key was never released while the window had focus, yet it reads as up, so losing focus
    // must have cleared it.
    EXPECT_EQ(GetAsyncKeyState('S'), 0) << "the key-up happened elsewhere";
}

// Every code tried here, whether below 1 or 256 and above, reads as up even though a window has
// focus, so focus is not what makes them zero.
TEST_F(InputTest, OutOfRangeKeysAreUp)
{
    RegisterRecordingClass();
    lxtest::SetFocusWindow(MakeWindow());
    for (int vk : {-1, 0, 256, 100000})
        EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk;
}

TEST_F(InputTest, CursorPositionCanBeInjectedAndIsMovedBySetCursorPos)
{
    lxtest::SetCursorScreenPos(700, 360);
    POINT p = {};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 700);
    EXPECT_EQ(p.y, 360);
    EXPECT_TRUE(SetCursorPos(640, 360));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 640);
    EXPECT_EQ(p.y, 360);
    // A null POINT pointer is refused instead of being written through.
    EXPECT_FALSE(GetCursorPos(nullptr));

    // With the injected position cleared and a window created, the value passed to SetCursorPos is
    // still read back unchanged.
    lxtest::ClearCursorOverride();
    RegisterRecordingClass();
    MakeWindow();
    SetCursorPos(30, 40);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
}

// The client origin sits at the window position given, so (640,360) maps to (100+640, 50+360) =
// (740,410). Once the handle is destroyed, conversion fails.
TEST_F(InputTest, ClientAndScreenCoordinatesDifferByTheClientOrigin)
{
    RegisterRecordingClass();
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, 100, 50);
    POINT p = {640, 360};
    ASSERT_TRUE(ClientToScreen(h, &p));
    EXPECT_EQ(p.x, 740);
    EXPECT_EQ(p.y, 410);
    ASSERT_TRUE(ScreenToClient(h, &p));
    EXPECT_EQ(p.x, 640);
    EXPECT_EQ(p.y, 360);
    DestroyWindow(h);
    EXPECT_FALSE(ClientToScreen(h, &p));
}

// ShowCursor returns the new count, and the SDL cursor is shown only while that count is 0 or
// above. Trace from 0: hide gives -1, hide gives -2, show gives -1 and the cursor stays hidden,
// show gives 0 and it becomes visible, show gives 1.
TEST_F(InputTest, ShowCursorIsADisplayCounter)
{
    RegisterRecordingClass();
    MakeWindow();
    struct Step {
        BOOL show;
        int count;
        bool visible;
    };
    const Step steps[] = {{FALSE, -1, false}, {FALSE, -2, false}, {TRUE, -1, false}, {TRUE, 0, true}, {TRUE, 1, true}};
    for (const Step& s : steps) {
        EXPECT_EQ(ShowCursor(s.show), s.count);
        EXPECT_EQ(lxtest::CursorDisplayCount(), s.count);
        // SDL_QUERY reads the current visibility without changing it.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, s.visible) << s.count;
    }
}

// In this mode each new window becomes active, and destroying the newest one hands focus back to
// the earlier window. An explicit SetFocusWindow(nullptr) still clears focus.
TEST_F(InputTest, ActiveWindowFollowsTheNewestWindowWhenAsked)
{
    RegisterRecordingClass();
    lxtest::FollowLatestWindowFocus();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    HWND a = MakeWindow();
    EXPECT_EQ(GetActiveWindow(), a);
    HWND b = MakeWindow();
    EXPECT_EQ(GetActiveWindow(), b);
    DestroyWindow(b);
    EXPECT_EQ(GetActiveWindow(), a);
    lxtest::SetFocusWindow(nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

} // namespace
