// A device with a small render target and the tests' own shaders, shared by
// the tests of one suite; helpers to draw through a dynamic vertex buffer and
// read pixels back (top row first).
#pragma once

#include <d3d11.h>

#include <Testing/D3D11Hooks.h>
#include <gtest/gtest.h>

#include "g_Color_PS.h"
#include "g_Color_VS.h"
#include "g_Packed_PS.h"
#include "g_Textured_PS.h"
#include "g_Textured_VS.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

// Releases and nulls the pointer, so a second call, or a suite teardown after a setup that stopped
// early and left some pointers null, does nothing.
template <class T>
void SafeRelease(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Laid out to match colorElems: position at byte 0 and colour at byte 12, a stride of 28 bytes.
struct ColorVertex {
    float x, y, z;
    float r, g, b, a;
};

// Laid out to match texElems: position at byte 0 and texture coordinates at byte 12, a stride of
// 20 bytes.
struct TexVertex {
    float x, y, z;
    float u, v;
};

using Rgba = std::array<int, 4>;

// Asks the hardware driver for feature level 11_1, then 11_0, and returns null on any failure;
// SetUpTestSuite and every SetUp check for that null.
inline ID3D11Device* CreateTestDevice(ID3D11DeviceContext** context)
{
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
    ID3D11Device* device = nullptr;
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 2, D3D11_SDK_VERSION, &device, nullptr,
                                   context);
    return SUCCEEDED(hr) ? device : nullptr;
}

// Every resource is static, so it is created once per suite and shared by all its tests; SetUp
// puts the pipeline back into a known state before each test, since one test's bindings would
// otherwise reach the next.
class D3D11Fixture : public ::testing::Test {
protected:
    // Side of the square target in pixels, so test coordinates run 0..31 and Pixel and DepthAt
    // take each row as kSize * 4 bytes.
    static constexpr UINT kSize = 32;

    static inline ID3D11Device* device = nullptr;
    static inline ID3D11DeviceContext* context = nullptr;
    static inline ID3D11Texture2D* target = nullptr;
    static inline ID3D11RenderTargetView* rtv = nullptr;
    static inline ID3D11Texture2D* depth = nullptr;
    static inline ID3D11DepthStencilView* dsv = nullptr;
    static inline ID3D11VertexShader* colorVS = nullptr;
    static inline ID3D11PixelShader* colorPS = nullptr;
    static inline ID3D11InputLayout* colorLayout = nullptr;
    static inline ID3D11VertexShader* texVS = nullptr;
    static inline ID3D11PixelShader* texPS = nullptr;
    static inline ID3D11InputLayout* texLayout = nullptr;
    static inline ID3D11Buffer* vertices = nullptr;   // dynamic, 4096 bytes
    static inline ID3D11Buffer* transform = nullptr;  // VS b0: row-major float4x4
    static inline ID3D11Buffer* tint = nullptr;       // PS b0: float4

