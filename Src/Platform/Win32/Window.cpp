// Window classes, windows and the thread's message queue on SDL2.
#include "LxNativeWindow.h"
#include "LxText.h"
#include "Win32Internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>

namespace lxplat {

// Static initialization runs the lambda only once, even if several threads get here first.
Win32State& State()
{
    // Never freed: exit-time destructors of the game may still destroy windows.
    static Win32State* state = [] {
        auto* s = new Win32State();
        LoadTestEnvironment(*s);
        return s;
    }();
    return *state;
}

// Starts SDL video lazily. A failure is printed only once, but every later call tries again.
bool EnsureVideo()
{
    Win32State& s = State();
    if (s.videoReady)
        return true;
    // Without this hint, closing the last window would raise SDL_QUIT, which TranslateSdlEvent
    // turns into WM_CLOSE for all windows.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates the window is also a click, as on Windows.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (!s.videoFailedOnce)
            fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        s.videoFailedOnce = true;
        return false;
    }
    // Text input stays off, since no character messages are produced.
    SDL_StopTextInput();
    // Every window draws with OpenGL. Loading the library once for the whole run
    // spares a driver load per window (and the driver's memory lost at each unload).
    if (SDL_GL_LoadLibrary(nullptr) != 0)
        fprintf(stderr, "OpenGL: %s\n", SDL_GetError());
    s.videoReady = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The offscreen and dummy drivers have no screen, so ShowMessageBox writes to stderr instead.
    s.hasDisplay = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    // Applies the display count as it stood before video started. A negative count hides the
    // cursor.
    SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

// Windows being destroyed are still found until ForgetWindow removes them.
WindowRecord* FindWindowRecord(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    Win32State& s = State();
    auto it = s.windows.find(hwnd);
    return it == s.windows.end() ? nullptr : it->second.get();
}

// Picks the newest live window by serial. Serials start at 1, so if nothing beats 0 the result is
// null.
HWND LatestLiveWindow()
{
    Win32State& s = State();
    HWND best = nullptr;
    uint64_t serial = 0;
    for (auto& [hwnd, rec] : s.windows)
        if (!rec->destroying && rec->serial > serial) {
            serial = rec->serial;
            best = hwnd;
        }
    return best;
}

// Time and cursor position are stamped at post time, using the injected cursor while one is set.
void PostInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool input)
{
    Win32State& s = State();
    QueuedMessage q;
    q.msg.hwnd = hwnd;
    q.msg.message = msg;
    q.msg.wParam = wParam;
    q.msg.lParam = lParam;
    q.msg.time = ClockNow();
    q.msg.pt = s.cursorInjected ? s.injectedCursor : s.cursor;
    q.input = input;
    // Mouse moves are coalesced, as the system does.
    if (msg == WM_MOUSEMOVE && !s.queue.empty() && s.queue.back().msg.message == WM_MOUSEMOVE &&
        s.queue.back().msg.hwnd == hwnd) {
        // The newer move replaces the older one in its queue place, so only the latest position is
        // kept. A message queued in between keeps both moves.
        s.queue.back() = q;
        return;
    }
    s.queue.push_back(q);
}

