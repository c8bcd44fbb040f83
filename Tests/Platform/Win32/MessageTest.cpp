/*
 * Tests of the emulated message queue. They cover the order in which PeekMessageW returns posted,
 * quit and input messages, its window, thread and range filters, how SDL key and mouse events
 * become Win32 messages with their lParam bits, and how every close request reaches WM_CLOSE. Most
 * tests run the fixture's Drain, which peeks, translates and dispatches to the recording
 * procedure, so both the queue contents and the messages the procedure received can be checked.
 */
#include "Win32TestSupport.h"

#include <Win32/LxNativeWindow.h>

#include <SDL.h>

#include <algorithm>

namespace {

using MessageTest = Win32Test;

// Keeps the message IDs in queue order, so a drain can be compared with a plain expected list.
std::vector<UINT> MessageIds(const std::vector<MSG>& msgs)
{
    std::vector<UINT> ids;
    for (const MSG& m : msgs)
        ids.push_back(m.message);
    return ids;
}

// Nothing has been posted, so a non-blocking peek returns false at once.
TEST_F(MessageTest, EmptyQueueReturnsAtOnce)
{
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The key event goes in first and the quit second, yet messages come out as window then thread
// posts, then WM_QUIT, then input. WM_QUIT carries the exit code 7 in wParam.
TEST_F(MessageTest, PostedMessagesComeFirstThenQuitThenInput)
{
    RegisterRecordingClass();
    HWND h = MakeWindow();
    ASSERT_TRUE(lxtest::PostKeyEvent(h, 'A', true));
    PostQuitMessage(7);
    PostMessageW(h, WM_USER + 1, 0, 0);
    PostMessageW(nullptr, WM_USER + 2, 0, 0);

    MSG msg;
    std::vector<UINT> order;
    // Unlike Drain, this loop does not stop at WM_QUIT, so the input message queued behind it is
    // also seen.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 7u);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_KEYDOWN}));
}

TEST_F(MessageTest, NoRemoveLeavesTheMessageAndFiltersSelect)
{
    RegisterRecordingClass();
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    PostMessageW(a, WM_USER, 1, 0);
    PostMessageW(b, WM_USER, 2, 0);
    PostMessageW(nullptr, WM_USER + 5, 3, 0);
    MSG msg;
    // PM_NOREMOVE returns the oldest message (wParam 1) and leaves it in place. The next peek,
    // filtered to b, skips it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // Only the thread message posted with a null hwnd matches this filter.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u) << "-1 selects messages of the thread itself";
    // Only a's WM_USER message is left, so a range starting at WM_USER + 1 finds nothing, while
    // the exact range WM_USER..WM_USER takes it.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);

    PostQuitMessage(0);
    EXPECT_FALSE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE)) << "WM_QUIT belongs to no window";
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    // WM_QUIT was removed in the previous step and is not delivered a second time.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// lParam follows the Win32 keystroke layout: the low 16 bits hold the repeat count, bit 29 the Alt
// context, bit 30 the previous state and bit 31 the transition. For example, '7' up has bits 30
// and 31 set, and a repeated Escape down has only bit 30 set. Left shift arrives as VK_SHIFT, and
// F4 with Alt arrives as WM_SYSKEYDOWN.
TEST_F(MessageTest, KeyEventsBecomeKeyMessagesWithVirtualKeys)
{
    RegisterRecordingClass();
    HWND h = MakeWindow();
    struct Case {
        int vk;
        bool down;
        bool repeat;
        bool alt;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {VK_ESCAPE, true, false, false, WM_KEYDOWN, VK_ESCAPE},
        {VK_ESCAPE, true, true, false, WM_KEYDOWN, VK_ESCAPE},
        {'W', true, false, false, WM_KEYDOWN, 'W'},
        {'7', false, false, false, WM_KEYUP, '7'},
        {VK_SPACE, true, false, false, WM_KEYDOWN, VK_SPACE},
        {VK_LSHIFT, true, false, false, WM_KEYDOWN, VK_SHIFT},
        {VK_F4, true, false, true, WM_SYSKEYDOWN, VK_F4},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(lxtest::PostKeyEvent(h, c.vk, c.down, c.repeat, c.alt)) << c.vk;
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) { return m == WM_SYSKEYDOWN; }; // keep the window
    std::vector<MSG> msgs = Drain();
    // The count matches the cases, so translating these key messages adds no further messages,
    // such as character messages, to this drain.
    ASSERT_EQ(msgs.size(), std::size(cases));
    for (size_t i = 0; i < msgs.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(msgs[i].hwnd, h);
        EXPECT_EQ(msgs[i].message, c.message) << i;
        EXPECT_EQ(msgs[i].wParam, c.wParam) << i;
        const uint32_t lp = static_cast<uint32_t>(msgs[i].lParam);
        EXPECT_EQ(lp & 0xFFFF, 1u) << "repeat count";
        EXPECT_EQ((lp >> 29) & 1, c.alt ? 1u : 0u) << i;
        EXPECT_EQ((lp >> 30) & 1, (c.repeat || !c.down) ? 1u : 0u) << "previous state, " << i;
        EXPECT_EQ((lp >> 31) & 1, c.down ? 0u : 1u) << "transition, " << i;
    }
}

// Every way of closing ends in WM_CLOSE, whose default handling destroys the window.
TEST_F(MessageTest, CloseBoxAltF4AndInterruptReachWmClose)
{
    RegisterRecordingClass();
    struct Case {
        const char* what;
        std::function<void(HWND)> request;
    };
    const Case cases[] = {
        {"close box", [](HWND h) { lxtest::PostCloseRequest(h); }},
        {"Alt+F4", [](HWND h) { lxtest::PostKeyEvent(h, VK_F4, true, false, true); }},
        {"interrupt", [](HWND) { lxtest::PostSdlQuit(); }},
    };
    // Each case gets a fresh window and an empty record, so the last entry belongs to this close
    // only.
    for (const Case& c : cases) {
        HWND h = MakeWindow();
        received.clear();
        c.request(h);
        Drain();
        std::vector<UINT> seen = Messages(h);
        EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_CLOSE)), seen.end()) << c.what;
        // WM_NCDESTROY being last shows the window was fully destroyed within the same drain.
        EXPECT_EQ(seen.back(), static_cast<UINT>(WM_NCDESTROY)) << c.what;
        EXPECT_FALSE(IsWindow(h)) << c.what;
    }
}

