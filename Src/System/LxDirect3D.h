// The one graphics device: Direct3D 11 device and immediate context, the
// window's swap chain, the back and depth buffers bound as render target, the
// default states, a 1x1 white texture and the dynamic vertex buffers behind
// DrawVertices.
#pragma once

#include <windows.h>
#include <d3d11.h>
#include <dxgi.h>

#include <memory>
#include <string>

#include "LxBuffer.h"
#include "LxTexture.h"

class LxDirect3D
{
public:
    static constexpr int DynamicBufferCount = 10;
    static constexpr UINT SmallestDynamicBufferSize = 80;

    static LxDirect3D& GetInstance();

    // False with a message in errorText (CP932) when the device, swap chain,
    // back buffer or depth buffer cannot be made; the object is empty then.
    bool Init(HWND hWnd, int width, int height, bool isDebug, std::string& errorText);

    // Frees everything Init made; harmless on an empty object.
    void Release();

    ID3D11Device* GetDevice() const { return m_device; }
    ID3D11DeviceContext* GetDeviceContext() const { return m_context; }
    IDXGISwapChain* GetSwapChain() const { return m_swapChain; }
    std::shared_ptr<LxTexture> GetBackBuffer() const { return m_backBuffer; }
    std::shared_ptr<LxTexture> GetZBuffer() const { return m_zBuffer; }
    std::shared_ptr<LxTexture> GetWhiteTex() const { return m_whiteTex; }

    // Factories: the caller owns the returned reference (null on failure).
    // Blend mode 0 replace, 1 alpha blending, 2 additive.
    ID3D11BlendState* CreateBlendState(int mode);
    ID3D11DepthStencilState* CreateDepthStencilState(bool depthEnable, bool depthWrite);
    // Cull and fill are D3D11_CULL_MODE and D3D11_FILL_MODE values.
    ID3D11RasterizerState* CreateRasterizerState(int cullMode, int fillMode, bool depthClip, bool scissor);
    // Filter 0 point, 1 linear, 2 anisotropic; address 0 wrap, 1 clamp.
    ID3D11SamplerState* CreateSamplerState(int filter, UINT maxAnisotropy, int addressMode, bool comparison);

    // Draws vertices from CPU memory through the dynamic vertex buffers. The
    // caller has bound its shaders and input layout.
    void DrawVertices(D3D11_PRIMITIVE_TOPOLOGY topology, UINT vertexCount, const void* vertices, UINT stride);

    const LxBuffer& GetDynamicBuffer(int index) const { return m_dynamicBuffers[index]; }
    const LxBuffer& GetOverflowBuffer() const { return m_overflowBuffer; }

    LxDirect3D(const LxDirect3D&) = delete;
    LxDirect3D& operator=(const LxDirect3D&) = delete;

private:
    LxDirect3D() = default;
    ~LxDirect3D();

    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_context = nullptr;
    IDXGIFactory1* m_factory = nullptr;
    IDXGISwapChain* m_swapChain = nullptr;
    std::shared_ptr<LxTexture> m_backBuffer;
    std::shared_ptr<LxTexture> m_zBuffer;
    LxBuffer m_dynamicBuffers[DynamicBufferCount];
    LxBuffer m_overflowBuffer;
    std::shared_ptr<LxTexture> m_whiteTex;
};
