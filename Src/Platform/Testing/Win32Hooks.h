// Test hooks of the Win32 layer (implemented in Src/Platform/Win32). Production
// code never calls these.
//
// Injected input: keys and buttons set here read as down through GetAsyncKeyState,
// together with the real ones, but only while a window of the program has focus
// (as every key does). Headless (SDL_VIDEODRIVER=offscreen) no window ever gets
// focus on its own: give it with SetFocusWindow or FollowLatestWindowFocus.
//
// The real executable can be driven the same way through environment variables,
// read when the platform layer is first used:
//   HALCYRA_TEST_VIRTUAL_CLOCK=1       timeGetTime runs on a virtual clock that only
//                                      Sleep advances (at once); it starts at
//   HALCYRA_TEST_CLOCK_START=N         N milliseconds (default 0).
//   HALCYRA_TEST_FAIL_WINDOW=1         the first CreateWindowExW fails.
//   HALCYRA_TEST_ESC_AFTER_MS=N        Esc is pressed once N ms have passed on timeGetTime.
//   HALCYRA_TEST_ESC_AFTER_FRAMES=N    Esc is pressed after N frames.
//   HALCYRA_TEST_INPUT=<script>        timed input, items separated by ';':
//        <when>:down:<key>   <when>:up:<key>   key or button held / released (injected state)
//        <when>:key:<key>    a key press and release sent as SDL keyboard events
//        <when>:close        a close request (the window's close box)
//        <when>:cursor:X,Y   the cursor's screen position (SetCursorPos then moves it)
//        <when>:focus:on|off the program's newest window has focus / nothing has
//        <when>:advance:N    the virtual clock jumps N milliseconds (a long wait in a moment)
//      <when> is N milliseconds on timeGetTime since start-up, or fN after N frames.
//      A frame is one drain of the message queue (PeekMessageW finding it empty).
//      <key> is a letter, a digit, ESC, SPACE, RETURN, LBUTTON, RBUTTON, MBUTTON,
//      SHIFT, CTRL, ALT, LEFT, RIGHT, UP, DOWN, F4 or a code such as 0x41.
//      Example: HALCYRA_TEST_INPUT="f60:down:LBUTTON;f62:up:LBUTTON;f300:key:ESC"
// Any of these makes the newest window count as focused and sends message boxes
// to stderr instead of showing them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lxtest {

// ---- input ----
void SetKeyState(int vk, bool down);
void ClearInjectedKeys();
void SetCursorScreenPos(int x, int y); // GetCursorPos reports it; SetCursorPos moves it
void ClearCursorOverride();
void SetFocusWindow(HWND hwnd);        // GetActiveWindow gives hwnd while it lives; null: no focus
void FollowLatestWindowFocus();        // the newest live window has focus
void ClearFocusOverride();             // back to the focus the desktop gives
int CursorDisplayCount();              // ShowCursor's counter

// Events put into the SDL queue, to be turned into messages by PeekMessageW.
bool PostKeyEvent(HWND hwnd, int vk, bool down, bool repeat = false, bool alt = false);
bool PostCloseRequest(HWND hwnd); // the close box
bool PostSdlQuit();               // an interrupt (Ctrl+C) or the session ending

// ---- clock ----
void UseVirtualClock(uint32_t startMs);
void UseRealClock();
bool IsVirtualClock();
void AdvanceClock(uint32_t ms); // time spent working, on the virtual clock

struct SleepStats {
    uint64_t calls = 0;
    uint32_t lastMs = 0;
    uint64_t totalMs = 0;
};
SleepStats GetSleepStats();
void ResetSleepStats();

// ---- windows ----
void FailNextWindowCreation();
uint64_t FramesPumped(); // times PeekMessageW found the queue empty

// ---- text ----
struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;    // UTF-8
    std::string caption; // UTF-8
    UINT type = 0;
};
std::vector<MessageBoxRecord> TakeMessageBoxes(); // every box since the last call
void CaptureDebugOutput(bool on);                 // OutputDebugString text is kept, not printed
std::string TakeDebugOutput();                    // UTF-8

// ---- whole layer ----
void ReloadTestEnvironment(); // reads the HALCYRA_TEST_* variables again
// Destroys every window, unregisters every class, empties the queue and forgets
// injected state and overrides; the clock goes back to real time.
void ResetWin32();

} // namespace lxtest
