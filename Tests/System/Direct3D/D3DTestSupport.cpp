/*
 * Brings up the LxDirect3D singleton on the process's one hidden window for the device tests.
 * ReadyDevice initialises it only when it has no device, FreshDevice releases it first so the
 * state Init binds is current again, and BufferBytes reads a buffer back through the test hook.
 */
#include "D3DTestSupport.h"

#include "Support/HiddenWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace d3dtest {

HWND TestWindow()
{
    return testsupport::HiddenWindow(Width, Height);
}

LxDirect3D& ReadyDevice()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    if (!d3d.GetDevice()) {
        std::string error;
        const bool ok = d3d.Init(TestWindow(), Width, Height, false, error);
        EXPECT_TRUE(ok) << error;
    }
    return d3d;
}

LxDirect3D& FreshDevice()
{
    LxDirect3D::GetInstance().Release();
    return ReadyDevice();
}

std::vector<uint8_t> BufferBytes(ID3D11Buffer* buffer)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(lxtest::D3D11ReadBuffer(buffer, bytes));
    return bytes;
}

} // namespace d3dtest
