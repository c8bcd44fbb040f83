// Keyboard, mouse buttons, cursor and focus.
#include "Win32Internal.h"

#include <iterator>

namespace lxplat {
namespace {

// Pairs an SDL scancode with a Windows virtual-key code. The table is searched in order in both
// directions, so where one virtual key appears twice, as VK_RETURN does for both Enter keys, the
// first entry wins when mapping back.
struct KeyPair {
    SDL_Scancode scancode;
    int vk;
};

// Keys other than letters and digits, by position.
const KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},        {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},       {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},          {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},        {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},       {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_RMENU},           {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},            {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},     {SDL_SCANCODE_F1, VK_F1},
    {SDL_SCANCODE_F2, VK_F2},                {SDL_SCANCODE_F3, VK_F3},
    {SDL_SCANCODE_F4, VK_F4},                {SDL_SCANCODE_F5, VK_F5},
    {SDL_SCANCODE_F6, VK_F6},                {SDL_SCANCODE_F7, VK_F7},
    {SDL_SCANCODE_F8, VK_F8},                {SDL_SCANCODE_F9, VK_F9},
    {SDL_SCANCODE_F10, VK_F10},              {SDL_SCANCODE_F11, VK_F11},
    {SDL_SCANCODE_F12, VK_F12},              {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},        {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},         {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},              {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},          {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},            {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},          {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},         {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},      {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},      {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},     {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},      {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
};

// A key counts as down when either a real event or an injected one holds it.
bool RawDown(const Win32State& s, int vk) { return s.keyDown[vk] || s.injectedDown[vk]; }

// Returns false for unknown handles and for windows already being destroyed, so a dying window is
// never reported as focused.
bool IsLive(HWND hwnd)
{
    WindowRecord* rec = FindWindowRecord(hwnd);
    return rec && !rec->destroying;
}

} // namespace

// Returns 0 for keys without a mapping.
int VkFromKeysym(const SDL_Keysym& key)
{
    // Letters and digits follow the layout, as virtual keys do on Windows.
    if (key.sym >= 'a' && key.sym <= 'z')
        return static_cast<int>(key.sym - 'a' + 'A');
    if (key.sym >= '0' && key.sym <= '9')
        return static_cast<int>(key.sym);
    // When the layout gives no Latin letter or digit, the key's position decides instead.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return 'A' + (key.scancode - SDL_SCANCODE_A);
    // SDL numbers 1 to 9 contiguously and puts 0 after 9, while virtual keys run from '0' to '9',
    // so 0 is handled on its own.
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return '1' + (key.scancode - SDL_SCANCODE_1);
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    // Keypad 1 to 9 map to VK_NUMPAD1 to VK_NUMPAD9; keypad 0 comes from the table.
    if (key.scancode >= SDL_SCANCODE_KP_1 && key.scancode <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD0 + 1 + (key.scancode - SDL_SCANCODE_KP_1);
    for (const KeyPair& k : kKeys)
        if (k.scancode == key.scancode)
            return k.vk;
    return 0;
}

// Maps back by key position. The side-neutral Shift, Control and Alt keys map to their left
// scancodes, and unknown codes give SDL_SCANCODE_UNKNOWN.
SDL_Scancode ScancodeFromVk(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
    if (vk >= '1' && vk <= '9')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
    if (vk == '0')
        return SDL_SCANCODE_0;
    if (vk == VK_SHIFT)
        return SDL_SCANCODE_LSHIFT;
    if (vk == VK_CONTROL)
        return SDL_SCANCODE_LCTRL;
    if (vk == VK_MENU)
        return SDL_SCANCODE_LALT;
    // VK_NUMPAD0 is left to the table, which maps it to keypad 0.
    if (vk > VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - VK_NUMPAD0 - 1));
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.scancode;
    return SDL_SCANCODE_UNKNOWN;
}

// The window that counts as focused depends on focusMode: a fixed window, the newest live window,
// or SDL's own focus for Real and any other value. It returns null when that window is not live.
HWND FocusedWindow()
{
    Win32State& s = State();
    switch (s.focusMode) {
    case FocusMode::Window: return IsLive(s.focusWindow) ? s.focusWindow : nullptr;
    case FocusMode::Latest: return LatestLiveWindow();
    case FocusMode::Real:
    default: return IsLive(s.sdlFocus) ? s.sdlFocus : nullptr;
    }
}

} // namespace lxplat

using namespace lxplat;

SHORT WINAPI GetAsyncKeyState(int vKey)
{
    Win32State& s = State();
    // Codes outside 1 to 255 read as up, and so does every key while no window is focused. Keys
    // held while the game is in the background are therefore not seen.
    if (vKey <= 0 || vKey > 255 || !FocusedWindow())
        return 0;
    bool down;
    switch (vKey) {
    // A side-neutral modifier is down when its left key, its right key or the neutral code itself
    // is down.
    case VK_SHIFT: down = RawDown(s, VK_SHIFT) || RawDown(s, VK_LSHIFT) || RawDown(s, VK_RSHIFT); break;
    case VK_CONTROL: down = RawDown(s, VK_CONTROL) || RawDown(s, VK_LCONTROL) || RawDown(s, VK_RCONTROL); break;
    case VK_MENU: down = RawDown(s, VK_MENU) || RawDown(s, VK_LMENU) || RawDown(s, VK_RMENU); break;
    default: down = RawDown(s, vKey); break;
    }
    // Only the high bit is ever set; the low bit is never reported.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

// While an injected cursor is in use, its position is returned in place of the real one.
BOOL WINAPI GetCursorPos(LPPOINT lpPoint)
{
    Win32State& s = State();
    if (!lpPoint)
        return FALSE;
    *lpPoint = s.cursorInjected ? s.injectedCursor : s.cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y)
{
    Win32State& s = State();
    // With an injected cursor only the injected position moves; the real pointer is not warped.
    if (s.cursorInjected) {
        s.injectedCursor = POINT{X, Y};
        return TRUE;
    }
    s.cursor = POINT{X, Y};
    // Before video is ready the position is only recorded.
    if (!s.videoReady)
        return TRUE;
    if (SDL_WarpMouseGlobal(X, Y) != 0) {
        // No global warp on this video driver: warp inside the focused window.
        HWND h = FocusedWindow();
        if (!h)
            h = LatestLiveWindow();
        if (WindowRecord* rec = FindWindowRecord(h)) {
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(rec->sdl, &wx, &wy);
            // The global target is made relative to the window's position. A window at (100, 50)
            // and a target of (300, 200) warp to (200, 150).
            SDL_WarpMouseInWindow(rec->sdl, X - wx, Y - wy);
        }
    }
    return TRUE;
}

// Client coordinates are taken as relative to the SDL window's position. An unknown window or a
// null point returns FALSE and leaves the point unchanged.
BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpPoint)
        return FALSE;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(rec->sdl, &wx, &wy);
    lpPoint->x += wx;
    lpPoint->y += wy;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpPoint)
        return FALSE;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(rec->sdl, &wx, &wy);
    lpPoint->x -= wx;
    lpPoint->y -= wy;
    return TRUE;
}

// Keeps a display count: each show adds one, each hide subtracts one, and the cursor is visible
// while the count is 0 or more. Before video is ready only the count changes, and the next call
// after that applies it.
int WINAPI ShowCursor(BOOL bShow)
{
    Win32State& s = State();
    s.cursorCount += bShow ? 1 : -1;
    if (s.videoReady)
        SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return s.cursorCount;
}

// Returns the same window as the focus rules give, or null when none is live.
HWND WINAPI GetActiveWindow(void) { return FocusedWindow(); }
