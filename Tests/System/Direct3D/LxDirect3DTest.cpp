/*
 * Exercises the LxDirect3D singleton against a test Direct3D 11 layer whose calls can be made to
 * fail and whose maps, unmaps and draws are counted. Tests get the device through FreshDevice,
 * ReadyDevice or GetInstance followed by Init, and several call Release first so that each one
 * starts from an empty object. Init is checked for its swap chain, back and depth buffers,
 * viewport, dynamic vertex buffers of doubling size, white texture and bound default states.
 * Failures in the early steps must leave every accessor null, while later failures must still give
 * a working device. The state factories are checked for their descriptions and for sharing one
 * object per argument set, and DrawVertices for how it picks and fills a vertex buffer.
 */
#include "D3DTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

using namespace d3dtest;

namespace {

// Holds one COM interface pointer and releases it on scope exit. operator& hands out the raw slot
// so that Get and Create calls, which add a reference, can fill it. Each Ref in these tests is
// filled only once.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref() { if (p) p->Release(); }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Checks the state that Release or a failed Init must leave: every accessor null, and every
// dynamic and overflow buffer with no buffer and size zero. A partial object is caught whichever
// step it stopped at.
void ExpectEmpty(LxDirect3D& d3d)
{
    EXPECT_EQ(d3d.GetDevice(), nullptr);
    EXPECT_EQ(d3d.GetDeviceContext(), nullptr);
    EXPECT_EQ(d3d.GetSwapChain(), nullptr);
    EXPECT_EQ(d3d.GetBackBuffer(), nullptr);
    EXPECT_EQ(d3d.GetZBuffer(), nullptr);
    EXPECT_EQ(d3d.GetWhiteTex(), nullptr);
    for (int i = 0; i < LxDirect3D::DynamicBufferCount; ++i) {
        EXPECT_EQ(d3d.GetDynamicBuffer(i).GetBuffer(), nullptr);
        EXPECT_EQ(d3d.GetDynamicBuffer(i).GetSize(), 0u);
    }
    EXPECT_EQ(d3d.GetOverflowBuffer().GetBuffer(), nullptr);
    EXPECT_EQ(d3d.GetOverflowBuffer().GetSize(), 0u);
}

// Reads slot 0 of the input assembler. IAGetVertexBuffers adds a reference, which is dropped at
// once so that callers can compare pointers without owning anything.
ID3D11Buffer* BoundVertexBuffer(ID3D11DeviceContext* context, UINT* stride = nullptr)
{
    ID3D11Buffer* buffer = nullptr;
    UINT s = 0, offset = 0;
    context->IAGetVertexBuffers(0, 1, &buffer, &s, &offset);
    if (buffer)
        buffer->Release();   // the device's own buffers stay alive
    if (stride)
        *stride = s;
    return buffer;
}

} // namespace

