// The hidden window a test process draws into: Direct3D needs a window for its
// swap chain, and nothing has to be shown. One per process; the first call
// decides its client size.
#pragma once

#include <windows.h>

namespace testsupport {

inline HWND HiddenWindow(int width, int height)
{
    static HWND hwnd = [&] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LxTestWindow";
        RegisterClassExW(&wc);
        // No WS_VISIBLE: the device draws offscreen.
        return CreateWindowExW(0, L"LxTestWindow", L"Halcyra test", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr,
                               nullptr, wc.hInstance, nullptr);
    }();
    return hwnd;
}

} // namespace testsupport
