// Shared by the device tests: one window per process and the device singleton
// brought up on it at 1280x720 when a test needs it ready.
#pragma once

#include <windows.h>
#include <d3d11.h>

#include <Testing/D3D11Hooks.h>

#include "LxDirect3D.h"

#include <cstdint>
#include <vector>

namespace d3dtest {

constexpr int Width = 1280;
constexpr int Height = 720;

HWND TestWindow();

// The singleton, initialised at 1280x720 (again, if a test released it).
LxDirect3D& ReadyDevice();

// Releases the device and initialises it afresh: for tests that need the
// state Init leaves (empty overflow buffer, default states bound).
LxDirect3D& FreshDevice();

// Bytes of a buffer as the GPU would read them.
std::vector<uint8_t> BufferBytes(ID3D11Buffer* buffer);

// Disarms forced failures when a test leaves, whatever happened in it.
struct FailureGuard {
    ~FailureGuard() { lxtest::D3D11ResetFailures(); }
};

} // namespace d3dtest