TEST(LxDirect3DInit, Ready1280x720WithBuffersViewsViewportAndDefaults)
{
    LxDirect3D& d3d = FreshDevice();
    ASSERT_NE(d3d.GetDevice(), nullptr);
    ASSERT_NE(d3d.GetDeviceContext(), nullptr);
    ASSERT_NE(d3d.GetSwapChain(), nullptr);
    ID3D11DeviceContext* ctx = d3d.GetDeviceContext();
    // A device made without the debug flag reports no creation flags, in contrast with the next
    // test.
    EXPECT_EQ(d3d.GetDevice()->GetCreationFlags(), 0u);

    DXGI_SWAP_CHAIN_DESC scd = {};
    ASSERT_EQ(d3d.GetSwapChain()->GetDesc(&scd), S_OK);
    EXPECT_EQ(scd.BufferDesc.Width, 1280u);
    EXPECT_EQ(scd.BufferDesc.Height, 720u);
    EXPECT_EQ(scd.BufferDesc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(scd.BufferUsage, 0x30u);
    EXPECT_EQ(scd.BufferCount, 2u);
    EXPECT_EQ(scd.OutputWindow, TestWindow());
    EXPECT_EQ(scd.Windowed, TRUE);
    EXPECT_EQ(scd.Flags, static_cast<UINT>(DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH));

    auto back = d3d.GetBackBuffer();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Desc.Width, 1280u);
    EXPECT_EQ(back->Desc.Height, 720u);
    EXPECT_EQ(back->Desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_NE(back->RTV, nullptr);
    EXPECT_NE(back->SRV, nullptr);
    // The back buffer has colour views only; the depth buffer below has the opposite set.
    EXPECT_EQ(back->DSV, nullptr);

    auto z = d3d.GetZBuffer();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->Desc.Width, 1280u);
    EXPECT_EQ(z->Desc.Height, 720u);
    // The depth buffer is stored typeless so that it can be viewed as D32_FLOAT for depth and as
    // R32_FLOAT for sampling, as the two view descriptions below confirm.
    EXPECT_EQ(z->Desc.Format, DXGI_FORMAT_R32_TYPELESS);
    EXPECT_EQ(z->Desc.BindFlags, 0x48u);
    EXPECT_EQ(z->RTV, nullptr);
    ASSERT_NE(z->DSV, nullptr);
    ASSERT_NE(z->SRV, nullptr);
    D3D11_DEPTH_STENCIL_VIEW_DESC dsvd = {};
    z->DSV->GetDesc(&dsvd);
    EXPECT_EQ(dsvd.Format, DXGI_FORMAT_D32_FLOAT);
    EXPECT_EQ(dsvd.ViewDimension, D3D11_DSV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(dsvd.Flags, 0u);
    D3D11_SHADER_RESOURCE_VIEW_DESC srvd = {};
    z->SRV->GetDesc(&srvd);
    EXPECT_EQ(srvd.Format, DXGI_FORMAT_R32_FLOAT);

    // Bound as the render target.
    {
        Ref<ID3D11RenderTargetView> rtv;
        Ref<ID3D11DepthStencilView> dsv;
        ctx->OMGetRenderTargets(1, &rtv, &dsv);
        EXPECT_EQ(rtv.p, back->RTV);
        EXPECT_EQ(dsv.p, z->DSV);
    }

    UINT count = 0;
    // With a null array the call only reports how many viewports are bound; exactly one must be.
    ctx->RSGetViewports(&count, nullptr);
    ASSERT_EQ(count, 1u);
    D3D11_VIEWPORT vps[1] = {};
    ctx->RSGetViewports(&count, vps);
    EXPECT_EQ(vps[0].TopLeftX, 0.0f);
    EXPECT_EQ(vps[0].TopLeftY, 0.0f);
    EXPECT_EQ(vps[0].Width, 1280.0f);
    EXPECT_EQ(vps[0].Height, 720.0f);
    EXPECT_EQ(vps[0].MinDepth, 0.0f);
    EXPECT_EQ(vps[0].MaxDepth, 1.0f);

    // Buffer i holds 80 << i bytes, so 80, 160, 320 and so on, up to 40960 for index 9, which is
    // checked after the loop.
    for (int i = 0; i < LxDirect3D::DynamicBufferCount; ++i) {
        const LxBuffer& b = d3d.GetDynamicBuffer(i);
        ASSERT_NE(b.GetBuffer(), nullptr) << i;
        EXPECT_EQ(b.GetSize(), 80u << i);
        EXPECT_EQ(b.GetUsage(), D3D11_USAGE_DYNAMIC);
        D3D11_BUFFER_DESC bd = {};
        b.GetBuffer()->GetDesc(&bd);
        EXPECT_EQ(bd.ByteWidth, 80u << i);
        EXPECT_EQ(bd.BindFlags, static_cast<UINT>(D3D11_BIND_VERTEX_BUFFER));
        EXPECT_EQ(bd.CPUAccessFlags, static_cast<UINT>(D3D11_CPU_ACCESS_WRITE));
    }
    EXPECT_EQ(d3d.GetDynamicBuffer(9).GetSize(), 40960u);
    // A fresh device has no overflow buffer yet.
    EXPECT_EQ(d3d.GetOverflowBuffer().GetBuffer(), nullptr);
    EXPECT_EQ(d3d.GetOverflowBuffer().GetSize(), 0u);

    // White texture: one opaque white texel, shader-resource only.
    auto white = d3d.GetWhiteTex();
    ASSERT_NE(white, nullptr);
    ASSERT_NE(white->SRV, nullptr);
    EXPECT_EQ(white->RTV, nullptr);
    EXPECT_EQ(white->Desc.Width, 1u);
    EXPECT_EQ(white->Desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    {
        Ref<ID3D11Resource> res;
        white->SRV->GetResource(&res);
        std::vector<uint8_t> texel;
        ASSERT_TRUE(lxtest::D3D11ReadTexture(static_cast<ID3D11Texture2D*>(res.p), texel));
        EXPECT_EQ(texel, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    }

    // Default states: the factories' descriptions, which give the same objects.
    {
        Ref<ID3D11BlendState> bound;
        // factor starts at ones so that the zero-sum check proves OMGetBlendState wrote a zero
        // factor rather than leaving the input in place.
        FLOAT factor[4] = {1, 1, 1, 1};
        UINT mask = 0;
        ctx->OMGetBlendState(&bound, factor, &mask);
        Ref<ID3D11BlendState> mode1;
        mode1.p = d3d.CreateBlendState(1);
        // The bound state equals a fresh CreateBlendState(1) because the factory returns the same
        // object for equal arguments; mode1 drops the extra reference.
        EXPECT_EQ(bound.p, mode1.p);
        EXPECT_NE(bound.p, nullptr);
        EXPECT_EQ(factor[0] + factor[1] + factor[2] + factor[3], 0.0f);
        EXPECT_EQ(mask, 0xFFFFFFFFu);
    }
    // Slots 0 and 1 of the four stages carry the same anisotropic sampler with anisotropy 4,
    // wrapping in slot 0 and clamping in slot 1. Slot doubles as the address-mode argument.
    for (UINT slot = 0; slot < 2; ++slot) {
        Ref<ID3D11SamplerState> expected;
        expected.p = d3d.CreateSamplerState(2, 4, static_cast<int>(slot), false);
        ASSERT_TRUE(expected);
        Ref<ID3D11SamplerState> vs, ps, gs, cs;
        ctx->VSGetSamplers(slot, 1, &vs);
        ctx->PSGetSamplers(slot, 1, &ps);
        ctx->GSGetSamplers(slot, 1, &gs);
        ctx->CSGetSamplers(slot, 1, &cs);
        EXPECT_EQ(vs.p, expected.p);
        EXPECT_EQ(ps.p, expected.p);
        EXPECT_EQ(gs.p, expected.p);
        EXPECT_EQ(cs.p, expected.p);
        D3D11_SAMPLER_DESC sd = {};
        expected->GetDesc(&sd);
        EXPECT_EQ(sd.Filter, D3D11_FILTER_ANISOTROPIC);
        EXPECT_EQ(sd.MaxAnisotropy, 4u);
        EXPECT_EQ(sd.AddressU, slot == 0 ? D3D11_TEXTURE_ADDRESS_WRAP : D3D11_TEXTURE_ADDRESS_CLAMP);
        EXPECT_EQ(sd.ComparisonFunc, D3D11_COMPARISON_ALWAYS);
        EXPECT_EQ(sd.MaxLOD, FLT_MAX);
    }
    {
        Ref<ID3D11RasterizerState> bound;
        ctx->RSGetState(&bound);
        ASSERT_TRUE(bound);
        D3D11_RASTERIZER_DESC rd = {};
        bound->GetDesc(&rd);
        EXPECT_EQ(rd.CullMode, D3D11_CULL_BACK);
        EXPECT_EQ(rd.FillMode, D3D11_FILL_SOLID);
        EXPECT_EQ(rd.FrontCounterClockwise, FALSE);
        EXPECT_EQ(rd.DepthClipEnable, TRUE);
        EXPECT_EQ(rd.ScissorEnable, FALSE);
    }
    {
        Ref<ID3D11DepthStencilState> bound;
        // ref starts at 99 so that the zero check proves the bound stencil reference really is
        // zero.
        UINT ref = 99;
        ctx->OMGetDepthStencilState(&bound, &ref);
        ASSERT_TRUE(bound);
        EXPECT_EQ(ref, 0u);
        D3D11_DEPTH_STENCIL_DESC dd = {};
        bound->GetDesc(&dd);
        EXPECT_EQ(dd.DepthEnable, TRUE);
        EXPECT_EQ(dd.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
        EXPECT_EQ(dd.DepthFunc, D3D11_COMPARISON_LESS_EQUAL);
        EXPECT_EQ(dd.StencilEnable, FALSE);
    }
}

TEST(LxDirect3DInit, DebugFlagReachesTheDevice)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    std::string error;
    // Debug Init on the shared instance: the device must report exactly the debug creation flag.
    ASSERT_TRUE(d3d.Init(TestWindow(), Width, Height, true, error)) << error;
    EXPECT_EQ(d3d.GetDevice()->GetCreationFlags(), static_cast<UINT>(D3D11_CREATE_DEVICE_DEBUG));
    // A second Init replaces the first device rather than leaking it.
    ASSERT_TRUE(d3d.Init(TestWindow(), Width, Height, false, error)) << error;
    EXPECT_EQ(d3d.GetDevice()->GetCreationFlags(), 0u);
}

TEST(LxDirect3DInit, FailureOfEachEarlyStepGivesItsMessageAndLeavesNothing)
{
    struct Case {
        lxtest::D3D11Fail what;
        const char* message;
    };
    // Each early step is paired with the exact text Init must put in error when that step fails.
    const Case cases[] = {
        {lxtest::D3D11Fail::Factory, "ファクトリー作成失敗"},
        {lxtest::D3D11Fail::Device, "Direct3D11デバイス作成失敗"},
        {lxtest::D3D11Fail::SwapChain, "スワップチェイン作成失敗"},
        {lxtest::D3D11Fail::SwapChainBuffer, "バックバッファ取得失敗"},
        {lxtest::D3D11Fail::RenderTargetView, "バックバッファ作成失敗"},   // the back buffer's views
        {lxtest::D3D11Fail::DepthStencilView, "Zバッファ作成失敗"},        // the depth buffer's views
    };
    // What each failure leaves behind (buffer 0 of the swap chain, above all)
    // shows as a leak in the sanitizer build.
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    for (const Case& c : cases) {
        FailureGuard guard;
        // Release first so that every case starts empty and ExpectEmpty sees only what the failed
        // Init left.
        d3d.Release();
        lxtest::D3D11FailCall(c.what);
        // error starts non-empty so that the equality check proves Init replaces its contents
        // rather than appending to them.
        std::string error = "old";
        EXPECT_FALSE(d3d.Init(TestWindow(), Width, Height, false, error));
        EXPECT_EQ(error, c.message);
        ExpectEmpty(d3d);
    }
    // The texts are CP932 at run time.
    d3d.Release();
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Device);
    std::string error;
    EXPECT_FALSE(d3d.Init(TestWindow(), Width, Height, false, error));
    // Failures are cleared so that ReadyDevice below can build a device again.
    lxtest::D3D11ResetFailures();
    // The Device failure message is compared as raw bytes, so the check does not depend on the
    // encoding of this source file.
    EXPECT_EQ(error, "Direct3D11\x83\x66\x83\x6f\x83\x43\x83\x58\x8d\xec\x90\xac\x8e\xb8\x94\x73");

    // And the window is still good for a device.
    EXPECT_NE(ReadyDevice().GetDevice(), nullptr);
}

TEST(LxDirect3DInit, LaterFailuresStillSucceedWithWhatCouldBeMade)
{
    FailureGuard guard;
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    d3d.Release();
    // Back buffer, Z buffer, then the white texture's view; then the buffer of 640 bytes.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::ShaderResourceView, E_FAIL, 2);
    // Buffer 3 is 80 << 3 = 640 bytes. Its failure leaves it at size 0 while its neighbours 2 and
    // 4 keep 320 and 1280.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Buffer, E_FAIL, 3);
    // Failing state objects leave no rasterizer state or pixel sampler bound, as checked below,
    // yet Init still returns true.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::StateObject, E_FAIL, 0, 5);
    std::string error;
    ASSERT_TRUE(d3d.Init(TestWindow(), Width, Height, false, error));
    lxtest::D3D11ResetFailures();

    auto white = d3d.GetWhiteTex();
    ASSERT_NE(white, nullptr);
    // The failed view leaves the white texture object in place but without an SRV.
    EXPECT_EQ(white->SRV, nullptr);
    EXPECT_EQ(d3d.GetDynamicBuffer(3).GetSize(), 0u);
    EXPECT_EQ(d3d.GetDynamicBuffer(2).GetSize(), 320u);
    EXPECT_EQ(d3d.GetDynamicBuffer(4).GetSize(), 1280u);

    ID3D11DeviceContext* ctx = d3d.GetDeviceContext();
    Ref<ID3D11RasterizerState> raster;
    ctx->RSGetState(&raster);
    EXPECT_FALSE(raster);
    Ref<ID3D11SamplerState> sampler;
    ctx->PSGetSamplers(0, 1, &sampler);
    EXPECT_FALSE(sampler);

    // The missing 640-byte buffer is passed over.
    std::vector<uint8_t> data(400, 7);
    // 100 vertices of stride 4 need 400 bytes. Buffer 2 (320) is too small and buffer 3 has size
    // 0, so buffer 4 (1280) is bound.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 100, data.data(), 4);
    EXPECT_EQ(BoundVertexBuffer(ctx), d3d.GetDynamicBuffer(4).GetBuffer());

    // Leaves the shared instance empty rather than holding the partial device built here.
    d3d.Release();
}

TEST(LxDirect3DRelease, TwiceIsHarmlessAndTheWhiteTextureOutlivesItInAHolder)
{
    LxDirect3D& d3d = ReadyDevice();
    // A second owner of the white texture. After Release the device drops its share, and this copy
    // keeps the texture and its view.
    std::shared_ptr<LxTexture> materialCopy = d3d.GetWhiteTex();
    ASSERT_NE(materialCopy, nullptr);
    ASSERT_NE(materialCopy->SRV, nullptr);

    d3d.Release();
    ExpectEmpty(d3d);
    // A second Release on an already empty object must change nothing.
    d3d.Release();
    ExpectEmpty(d3d);

    EXPECT_EQ(d3d.GetWhiteTex(), nullptr);
    // A use count of 1 shows that the device kept no reference after Release.
    EXPECT_EQ(materialCopy.use_count(), 1);
    EXPECT_NE(materialCopy->SRV, nullptr);
    EXPECT_EQ(materialCopy->Desc.Width, 1u);
    EXPECT_EQ(materialCopy->Desc.Height, 1u);
    // Its last holder lets go after the device: nothing to release in GL, no crash.
    materialCopy.reset();

    // Accessors and factories on an empty device.
    EXPECT_EQ(d3d.CreateBlendState(1), nullptr);
    EXPECT_EQ(d3d.CreateDepthStencilState(true, true), nullptr);
    const uint8_t bytes[12] = {};
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 1, bytes, 12);
}

TEST(LxDirect3DFactories, BlendModes)
{
    LxDirect3D& d3d = ReadyDevice();
    struct Case {
        int mode;
        D3D11_BLEND src, dest, srcAlpha, destAlpha;
    };
    // Mode 0 copies the source, mode 1 blends by source alpha and mode 2 adds alpha-weighted
    // colour. The alpha channel uses ONE and INV_SRC_ALPHA except in mode 0.
    const Case cases[] = {
        {0, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_ONE, D3D11_BLEND_ZERO},
        {1, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA},
        {2, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA},
    };
    for (const Case& c : cases) {
        Ref<ID3D11BlendState> state;
        state.p = d3d.CreateBlendState(c.mode);
        ASSERT_TRUE(state) << c.mode;
        D3D11_BLEND_DESC desc;
        // Filling the description with 0xCD first means every checked field must come from GetDesc
        // and not from zero-initialisation.
        std::memset(&desc, 0xCD, sizeof(desc));
        state->GetDesc(&desc);
        EXPECT_EQ(desc.AlphaToCoverageEnable, FALSE);
        EXPECT_EQ(desc.IndependentBlendEnable, FALSE);
        const D3D11_RENDER_TARGET_BLEND_DESC& rt = desc.RenderTarget[0];
        EXPECT_EQ(rt.BlendEnable, TRUE);
        EXPECT_EQ(rt.SrcBlend, c.src) << c.mode;
        EXPECT_EQ(rt.DestBlend, c.dest) << c.mode;
        EXPECT_EQ(rt.BlendOp, D3D11_BLEND_OP_ADD);
        EXPECT_EQ(rt.SrcBlendAlpha, c.srcAlpha) << c.mode;
        EXPECT_EQ(rt.DestBlendAlpha, c.destAlpha) << c.mode;
        EXPECT_EQ(rt.BlendOpAlpha, D3D11_BLEND_OP_ADD);
        EXPECT_EQ(rt.RenderTargetWriteMask, 0x0F);
    }
    // Modes 3 and -1 give nullptr rather than a default state.
    EXPECT_EQ(d3d.CreateBlendState(3), nullptr);
    EXPECT_EQ(d3d.CreateBlendState(-1), nullptr);
}

TEST(LxDirect3DFactories, SamplerModes)
{
    LxDirect3D& d3d = ReadyDevice();
    struct Case {
        int filter;
        UINT anisotropy;
        int address;
        bool comparison;
        D3D11_FILTER expectFilter;
        UINT expectAnisotropy;
        D3D11_TEXTURE_ADDRESS_MODE expectAddress;
        D3D11_COMPARISON_FUNC expectComparison;
    };
    // Filter 0 is point and filter 1 is linear, and filter 5 reads back as point. With comparison
    // true, every case gets the comparison linear filter and LESS_EQUAL whatever filter was asked
    // for. Anisotropy reads back unchanged only for filter 2; the 16 asked for filters 0, 1 and 5
    // comes back as 0.
    const Case cases[] = {
        {0, 16, 0, false, D3D11_FILTER_MIN_MAG_MIP_POINT, 0, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_COMPARISON_ALWAYS},
        {1, 16, 1, false, D3D11_FILTER_MIN_MAG_MIP_LINEAR, 0, D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_COMPARISON_ALWAYS},
        {5, 16, 0, false, D3D11_FILTER_MIN_MAG_MIP_POINT, 0, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_COMPARISON_ALWAYS},
        {2, 8, 1, true, D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR, 8, D3D11_TEXTURE_ADDRESS_CLAMP,
         D3D11_COMPARISON_LESS_EQUAL},
        {0, 0, 0, true, D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR, 0, D3D11_TEXTURE_ADDRESS_WRAP,
         D3D11_COMPARISON_LESS_EQUAL},
    };
    for (const Case& c : cases) {
        Ref<ID3D11SamplerState> state;
        state.p = d3d.CreateSamplerState(c.filter, c.anisotropy, c.address, c.comparison);
        ASSERT_TRUE(state) << c.filter;
        D3D11_SAMPLER_DESC d = {};
        state->GetDesc(&d);
        EXPECT_EQ(d.Filter, c.expectFilter) << c.filter;
        EXPECT_EQ(d.MaxAnisotropy, c.expectAnisotropy) << c.filter;
        EXPECT_EQ(d.AddressU, c.expectAddress);
        EXPECT_EQ(d.AddressV, c.expectAddress);
        EXPECT_EQ(d.AddressW, c.expectAddress);
        EXPECT_EQ(d.ComparisonFunc, c.expectComparison);
        EXPECT_EQ(d.MipLODBias, 0.0f);
        EXPECT_EQ(d.BorderColor[0] + d.BorderColor[1] + d.BorderColor[2] + d.BorderColor[3], 0.0f);
        EXPECT_EQ(d.MinLOD, 0.0f);
        EXPECT_EQ(d.MaxLOD, FLT_MAX);
    }
    // Address modes 2 and -1 make the factory return nullptr; only 0 (wrap) and 1 (clamp) give a
    // state here.
    EXPECT_EQ(d3d.CreateSamplerState(2, 8, 2, true), nullptr);
    EXPECT_EQ(d3d.CreateSamplerState(0, 0, -1, false), nullptr);
}

TEST(LxDirect3DFactories, DepthAndRasterizerStates)
{
    LxDirect3D& d3d = ReadyDevice();
    // All four combinations of depth enable and depth write.
    const bool flags[][2] = {{false, true}, {true, false}, {false, false}, {true, true}};
    for (const auto& f : flags) {
        Ref<ID3D11DepthStencilState> state;
        state.p = d3d.CreateDepthStencilState(f[0], f[1]);
        ASSERT_TRUE(state);
        D3D11_DEPTH_STENCIL_DESC d;
        std::memset(&d, 0xCD, sizeof(d));
        state->GetDesc(&d);
        EXPECT_EQ(d.DepthEnable, f[0] ? TRUE : FALSE);
        // A false write flag gives a zero write mask even when depth testing stays on.
        EXPECT_EQ(d.DepthWriteMask, f[1] ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO);
        EXPECT_EQ(d.DepthFunc, D3D11_COMPARISON_LESS_EQUAL);
        EXPECT_EQ(d.StencilEnable, FALSE);
        EXPECT_EQ(d.StencilReadMask, 0);
        EXPECT_EQ(d.StencilWriteMask, 0);
        EXPECT_EQ(static_cast<int>(d.FrontFace.StencilFunc), 0);
        EXPECT_EQ(static_cast<int>(d.BackFace.StencilPassOp), 0);
    }

    struct RCase {
        int cull, fill;
        bool clip, scissor;
    };
    // Cull and fill are passed as raw D3D11 enum values and must come back unchanged, together
    // with the clip and scissor flags.
    const RCase rcases[] = {
        {D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false},
        {D3D11_CULL_FRONT, D3D11_FILL_WIREFRAME, false, true},
        {D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false},
    };
    for (const RCase& c : rcases) {
        Ref<ID3D11RasterizerState> state;
        state.p = d3d.CreateRasterizerState(c.cull, c.fill, c.clip, c.scissor);
        ASSERT_TRUE(state);
        D3D11_RASTERIZER_DESC d;
        std::memset(&d, 0xCD, sizeof(d));
        state->GetDesc(&d);
        EXPECT_EQ(static_cast<int>(d.CullMode), c.cull);
        EXPECT_EQ(static_cast<int>(d.FillMode), c.fill);
        EXPECT_EQ(d.FrontCounterClockwise, FALSE);
        EXPECT_EQ(d.DepthBias, 0);
        EXPECT_EQ(d.DepthBiasClamp, 0.0f);
        EXPECT_EQ(d.SlopeScaledDepthBias, 0.0f);
        EXPECT_EQ(d.DepthClipEnable, c.clip ? TRUE : FALSE);
        EXPECT_EQ(d.ScissorEnable, c.scissor ? TRUE : FALSE);
        EXPECT_EQ(d.MultisampleEnable, FALSE);
        EXPECT_EQ(d.AntialiasedLineEnable, FALSE);
    }
}

TEST(LxDirect3DFactories, EqualArgumentsGiveOneSharedObjectOwnedByEachCaller)
{
    LxDirect3D& d3d = ReadyDevice();
    ID3D11BlendState* a = d3d.CreateBlendState(2);
    ID3D11BlendState* b = d3d.CreateBlendState(2);
    ASSERT_NE(a, nullptr);
    // Equal arguments return the same pointer, and each call adds a reference that its caller must
    // release, as done at the end.
    EXPECT_EQ(a, b);
    ID3D11DepthStencilState* d1 = d3d.CreateDepthStencilState(true, false);
    ID3D11DepthStencilState* d2 = d3d.CreateDepthStencilState(true, false);
    EXPECT_EQ(d1, d2);
    ID3D11RasterizerState* r1 = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    ID3D11RasterizerState* r2 = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    EXPECT_EQ(r1, r2);
    ID3D11SamplerState* s1 = d3d.CreateSamplerState(0, 0, 0, false);
    ID3D11SamplerState* s2 = d3d.CreateSamplerState(0, 0, 0, false);
    EXPECT_EQ(s1, s2);
    ID3D11BlendState* other = d3d.CreateBlendState(1);
    EXPECT_NE(other, a);   // a different mode, a different object
    other->Release();
    // Each caller holds a reference of its own: the first release keeps the object.
    EXPECT_GE(a->Release(), 1u);
    D3D11_BLEND_DESC desc = {};
    b->GetDesc(&desc);
    // b still reads as mode 2 (DestBlend ONE) after a is released, so the object was not freed.
    EXPECT_EQ(desc.RenderTarget[0].DestBlend, D3D11_BLEND_ONE);
    b->Release();
    d1->Release();
    d2->Release();
    r1->Release();
    r2->Release();
    s1->Release();
    s2->Release();
}

TEST(LxDirect3DDrawVertices, ChoosesTheFirstBufferStrictlyLargerThenTheGrowingOverflowBuffer)
{
    LxDirect3D& d3d = FreshDevice();
    ID3D11DeviceContext* ctx = d3d.GetDeviceContext();
    struct Case {
        UINT bytes;
        int fixedIndex;        // -1: the overflow buffer
        UINT overflowSize;     // after the call
        bool overflowRecreated;
    };
    // Fixed buffers hold 80 << i bytes, and the first one strictly larger than the data is used.
    // So 79 bytes fit buffer 0 (80), 80 bytes need buffer 1 (160), and 20480 equals buffer 8, so
    // it goes to buffer 9 (40960). 40960 fits no fixed buffer, so the overflow buffer is made at
    // exactly that size. 50000 and 60000 remake it larger, 45000 reuses the 50000-byte one, and
    // 30000 goes back to buffer 9 while the overflow buffer keeps 60000.
    const Case cases[] = {
        {0, 0, 0, false},
        {79, 0, 0, false},
        {80, 1, 0, false},
        {20480, 9, 0, false},
        {40960, -1, 40960, true},
        {50000, -1, 50000, true},
        {45000, -1, 50000, false},
        {60000, -1, 60000, true},
        {30000, 9, 60000, false},
    };
    ID3D11Buffer* lastOverflow = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<uint8_t> data(c.bytes);
        // The pattern differs from case to case, so stale bytes left by an earlier case would fail
        // the comparison.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7 + c.bytes);
        const auto before = lxtest::D3D11GetCounters();
        // Stride 1, so that every byte count can be asked for.
        d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, c.bytes, data.data(), 1);
        const auto after = lxtest::D3D11GetCounters();
        // Exactly one map and one unmap per call, even for zero bytes.
        EXPECT_EQ(after.maps - before.maps, 1u);
        EXPECT_EQ(after.unmaps - before.unmaps, 1u);

        const LxBuffer& expected = c.fixedIndex >= 0 ? d3d.GetDynamicBuffer(c.fixedIndex) : d3d.GetOverflowBuffer();
        UINT stride = 0;
        ID3D11Buffer* bound = BoundVertexBuffer(ctx, &stride);
        ASSERT_EQ(bound, expected.GetBuffer());
        EXPECT_EQ(stride, 1u);
        EXPECT_EQ(d3d.GetOverflowBuffer().GetSize(), c.overflowSize);
        if (c.fixedIndex < 0) {
            // When the overflow buffer was not recreated, the object bound must be the one from
            // the previous overflow case.
            if (!c.overflowRecreated) {
                EXPECT_EQ(bound, lastOverflow);
            }
            lastOverflow = bound;
        }
        D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
        ctx->IAGetPrimitiveTopology(&topology);
        EXPECT_EQ(topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

        const std::vector<uint8_t> gpu = BufferBytes(bound);
        // The buffer may be larger than the data, so only its first data.size() bytes are
        // compared.
        ASSERT_GE(gpu.size(), data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), gpu.begin()));
    }
}

