// Internal link between the Win32 layer and the Direct3D layer: a window
// handle's SDL window, kept alive while a GL context still draws into it.
#pragma once

#include <windows.h>

struct SDL_Window;

namespace lxplat {

// The SDL window behind a live handle; null for a null, unknown or destroyed handle.
SDL_Window* NativeWindowFromHwnd(HWND hwnd);

// Takes a reference to the handle's native window (null if the handle is not live).
// DestroyWindow hides the window and invalidates the handle at once; the
// native window itself is destroyed when its last reference is released.
SDL_Window* RetainNativeWindow(HWND hwnd);
void ReleaseNativeWindow(SDL_Window* window);

} // namespace lxplat