    static void SetUpTestSuite()
    {
        device = CreateTestDevice(&context);
        ASSERT_NE(device, nullptr);
        // One mip level, one array slice, one sample; R8G8B8A8_UNORM makes each channel read back
        // as a byte 0..255.
        D3D11_TEXTURE2D_DESC td{kSize, kSize, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE, 0, 0};
        ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &target), S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(target, nullptr, &rtv), S_OK);
        // The depth texture reuses the colour description with a typeless 32-bit format, so it can
        // be viewed as D32_FLOAT for depth testing and still read back as raw floats by DepthAt.
        td.Format = DXGI_FORMAT_R32_TYPELESS;
        td.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
        ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &depth), S_OK);
        D3D11_DEPTH_STENCIL_VIEW_DESC dd{};
        dd.Format = DXGI_FORMAT_D32_FLOAT;
        dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        ASSERT_EQ(device->CreateDepthStencilView(depth, &dd, &dsv), S_OK);

        ASSERT_EQ(device->CreateVertexShader(g_Color_VS, sizeof g_Color_VS, nullptr, &colorVS), S_OK);
        ASSERT_EQ(device->CreatePixelShader(g_Color_PS, sizeof g_Color_PS, nullptr, &colorPS), S_OK);
        // COLOR starts at byte 12, right after the three position floats; the offsets must stay in
        // step with ColorVertex.
        const D3D11_INPUT_ELEMENT_DESC colorElems[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(device->CreateInputLayout(colorElems, 2, g_Color_VS, sizeof g_Color_VS, &colorLayout), S_OK);
        ASSERT_EQ(device->CreateVertexShader(g_Textured_VS, sizeof g_Textured_VS, nullptr, &texVS), S_OK);
        ASSERT_EQ(device->CreatePixelShader(g_Textured_PS, sizeof g_Textured_PS, nullptr, &texPS), S_OK);
        const D3D11_INPUT_ELEMENT_DESC texElems[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(device->CreateInputLayout(texElems, 2, g_Textured_VS, sizeof g_Textured_VS, &texLayout), S_OK);

        // The shared vertex buffer that Draw fills with WRITE_DISCARD; one draw's vertices must
        // fit its 4096 bytes, that is at most 146 ColorVertex or 204 TexVertex.
        D3D11_BUFFER_DESC bd{4096, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &vertices), S_OK);
        // 64 bytes hold one float4x4 for the transform; the tint below reuses the description at
        // 16 bytes, one float4.
        bd = {64, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &transform), S_OK);
        bd.ByteWidth = 16;
        ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &tint), S_OK);
    }

    static void TearDownTestSuite()
    {
        // Releases in the reverse order of creation, with the device last; any pointer left null
        // by a failed setup is skipped.
        for (IUnknown** p : {reinterpret_cast<IUnknown**>(&tint), reinterpret_cast<IUnknown**>(&transform),
                             reinterpret_cast<IUnknown**>(&vertices), reinterpret_cast<IUnknown**>(&texLayout),
                             reinterpret_cast<IUnknown**>(&texPS), reinterpret_cast<IUnknown**>(&texVS),
                             reinterpret_cast<IUnknown**>(&colorLayout), reinterpret_cast<IUnknown**>(&colorPS),
                             reinterpret_cast<IUnknown**>(&colorVS), reinterpret_cast<IUnknown**>(&dsv),
                             reinterpret_cast<IUnknown**>(&depth), reinterpret_cast<IUnknown**>(&rtv),
                             reinterpret_cast<IUnknown**>(&target), reinterpret_cast<IUnknown**>(&context),
                             reinterpret_cast<IUnknown**>(&device)})
            SafeRelease(*p);
    }

    void SetUp() override
    {
        // An ASSERT in SetUpTestSuite only leaves that function, so each test checks the device
        // again here and stops before touching a null context.
        ASSERT_NE(device, nullptr);
        lxtest::D3D11ResetFailures();
        // ClearState also unbinds the render target, depth view and viewport, so the bindings
        // below must follow it.
        context->ClearState();
        context->OMSetRenderTargets(1, &rtv, dsv);
        // Depth range 0..1 makes the stored depth equal to the clip-space z after the divide,
        // which the depth tests compare directly.
        const D3D11_VIEWPORT vp{0, 0, float(kSize), float(kSize), 0, 1};
        context->RSSetViewports(1, &vp);
        UseColorShaders();
        // The transform and tint buffers are shared, and tests overwrite them, so both are reset
        // to identity and opaque white.
        SetTransform(kIdentity);
        SetTint(1, 1, 1, 1);
        Clear(0, 0, 0, 0, 1.0f);
    }

    void TearDown() override { lxtest::D3D11ResetFailures(); }

    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // WRITE_DISCARD throws away the old contents, so only the first size bytes are defined
    // afterwards, and size must not exceed the buffer's width; a failing Map ends only this
    // helper, not the test.
    static void Write(ID3D11Buffer* buffer, const void* data, size_t size)
    {
        D3D11_MAPPED_SUBRESOURCE m{};
        ASSERT_EQ(context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
        std::memcpy(m.pData, data, size);
        context->Unmap(buffer, 0);
    }

    static void SetTransform(const float m[16]) { Write(transform, m, 64); }

    static void SetTint(float r, float g, float b, float a)
    {
        const float t[4] = {r, g, b, a};
        Write(tint, t, 16);
    }

    // Puts the matrix buffer on vertex slot b0 and the tint buffer on pixel slot b0: two buffers
    // under one slot number on separate stages.
    static void UseColorShaders()
    {
        context->VSSetShader(colorVS, nullptr, 0);
        context->PSSetShader(colorPS, nullptr, 0);
        context->IASetInputLayout(colorLayout);
        context->VSSetConstantBuffers(0, 1, &transform);
        context->PSSetConstantBuffers(0, 1, &tint);
    }

    // A given pixel program, such as the packed one, replaces the textured one while keeping the
    // textured vertex program and layout; constant buffers are not rebound here.
    static void UseTexturedShaders(ID3D11PixelShader* ps = nullptr)
    {
        context->VSSetShader(texVS, nullptr, 0);
        context->PSSetShader(ps ? ps : texPS, nullptr, 0);
        context->IASetInputLayout(texLayout);
    }

    // Clears colour and depth only; stencil is left as it was.
    static void Clear(float r, float g, float b, float a, float z = 1.0f)
    {
        const float c[4] = {r, g, b, a};
        context->ClearRenderTargetView(rtv, c);
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH, z, 0);
    }

    // Each call overwrites the shared vertex buffer; the stride is sizeof(V), so V must match the
    // input layout bound at the time, and an empty vector uploads nothing and draws zero vertices.
    template <class V>
    static void Draw(const std::vector<V>& v, D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST)
    {
        Write(vertices, v.data(), v.size() * sizeof(V));
        const UINT stride = sizeof(V), offset = 0;
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->IASetPrimitiveTopology(topology);
        context->Draw(static_cast<UINT>(v.size()), 0);
    }

    // A rectangle in clip space as two triangles, clockwise on screen.
    static std::vector<ColorVertex> Rect(float x0, float y0, float x1, float y1, float z, std::array<float, 4> c)
    {
        auto V = [&](float x, float y) { return ColorVertex{x, y, z, c[0], c[1], c[2], c[3]}; };
        // With clip-space +y up, top-left, top-right, bottom-left then bottom-left, top-right,
        // bottom-right; Rect(-1, -1, 0, 1, ...) covers the left half, pixel columns 0..15.
        return {V(x0, y1), V(x1, y1), V(x0, y0), V(x0, y0), V(x1, y1), V(x1, y0)};
    }

    static std::vector<ColorVertex> FullScreen(float z, std::array<float, 4> c) { return Rect(-1, -1, 1, 1, z, c); }

    // Reads the colour target unless another texture is given; a failed read is recorded as a test
    // failure and whatever bytes came back are returned.
    static std::vector<uint8_t> Pixels(ID3D11Texture2D* tex = nullptr)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(lxtest::D3D11ReadTexture(tex ? tex : target, bytes));
        return bytes;
    }

    // x, y in pixels from the top-left corner.
    static Rgba Pixel(int x, int y)
    {
        std::vector<uint8_t> p = Pixels();
        // For example, pixel (16, 16) starts at byte (16 * 32 + 16) * 4 = 2112.
        const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }

    static float DepthAt(int x, int y)
    {
        std::vector<uint8_t> p = Pixels(depth);
        float d = 0;
        // The depth texel's four bytes are copied into a float rather than cast, giving the stored
        // D32 value.
        std::memcpy(&d, &p[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4], 4);
        return d;
    }

    // Clamps each channel to 0..1, then rounds its product with 255: 0.25 becomes 63.75 and then
    // 64, 0.75 becomes 191.25 and then 191.
    static Rgba ToBytes(std::array<float, 4> c)
    {
        Rgba r;
        for (int i = 0; i < 4; ++i)
            r[i] = static_cast<int>(std::lround(std::fmin(std::fmax(c[i], 0.0f), 1.0f) * 255.0f));
        return r;
    }
};

// Each channel within one step of 8 bits.
inline ::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 1)
{
    // Stops at the first channel off by more than the tolerance and prints both colours whole.
    for (int i = 0; i < 4; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3]
                                                 << ") want (" << want[0] << ", " << want[1] << ", " << want[2] << ", "
                                                 << want[3] << ")";
    return ::testing::AssertionSuccess();
}