TEST(LxDirect3DDrawVertices, NothingIsDrawnWhenTheDataCannotReachABuffer)
{
    FailureGuard guard;
    LxDirect3D& d3d = FreshDevice();
    const std::vector<uint8_t> data(60, 1);

    // Counts draws that reached the device, whether drawn or skipped for lack of shaders, so a
    // zero proves that DrawVertices returned before drawing.
    auto drawsSince = [](const lxtest::D3D11Counters& before) {
        const auto now = lxtest::D3D11GetCounters();
        return (now.draws - before.draws) + (now.skippedDraws - before.skippedDraws);
    };

    // A draw that does get through counts (as drawn or as refused for lack of shaders).
    auto before = lxtest::D3D11GetCounters();
    // 5 vertices of stride 12 use all 60 bytes of data.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 5, data.data(), 12);
    EXPECT_EQ(drawsSince(before), 1u);

    // The map fails: stale contents are not drawn.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Map);
    before = lxtest::D3D11GetCounters();
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 5, data.data(), 12);
    EXPECT_EQ(drawsSince(before), 0u);

    // No source data.
    before = lxtest::D3D11GetCounters();
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 5, nullptr, 12);
    EXPECT_EQ(drawsSince(before), 0u);

    // The overflow buffer cannot be made: nothing drawn, it stays empty, the next call tries again.
    const std::vector<uint8_t> big(48000, 2);
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Buffer);
    before = lxtest::D3D11GetCounters();
    // 4000 * 12 = 48000 bytes exceed buffer 9 (40960), so the overflow buffer is needed, and its
    // creation is the call made to fail.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 4000, big.data(), 12);
    EXPECT_EQ(drawsSince(before), 0u);
    EXPECT_EQ(d3d.GetOverflowBuffer().GetSize(), 0u);
    // The repeated call must succeed in making the overflow buffer at 48000 bytes.
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, 4000, big.data(), 12);
    EXPECT_EQ(d3d.GetOverflowBuffer().GetSize(), 48000u);
}
