// The device singleton on a small hidden window, for tests that load
// textures and models. One window per test process.
#pragma once

#include <windows.h>
#include <d3d11.h>

#include <Testing/D3D11Hooks.h>

#include "LxDirect3D.h"

#include "Support/HiddenWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace texdevice
{
    constexpr int Width = 64;
    constexpr int Height = 64;

    inline HWND Window()
    {
        return testsupport::HiddenWindow(Width, Height);
    }

    inline LxDirect3D& Ready()
    {
        LxDirect3D& d3d = LxDirect3D::GetInstance();
        if (!d3d.GetDevice())
        {
            std::string error;
            EXPECT_TRUE(d3d.Init(Window(), Width, Height, false, error)) << error;
        }
        return d3d;
    }

    // The texture behind a view, with a reference of its own released on return:
    // the view keeps it alive.
    inline ID3D11Texture2D* TextureOf(ID3D11View* view)
    {
        if (!view)
            return nullptr;
        ID3D11Resource* res = nullptr;
        view->GetResource(&res);
        ID3D11Texture2D* tex = nullptr;
        if (res)
        {
            res->QueryInterface(__uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&tex));
            res->Release();
        }
        if (tex)
            tex->Release();
        return tex;
    }

    // Mip 0 of one slice as RGBA8, top row first.
    inline std::vector<uint8_t> Texels(ID3D11View* view, UINT slice = 0)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(lxtest::D3D11ReadTexture(TextureOf(view), bytes, slice));
        return bytes;
    }

    struct FailureGuard
    {
        ~FailureGuard() { lxtest::D3D11ResetFailures(); }
    };
}
