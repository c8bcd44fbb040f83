#include "D3DTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace d3dtest {

HWND TestWindow()
{
    static HWND hwnd = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"D3DTestWindow";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, L"D3DTestWindow", L"D3D test", WS_OVERLAPPEDWINDOW, 0, 0, Width, Height,
                               nullptr, nullptr, wc.hInstance, nullptr);
    }();
    return hwnd;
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
