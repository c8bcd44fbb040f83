// The program's spine: brings up the window, the device, the shaders and the
// audio, runs the frame loop until the window is gone, then releases them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "LxWindow.h"

class Application
{
public:
    static Application& GetInstance();

    // Window, Direct3D device, shader manager, audio, in that order. A failure
    // shows its message box and gives false; what was built stays until exit.
    bool Init(int width, int height);

    // Init, the title scene, the frame loop, the releases. False when
    // initialisation failed and the loop never ran.
    bool Execute();

    // One pass of the frame loop: false, with nothing else done, once the
    // message pump has found the window destroyed.
    bool RunFrame();

    // The releases after the loop: shaders, device, audio, window.
    void Shutdown();

    LxWindow& GetWindow() { return window; }
    HWND GetHWND() const { return window.GetHWND(); }
    int32_t GetMaxFrameRate() const { return maxFrameRate; }

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application() = default;
    // Destroys the window if it still exists (an Init that failed after creating it).
    ~Application();

    LxWindow window;
    int32_t maxFrameRate = 60;
};