namespace {

const HINSTANCE kModuleHandle = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

// Integer resources such as atoms and IDs have every bit above the low 16 clear.
bool IsIntResource(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// This lower-case key makes class names compare without regard to case.
std::wstring ClassKey(LPCWSTR name)
{
    std::wstring key(name);
    for (auto& c : key)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return key;
}

ClassRecord* FindClass(LPCWSTR name)
{
    Win32State& s = State();
    if (!name)
        return nullptr;
    // An atom is looked up by a linear scan of the registered classes.
    if (IsIntResource(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& [key, rec] : s.classes)
            if (rec.atom == atom)
                return &rec;
        return nullptr;
    }
    auto it = s.classes.find(ClassKey(name));
    return it == s.classes.end() ? nullptr : &it->second;
}

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Borders are zero when SDL cannot report them, so rectangles then equal the client area.
Borders BordersOf(const WindowRecord& rec)
{
    Borders b;
    if (SDL_GetWindowBordersSize(rec.sdl, &b.top, &b.left, &b.bottom, &b.right) != 0)
        b = Borders{};
    return b;
}

// Forgets a window whose WM_DESTROY has run: the handle is invalid from now on,
// queued messages for it are dropped, and its SDL window goes unless retained.
void ForgetWindow(HWND hwnd)
{
    Win32State& s = State();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end())
        return;
    // The record is moved out before erasing so it can still be read below.
    std::unique_ptr<WindowRecord> rec = std::move(it->second);
    s.windows.erase(it);
    s.bySdlId.erase(rec->sdlId);
    // Queued messages for the forgotten handle are dropped, so PeekMessageW never returns one for
    // it.
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                 [hwnd](const QueuedMessage& q) { return q.msg.hwnd == hwnd; }),
                  s.queue.end());
    if (s.sdlFocus == hwnd)
        s.sdlFocus = nullptr;
    // The SDL window stays while the Direct3D layer holds references, and ReleaseNativeWindow
    // destroys it after the last one.
    auto nat = s.natives.find(rec->sdl);
    if (nat != s.natives.end()) {
        nat->second.handleAlive = false;
        if (nat->second.refs == 0) {
            SDL_DestroyWindow(rec->sdl);
            s.natives.erase(nat);
        }
    }
}

// A filter of -1 selects only thread messages, null matches every window, and 0,0 means every
// message. The range is inclusive.
bool MatchesFilter(const MSG& m, HWND hwnd, UINT minMsg, UINT maxMsg)
{
    if (hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
        if (m.hwnd != nullptr)
            return false;
    } else if (hwnd && m.hwnd != hwnd) {
        return false;
    }
    if (minMsg == 0 && maxMsg == 0)
        return true;
    return m.message >= minMsg && m.message <= maxMsg;
}

// Reads SDL events in batches of 32 until none remain. Before video starts there is nothing to
// read.
void PumpSdlEvents()
{
    Win32State& s = State();
    if (!s.videoReady)
        return;
    SDL_PumpEvents();
    SDL_Event events[32];
    int n;
    while ((n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
        for (int i = 0; i < n; ++i)
            TranslateSdlEvent(events[i]);
}

HWND WindowFromSdlId(Uint32 id)
{
    Win32State& s = State();
    auto it = s.bySdlId.find(id);
    return it == s.bySdlId.end() ? nullptr : it->second;
}

// Events pushed with window ID 0, or for an unknown window, go to the focused window.
HWND KeyboardTarget(Uint32 windowId)
{
    if (HWND h = WindowFromSdlId(windowId))
        return h;
    return FocusedWindow();
}

// Converts client coordinates to screen coordinates by adding the window's position.
void UpdateCursorFromClient(HWND hwnd, int x, int y)
{
    Win32State& s = State();
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec)
        return;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(rec->sdl, &wx, &wy);
    s.cursor = POINT{wx + x, wy + y};
}

// Windows reports left and right modifiers as the generic key in WM_KEYDOWN.
WPARAM GenericVk(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return static_cast<WPARAM>(vk);
    }
}

int VkFromButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
    }
}

// X buttons map to 0, so they update key state but post no message.
UINT ButtonMessage(int vk, bool down)
{
    switch (vk) {
    case VK_LBUTTON: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case VK_RBUTTON: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case VK_MBUTTON: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}

} // namespace