// The button press at client (12,34) becomes WM_LBUTTONDOWN with x and y packed into lParam. The
// move to (50,60) sets the screen cursor to (100+50, 50+60) = (150,110).
TEST_F(MessageTest, MouseButtonsAndMovesCarryClientCoordinates)
{
    RegisterRecordingClass();
    HWND h = MakeWindow(WS_OVERLAPPEDWINDOW, 100, 50);
    lxtest::SetFocusWindow(h);
    const Uint32 id = SDL_GetWindowID(lxplat::NativeWindowFromHwnd(h));
    // Mouse events go through SDL's own queue as the desktop would send them.
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.windowID = id;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = SDL_PRESSED;
    ev.button.x = 12;
    ev.button.y = 34;
    SDL_PushEvent(&ev);
    // The event is cleared so that the button fields do not carry into the motion event, which
    // shares the same union.
    ev = SDL_Event{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = id;
    ev.motion.x = 50;
    ev.motion.y = 60;
    SDL_PushEvent(&ev);
    std::vector<MSG> msgs = Drain();
    ASSERT_EQ(MessageIds(msgs), (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE}));
    EXPECT_EQ(GET_X_LPARAM(msgs[0].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(msgs[0].lParam), 34);
    // The mouse button can be read through GetAsyncKeyState just like a key.
    EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 150) << "screen = window origin + client";
    EXPECT_EQ(p.y, 110);

    ev = SDL_Event{};
    // state is left at zero, which is SDL_RELEASED.
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.windowID = id;
    ev.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&ev);
    Drain();
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
}

} // namespace
