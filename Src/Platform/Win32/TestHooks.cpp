// The Win32 layer's test hooks (Testing/Win32Hooks.h).
#include <Testing/Win32Hooks.h>

#include "Win32Internal.h"

#include <algorithm>
#include <iterator>

using namespace lxplat;

namespace lxtest {

// Codes outside 1..255 are ignored, which keeps the index inside the 256-entry table.
void SetKeyState(int vk, bool down)
{
    if (vk > 0 && vk < 256)
        State().injectedDown[vk] = down;
}

void ClearInjectedKeys()
{
    Win32State& s = State();
    std::fill(std::begin(s.injectedDown), std::end(s.injectedDown), false);
}

// Until ClearCursorOverride, the injected point replaces the real cursor in the pt of every
// message posted afterwards.
void SetCursorScreenPos(int x, int y)
{
    Win32State& s = State();
    s.cursorInjected = true;
    s.injectedCursor = POINT{x, y};
}

void ClearCursorOverride() { State().cursorInjected = false; }

// Pins focus to this handle. FollowLatestWindowFocus follows the newest live window instead, and
// ClearFocusOverride returns to SDL's own focus.
void SetFocusWindow(HWND hwnd)
{
    Win32State& s = State();
    s.focusMode = FocusMode::Window;
    s.focusWindow = hwnd;
}

void FollowLatestWindowFocus() { State().focusMode = FocusMode::Latest; }

void ClearFocusOverride()
{
    Win32State& s = State();
    s.focusMode = FocusMode::Real;
    s.focusWindow = nullptr;
}

int CursorDisplayCount() { return State().cursorCount; }

// The event goes through the SDL queue, so the window procedure sees it only after the next
// PeekMessageW pumps events.
bool PostKeyEvent(HWND hwnd, int vk, bool down, bool repeat, bool alt)
{
    return PushSdlKeyEvent(hwnd, vk, down, repeat, alt);
}

bool PostCloseRequest(HWND hwnd) { return PushSdlCloseEvent(hwnd); }

// Video is started first so that the SDL queue exists. The SDL_QUIT is later translated into
// WM_CLOSE for every window.
bool PostSdlQuit()
{
    if (!EnsureVideo())
        return false;
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    ev.quit.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&ev) == 1;
}

void UseVirtualClock(uint32_t startMs) { ClockUseVirtual(startMs); }
void UseRealClock() { ClockUseReal(); }
bool IsVirtualClock() { return ClockIsVirtual(); }
void AdvanceClock(uint32_t ms) { ClockAdvance(ms); }

SleepStats GetSleepStats()
{
    SleepStats st;
    lxplat::SleepStats(st.calls, st.lastMs, st.totalMs);
    return st;
}

void ResetSleepStats() { lxplat::ResetSleepStats(); }

void FailNextWindowCreation() { State().failNextWindow = true; }
// Counts the PeekMessageW calls that returned nothing, which is the frame count that scripted "f"
// times use.
uint64_t FramesPumped() { return State().emptyDrains; }

std::vector<MessageBoxRecord> TakeMessageBoxes()
{
    std::vector<MessageBoxRecord> out;
    for (MessageBoxEntry& e : lxplat::TakeMessageBoxes())
        out.push_back({e.owner, std::move(e.text), std::move(e.caption), e.type});
    return out;
}

void CaptureDebugOutput(bool on) { SetDebugCapture(on); }
std::string TakeDebugOutput() { return TakeDebugText(); }

// Clears what the environment could have set before reading it again, so removed variables stop
// having any effect.
void ReloadTestEnvironment()
{
    Win32State& s = State();
    s.failNextWindow = false;
    s.headlessDialogs = false;
    ClockUseReal();
    LoadTestEnvironment(s);
}

// Handles are copied first because DestroyWindow removes each window from s.windows, which the
// loop would otherwise still be walking.
void ResetWin32()
{
    Win32State& s = State();
    std::vector<HWND> live;
    for (auto& [hwnd, rec] : s.windows)
        live.push_back(hwnd);
    for (HWND h : live)
        DestroyWindow(h);
    s.classes.clear();
    s.queue.clear();
    s.quitPending = false;
    s.quitCode = 0;
    // Pumping and then flushing discards SDL events still pending, so none of them become messages
    // after the reset.
    if (s.videoReady) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
    std::fill(std::begin(s.injectedDown), std::end(s.injectedDown), false);
    s.cursorInjected = false;
    s.sdlFocus = nullptr;
    s.focusMode = FocusMode::Real;
    s.focusWindow = nullptr;
    s.cursorCount = 0;
    if (s.videoReady)
        SDL_ShowCursor(SDL_ENABLE);
    s.failNextWindow = false;
    s.script.clear();
    s.messageBoxes.clear();
    SetDebugCapture(false);
    ClockUseReal();
    lxplat::ResetSleepStats();
}

} // namespace lxtest