void TranslateSdlEvent(const SDL_Event& ev)
{
    Win32State& s = State();
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = ev.type == SDL_KEYDOWN;
        const int vk = VkFromKeysym(ev.key.keysym);
        if (vk == 0)
            break;
        // Key state is updated even when no window takes the message.
        s.keyDown[vk] = down;
        HWND target = KeyboardTarget(ev.key.windowID);
        if (!target)
            break;
        const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        // Alt or F10 makes it a system key, and DefWindowProcW checks system keys for Alt+F4.
        const bool sys = alt || vk == VK_F10;
        UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        // Builds the Windows key flags: repeat count 1, scan code in bits 16-23, Alt in bit 29,
        // previous state in bit 30 and release in bit 31. A release of scan code 41 without Alt
        // gives 0xC0290001.
        uint32_t lp = 1u | ((static_cast<uint32_t>(ev.key.keysym.scancode) & 0xFFu) << 16);
        if (alt)
            lp |= 1u << 29;
        if (!down || ev.key.repeat)
            lp |= 1u << 30;
        if (!down)
            lp |= 1u << 31;
        // The int32_t cast carries bit 31 into the sign of LPARAM. Input messages queue behind
        // posted ones, as PeekMessageW orders them.
        PostInternal(target, msg, GenericVk(vk), static_cast<LPARAM>(static_cast<int32_t>(lp)), true);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        const int vk = VkFromButton(ev.button.button);
        if (vk == 0)
            break;
        s.keyDown[vk] = down;
        HWND target = WindowFromSdlId(ev.button.windowID);
        if (!target)
            break;
        UpdateCursorFromClient(target, ev.button.x, ev.button.y);
        if (UINT msg = ButtonMessage(vk, down))
            PostInternal(target, msg, 0, MAKELPARAM(ev.button.x, ev.button.y), true);
        break;
    }
    case SDL_MOUSEMOTION: {
        HWND target = WindowFromSdlId(ev.motion.windowID);
        if (!target)
            break;
        UpdateCursorFromClient(target, ev.motion.x, ev.motion.y);
        PostInternal(target, WM_MOUSEMOVE, 0, MAKELPARAM(ev.motion.x, ev.motion.y), true);
        break;
    }
    case SDL_WINDOWEVENT: {
        HWND target = WindowFromSdlId(ev.window.windowID);
        if (!target)
            break;
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // The close box goes through the system menu's close command.
            PostInternal(target, WM_SYSCOMMAND, SC_CLOSE, 0, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            s.sdlFocus = target;
            PostInternal(target, WM_ACTIVATE, WA_ACTIVE, 0, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (s.sdlFocus == target)
                s.sdlFocus = nullptr;
            // Keys held while focus leaves would otherwise stay down.
            std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
            PostInternal(target, WM_ACTIVATE, WA_INACTIVE, 0, false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // data1 and data2 are the new client width and height.
            PostInternal(target, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ev.window.data1, ev.window.data2), false);
            break;
        default: break;
        }
        break;
    }
    case SDL_QUIT:
        // Interrupt or session end: ask every window to close.
        for (auto& [hwnd, rec] : s.windows)
            PostInternal(hwnd, WM_CLOSE, 0, 0, false);
        break;
    default: break;
    }
}

// An unknown window leaves windowID at 0, so KeyboardTarget falls back to the focused window.
bool PushSdlKeyEvent(HWND hwnd, int vk, bool down, bool repeat, bool alt)
{
    if (!EnsureVideo())
        return false;
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.timestamp = SDL_GetTicks();
    if (WindowRecord* rec = FindWindowRecord(hwnd))
        ev.key.windowID = rec->sdlId;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.scancode = ScancodeFromVk(vk);
    ev.key.keysym.sym = SDL_GetKeyFromScancode(ev.key.keysym.scancode);
    ev.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    // Keys with no scan code are not pushed and report false.
    if (ev.key.keysym.scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    return SDL_PushEvent(&ev) == 1;
}

// The close travels like a click on the close box: WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE, then
// DestroyWindow in DefWindowProcW.
bool PushSdlCloseEvent(HWND hwnd)
{
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || !EnsureVideo())
        return false;
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.timestamp = SDL_GetTicks();
    ev.window.windowID = rec->sdlId;
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    return SDL_PushEvent(&ev) == 1;
}

// ---- the link to the Direct3D layer ----

