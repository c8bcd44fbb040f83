// State shared by the parts of the Win32 layer (windows, message queue, input,
// clock, scripted test input). Main thread only, except the clock.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lxplat {

struct ClassRecord {
    WNDCLASSEXW wc{};
    std::wstring name;
    std::wstring menuName;
    ATOM atom = 0;
};

struct WindowRecord {
    HWND hwnd = nullptr;
    std::wstring classKey;
    WNDPROC proc = nullptr;
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring text;
    std::vector<std::pair<std::wstring, HANDLE>> props;
    bool destroying = false;
    uint64_t serial = 0;
};

// An SDL window outlives its handle while the Direct3D layer still draws into it.
struct NativeRef {
    int refs = 0;
    bool handleAlive = true;
};

struct QueuedMessage {
    MSG msg{};
    bool input = false; // keyboard and mouse come after posted messages and WM_QUIT
};

enum class FocusMode { Real, Window, Latest };

struct ScriptAction {
    enum Kind { Down, Up, Key, Close, Cursor, FocusOn, FocusOff, Advance };
    bool inFrames = false; // when counts empty message-queue drains, else milliseconds
    uint64_t when = 0;
    Kind kind = Key;
    int vk = 0;
    int x = 0;
    int y = 0;
    uint32_t ms = 0;  // Advance: milliseconds the virtual clock jumps
    bool done = false;
};

struct MessageBoxEntry {
    HWND owner = nullptr;
    std::string text;    // UTF-8
    std::string caption; // UTF-8
    UINT type = 0;
};

struct Win32State {
    bool videoReady = false;
    bool videoFailedOnce = false;
    bool hasDisplay = false;
    bool headlessDialogs = false; // test runs never block on a dialog

    std::map<std::wstring, ClassRecord> classes; // key: lower-case class name
    ATOM nextAtom = 0xC000;

    std::map<HWND, std::unique_ptr<WindowRecord>> windows;
    std::unordered_map<Uint32, HWND> bySdlId;
    std::unordered_map<SDL_Window*, NativeRef> natives;
    uintptr_t nextHandle = 0x10010;
    uint64_t nextSerial = 1;

    std::deque<QueuedMessage> queue;
    bool quitPending = false;
    int quitCode = 0;
    uint64_t emptyDrains = 0;

    bool keyDown[256] = {};
    bool injectedDown[256] = {};
    POINT cursor{0, 0};
    bool cursorInjected = false;
    POINT injectedCursor{0, 0};
    HWND sdlFocus = nullptr;
    FocusMode focusMode = FocusMode::Real;
    HWND focusWindow = nullptr;
    int cursorCount = 0;

    bool failNextWindow = false;

    std::vector<ScriptAction> script;
    uint32_t scriptStart = 0;
    uint64_t scriptStartDrains = 0;

    std::vector<MessageBoxEntry> messageBoxes;
};

// The one state, built on first use (which also reads the test environment).
Win32State& State();
bool EnsureVideo();

WindowRecord* FindWindowRecord(HWND hwnd);
HWND LatestLiveWindow();
HWND FocusedWindow();

void PostInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool input);
void TranslateSdlEvent(const SDL_Event& ev);
bool PushSdlKeyEvent(HWND hwnd, int vk, bool down, bool repeat, bool alt);
bool PushSdlCloseEvent(HWND hwnd);

// Virtual keys <-> SDL keys.
int VkFromKeysym(const SDL_Keysym& key);
SDL_Scancode ScancodeFromVk(int vk);

// Clock (Time.cpp).
uint32_t ClockNow();
void ClockUseVirtual(uint32_t startMs);
void ClockUseReal();
bool ClockIsVirtual();
void ClockAdvance(uint32_t ms);

// Message boxes shown and debugger output (Text.cpp).
std::vector<MessageBoxEntry> TakeMessageBoxes();
void SetDebugCapture(bool on);
std::string TakeDebugText();

// Sleep statistics (Time.cpp).
void SleepStats(uint64_t& calls, uint32_t& lastMs, uint64_t& totalMs);
void ResetSleepStats();

// Scripted test input (TestEnvironment.cpp).
void LoadTestEnvironment(Win32State& s);
void RunDueScript(Win32State& s);
int VkFromName(const std::string& name);

} // namespace lxplat