SDL_Window* NativeWindowFromHwnd(HWND hwnd)
{
    // A handle that is being destroyed gives null, so no new reference is taken during WM_DESTROY.
    WindowRecord* rec = FindWindowRecord(hwnd);
    return rec && !rec->destroying ? rec->sdl : nullptr;
}

SDL_Window* RetainNativeWindow(HWND hwnd)
{
    SDL_Window* window = NativeWindowFromHwnd(hwnd);
    // The count lives in the entry made at window creation, and ForgetWindow reads it when the
    // handle dies.
    if (window)
        ++State().natives[window].refs;
    return window;
}

void ReleaseNativeWindow(SDL_Window* window)
{
    Win32State& s = State();
    auto it = s.natives.find(window);
    // Unknown windows and releases without a matching retain are ignored.
    if (it == s.natives.end() || it->second.refs == 0)
        return;
    // For example, after one retain, DestroyWindow hides the window and invalidates the handle
    // while refs is 1. This release drops refs to 0 and destroys the SDL window.
    if (--it->second.refs == 0 && !it->second.handleAlive) {
        SDL_DestroyWindow(window);
        s.natives.erase(it);
    }
}

} // namespace lxplat

using namespace lxplat;

// ---- modules, resources, errors ----

namespace {
// These are per thread, as the last error and COM initialization are on Windows.
thread_local DWORD t_lastError = 0;
thread_local int t_comCount = 0;
thread_local DWORD t_comMode = 0;
} // namespace

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName)
{
    // Builds the shared state, which reads the test environment, before any handle is returned.
    State();
    if (lpModuleName) {
        SetLastError(126); // ERROR_MOD_NOT_FOUND: only the program itself is loaded
        return nullptr;
    }
    return kModuleHandle;
}

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
{
    // System icons only; the handle is never drawn.
    if (hInstance || !IsIntResource(lpIconName))
        return nullptr;
    // The handle is derived from the ID, so ID 5 gives 0x30005 and equal IDs give equal handles.
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(0x30000 + reinterpret_cast<uintptr_t>(lpIconName)));
}

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName)
{
    if (hInstance || !IsIntResource(lpCursorName))
        return nullptr;
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x40000 + reinterpret_cast<uintptr_t>(lpCursorName)));
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i < 0 || i > 19)
        return nullptr;
    // Indexes 0 to 19 give distinct handles starting at 0x50000. Any other index gives null.
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x50000 + i));
}

DWORD WINAPI GetLastError(void) { return t_lastError; }
void WINAPI SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

// The first call fixes the mode. Later calls succeed with S_FALSE when the apartment bit agrees,
// and each success is counted for CoUninitialize.
HRESULT WINAPI CoInitializeEx(LPVOID, DWORD dwCoInit)
{
    if (t_comCount == 0) {
        t_comMode = dwCoInit;
        t_comCount = 1;
        return S_OK;
    }
    if ((t_comMode & COINIT_APARTMENTTHREADED) != (dwCoInit & COINIT_APARTMENTTHREADED))
        return RPC_E_CHANGED_MODE;
    ++t_comCount;
    return S_FALSE;
}

void WINAPI CoUninitialize(void)
{
    // Extra calls never push the count below zero.
    if (t_comCount > 0)
        --t_comCount;
}

// ---- classes ----

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc)
{
    // Besides missing fields, this refuses class names given as atoms and empty names.
    Win32State& s = State();
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpfnWndProc || !wc->lpszClassName ||
        IsIntResource(wc->lpszClassName) || wc->lpszClassName[0] == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring key = ClassKey(wc->lpszClassName);
    if (s.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // The names are copied into the record and wc points at the copies, so the caller's strings
    // need not outlive the call. Map nodes never move, so those pointers stay valid.
    ClassRecord& rec = s.classes[key];
    rec.wc = *wc;
    rec.name = wc->lpszClassName;
    rec.wc.lpszClassName = rec.name.c_str();
    // An integer menu resource stays in wc as given.
    if (wc->lpszMenuName && !IsIntResource(wc->lpszMenuName)) {
        rec.menuName = wc->lpszMenuName;
        rec.wc.lpszMenuName = rec.menuName.c_str();
    }
    // Atoms count up from 0xC000 and are never reused.
    rec.atom = s.nextAtom++;
    return rec.atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE)
{
    Win32State& s = State();
    ClassRecord* cls = FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    std::wstring key = ClassKey(cls->name.c_str());
    // Refuses while any window of the class exists, including one that is being destroyed.
    for (auto& [hwnd, rec] : s.windows)
        if (rec->classKey == key) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    s.classes.erase(key);
    return TRUE;
}

// ---- windows ----

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam)
{
    // Order matters here. An unknown class fails before the forced failure is consumed, so
    // failNextWindow hits the next creation of a registered class.
    Win32State& s = State();
    ClassRecord* cls = FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (s.failNextWindow) {
        s.failNextWindow = false;
        SetLastError(ERROR_OUTOFMEMORY);
        return nullptr;
    }
    if (!EnsureVideo()) {
        SetLastError(ERROR_OUTOFMEMORY);
        return nullptr;
    }

    // Until the window is on screen its frame is unknown: the size given becomes the
    // client size, and the frame is added around it once the window manager has one.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // A thick frame makes the window resizable.
    if (dwStyle & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    // WS_CAPTION is two style bits. A popup without both of them gets no frame.
    if ((dwStyle & WS_POPUP) && (dwStyle & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    // CW_USEDEFAULT gives 640 by 480, and sizes below 1 become 1.
    int w = nWidth == CW_USEDEFAULT ? 640 : std::max(1, nWidth);
    int h = nHeight == CW_USEDEFAULT ? 480 : std::max(1, nHeight);
    int x = X == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : X;
    // Y is treated as undefined whenever X is CW_USEDEFAULT, whatever Y holds.
    int y = X == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : Y;
    std::wstring title = lpWindowName ? lpWindowName : L"";
    SDL_Window* sdl = SDL_CreateWindow(WideToUtf8(title).c_str(), x, y, w, h, flags);
    if (!sdl) {
        fprintf(stderr, "CreateWindowExW: %s\n", SDL_GetError());
        SetLastError(ERROR_OUTOFMEMORY);
        return nullptr;
    }

    // Handles step by 4 and are never reused, so an old handle never names a newer window.
    HWND hwnd = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    auto rec = std::make_unique<WindowRecord>();
    rec->hwnd = hwnd;
    rec->classKey = ClassKey(cls->name.c_str());
    rec->proc = cls->wc.lpfnWndProc;
    rec->sdl = sdl;
    rec->sdlId = SDL_GetWindowID(sdl);
    rec->style = dwStyle;
    rec->exStyle = dwExStyle;
    rec->text = title;
    rec->serial = s.nextSerial++;
    s.bySdlId[rec->sdlId] = hwnd;
    // Every SDL window starts with a reference entry holding no references, which ForgetWindow and
    // ReleaseNativeWindow read.
    s.natives[sdl] = NativeRef{};
    // The record is in place before WM_NCCREATE so that SendMessageW can reach the procedure.
    s.windows[hwnd] = std::move(rec);

    // The create structure points at local copies that live through both creation messages.
    std::wstring className = cls->name;
    CREATESTRUCTW cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    cs.cx = w;
    cs.cy = h;
    cs.x = X;
    cs.y = Y;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = title.c_str();
    cs.lpszClass = className.c_str();
    cs.dwExStyle = dwExStyle;

    // A window refused at WM_NCCREATE never gets WM_DESTROY, only WM_NCDESTROY, and its handle is
    // then dropped.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (WindowRecord* r = FindWindowRecord(hwnd)) {
            r->destroying = true;
            SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
            ForgetWindow(hwnd);
        }
        return nullptr;
    }
    // A result of -1 from WM_CREATE runs the full destroy sequence.
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The procedure may have destroyed the window during WM_CREATE.
    if (!FindWindowRecord(hwnd))
        return nullptr;
    if (dwStyle & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    // Refusing a window already being destroyed makes a nested DestroyWindow from its own
    // WM_DESTROY do nothing.
    if (!rec || rec->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    rec->destroying = true;
    // Hiding first takes the window off the screen at once, even while references keep the SDL
    // window alive.
    SDL_HideWindow(rec->sdl);
    // The handle stays valid while the procedure handles these two.
    SendMessageW(hWnd, WM_DESTROY, 0, 0);
    SendMessageW(hWnd, WM_NCDESTROY, 0, 0);
    ForgetWindow(hWnd);
    return TRUE;
}

// Stays true while destruction is under way, until ForgetWindow runs.
BOOL WINAPI IsWindow(HWND hWnd) { return FindWindowRecord(hWnd) ? TRUE : FALSE; }

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    return rec && (SDL_GetWindowFlags(rec->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec)
        return FALSE;
    // The previous visibility is returned, as ShowWindow does.
    const BOOL wasVisible = (SDL_GetWindowFlags(rec->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    switch (nCmdShow) {
    case SW_HIDE: SDL_HideWindow(rec->sdl); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_ShowWindow(rec->sdl);
        SDL_MinimizeWindow(rec->sdl);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(rec->sdl);
        SDL_MaximizeWindow(rec->sdl);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(rec->sdl);
        SDL_RestoreWindow(rec->sdl);
        break;
    // SW_SHOW, SW_SHOWNORMAL and every other command just show the window.
    default: SDL_ShowWindow(rec->sdl); break;
    }
    return wasVisible;
}

// No painting is done; only the handle is checked.
BOOL WINAPI UpdateWindow(HWND hWnd) { return IsWindow(hWnd); }

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpRect)
        return FALSE;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(rec->sdl, &x, &y);
    SDL_GetWindowSize(rec->sdl, &w, &h);
    Borders b = BordersOf(*rec);
    *lpRect = RECT{x - b.left, y - b.top, x + w + b.right, y + h + b.bottom};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpRect)
        return FALSE;
    int w = 0, h = 0;
    SDL_GetWindowSize(rec->sdl, &w, &h);
    *lpRect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec)
        return FALSE;
    Borders b = BordersOf(*rec);
    // The size given is the outer size. With those borders, 642x511 at X,Y gives a 640x480 client
    // area at X+1,Y+30.
    int cw = std::max(1, nWidth - b.left - b.right);
    int ch = std::max(1, nHeight - b.top - b.bottom);
    int oldW = 0, oldH = 0;
    SDL_GetWindowSize(rec->sdl, &oldW, &oldH);
    SDL_SetWindowPosition(rec->sdl, X + b.left, Y + b.top);
    SDL_SetWindowSize(rec->sdl, cw, ch);
    // WM_SIZE is sent at once only when the client size changed. The repaint flag is ignored.
    if (cw != oldW || ch != oldH)
        SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    return TRUE;
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec)
        return FALSE;
    rec->text = lpString ? lpString : L"";
    SDL_SetWindowTitle(rec->sdl, WideToUtf8(rec->text).c_str());
    return TRUE;
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpString || nMaxCount <= 0)
        return 0;
    // For example, a 10-character title with nMaxCount 5 copies 4 characters, adds the terminator
    // and returns 4.
    int n = std::min(static_cast<int>(rec->text.size()), nMaxCount - 1);
    std::wmemcpy(lpString, rec->text.data(), static_cast<size_t>(n));
    lpString[n] = L'\0';
    return n;
}

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    // Returning TRUE lets creation go on.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND: {
        WindowRecord* rec = FindWindowRecord(hWnd);
        if (!rec)
            return 0;
        // The low four bits of the command are masked off, as Windows reserves them.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(hWnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: SDL_MinimizeWindow(rec->sdl); break;
        case SC_MAXIMIZE: SDL_MaximizeWindow(rec->sdl); break;
        case SC_RESTORE: SDL_RestoreWindow(rec->sdl); break;
        default: break;
        }
        return 0;
    }
    default: return 0;
    }
}

BOOL WINAPI SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpString)
        return FALSE;
    // Names compare exactly, case included. Setting an existing name overwrites its value.
    for (auto& p : rec->props)
        if (p.first == lpString) {
            p.second = hData;
            return TRUE;
        }
    rec->props.emplace_back(lpString, hData);
    return TRUE;
}

HANDLE WINAPI GetPropW(HWND hWnd, LPCWSTR lpString)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpString)
        return nullptr;
    for (auto& p : rec->props)
        if (p.first == lpString)
            return p.second;
    return nullptr;
}

HANDLE WINAPI RemovePropW(HWND hWnd, LPCWSTR lpString)
{
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec || !lpString)
        return nullptr;
    // Removal returns the stored value. Properties still set go with the record when the window is
    // forgotten.
    for (auto it = rec->props.begin(); it != rec->props.end(); ++it)
        if (it->first == lpString) {
            HANDLE h = it->second;
            rec->props.erase(it);
            return h;
        }
    return nullptr;
}

// ---- the message queue ----

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    Win32State& s = State();
    if (!lpMsg)
        return FALSE;
    // Due script actions run first and SDL is pumped next, so keys pushed by the script arrive in
    // this same call.
    RunDueScript(s);
    PumpSdlEvents();

    // Posted messages first, then WM_QUIT, then keyboard and mouse input.
    auto take = [&](bool input) -> bool {
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            if (it->input != input || !MatchesFilter(it->msg, hWnd, wMsgFilterMin, wMsgFilterMax))
                continue;
            *lpMsg = it->msg;
            if (wRemoveMsg & PM_REMOVE)
                s.queue.erase(it);
            return true;
        }
        return false;
    };
    if (take(false))
        return TRUE;
    // WM_QUIT is never queued. It appears only for a thread-wide filter whose range includes it,
    // and PM_NOREMOVE leaves it pending.
    const bool quitVisible = (hWnd == nullptr || hWnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) &&
                             ((wMsgFilterMin == 0 && wMsgFilterMax == 0) ||
                              (WM_QUIT >= wMsgFilterMin && WM_QUIT <= wMsgFilterMax));
    if (s.quitPending && quitVisible) {
        *lpMsg = MSG{};
        lpMsg->message = WM_QUIT;
        lpMsg->wParam = static_cast<WPARAM>(s.quitCode);
        lpMsg->time = ClockNow();
        lpMsg->pt = s.cursorInjected ? s.injectedCursor : s.cursor;
        if (wRemoveMsg & PM_REMOVE)
            s.quitPending = false;
        return TRUE;
    }
    if (take(true))
        return TRUE;
    // Counts calls that returned nothing, and script frame times use this count. A filter that
    // matches nothing also counts.
    ++s.emptyDrains;
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    // No character messages: the game reads no text input.
    return lpMsg && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg)
{
    // Thread messages, which have a null window, are not dispatched.
    if (!lpMsg || !lpMsg->hwnd)
        return 0;
    return SendMessageW(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // The procedure is called directly and synchronously. A dead handle sets
    // ERROR_INVALID_WINDOW_HANDLE and returns 0.
    WindowRecord* rec = FindWindowRecord(hWnd);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WNDPROC proc = rec->proc;
    return proc(hWnd, Msg, wParam, lParam);
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle posts a thread message, which only a null or -1 filter returns.
    if (hWnd && !FindWindowRecord(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PostInternal(hWnd, Msg, wParam, lParam, false);
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode)
{
    Win32State& s = State();
    // A later call replaces the exit code. Only this flag is set, and PeekMessageW reads it
    // instead of a queued message.
    s.quitPending = true;
    s.quitCode = nExitCode;
}
