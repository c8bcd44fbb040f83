// Creation rules, reference counting, state sharing and the failure hooks.
#include "D3D11TestSupport.h"

#include <LxD3D11Driver.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

namespace {

using Objects = D3D11Fixture;

// Reads an object's current reference count: AddRef raises it by one and Release gives back the
// new count, so the result is the count as it stood before the call, with the object left
// unchanged.
ULONG RefCount(IUnknown* p)
{
    p->AddRef();
    return p->Release();
}

TEST_F(Objects, EqualDescriptionsGiveTheSameStateObject)
{
    // Zero-initialising the description leaves every render target but the first disabled, so the
    // only field that tells two descriptions apart here is RenderTarget[0].
    D3D11_BLEND_DESC bd{};
    bd.RenderTarget[0] = {TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE,
                          D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, 0x0f};
    ID3D11BlendState *b1 = nullptr, *b2 = nullptr, *b3 = nullptr;
    // Each successful create adds a reference, even when it hands back an object that already
    // exists.
    ASSERT_EQ(device->CreateBlendState(&bd, &b1), S_OK);
    ASSERT_EQ(device->CreateBlendState(&bd, &b2), S_OK);
    EXPECT_EQ(b1, b2);
    // b1 and b2 are one object holding two references, one from each CreateBlendState call;
    // RefCount reports 2 because its AddRef and Release cancel out.
    EXPECT_EQ(RefCount(b1), 2u);
    // Changing one factor gives a different description, so the device must build a new object
    // instead of reusing b1.
    bd.RenderTarget[0].DestBlend = D3D11_BLEND_ONE;
    ASSERT_EQ(device->CreateBlendState(&bd, &b3), S_OK);
    EXPECT_NE(b1, b3);

    D3D11_DEPTH_STENCIL_DESC dd{};
    dd.DepthEnable = TRUE;
    dd.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    dd.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    ID3D11DepthStencilState *d1 = nullptr, *d2 = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState(&dd, &d1), S_OK);
    ASSERT_EQ(device->CreateDepthStencilState(&dd, &d2), S_OK);
    EXPECT_EQ(d1, d2);

    // Fields in declaration order: fill, cull, FrontCounterClockwise, DepthBias, DepthBiasClamp,
    // SlopeScaledDepthBias, DepthClipEnable, ScissorEnable, MultisampleEnable,
    // AntialiasedLineEnable.
    D3D11_RASTERIZER_DESC rd{D3D11_FILL_SOLID, D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ID3D11RasterizerState *r1 = nullptr, *r2 = nullptr;
    ASSERT_EQ(device->CreateRasterizerState(&rd, &r1), S_OK);
    ASSERT_EQ(device->CreateRasterizerState(&rd, &r2), S_OK);
    EXPECT_EQ(r1, r2);

    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                          D3D11_TEXTURE_ADDRESS_WRAP, 0, 0, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState *s1 = nullptr, *s2 = nullptr;
    ASSERT_EQ(device->CreateSamplerState(&sd, &s1), S_OK);
    ASSERT_EQ(device->CreateSamplerState(&sd, &s2), S_OK);
    EXPECT_EQ(s1, s2);

    // b1/b2, d1/d2, r1/r2 and s1/s2 are shared pairs, so releasing every pointer once balances
    // every create, and each shared object is released twice.
    for (IUnknown* p : std::initializer_list<IUnknown*>{b1, b2, b3, d1, d2, r1, r2, s1, s2})
        p->Release();
    // Once every reference is gone the description makes a fresh, working object.
    lxtest::D3D11ResetCounters();
    // The counter reads 1 only if this call builds a new sampler. A cached object kept after its
    // last Release would give 0.
    ASSERT_EQ(device->CreateSamplerState(&sd, &s1), S_OK);
    EXPECT_EQ(lxtest::D3D11GetCounters().stateObjectsCreated, 1u);
    s1->Release();
}

TEST_F(Objects, ASamplerReportsAnisotropyOnlyWhereItsFilterHasIt)
{
    // The lambda uses EXPECT_EQ instead of ASSERT_EQ because a gtest ASSERT returns void from the
    // enclosing function, which a lambda that returns a pointer cannot do.
    auto make = [&](D3D11_FILTER filter, UINT anisotropy) {
        D3D11_SAMPLER_DESC sd{filter, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                              0, anisotropy, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
        ID3D11SamplerState* s = nullptr;
        EXPECT_EQ(device->CreateSamplerState(&sd, &s), S_OK);
        return s;
    };
    using lxtest::D3D11Renderer;
    struct Case {
        const char* name;
        D3D11Renderer renderer;
        D3D11_FILTER filter;
        UINT anisotropy;
        bool anisotropic;
    };
    // The tests draw on llvmpipe, and where GL names it so, the layer knows it
    // by that name. A drirc file can have Mesa report another name
    // (force_gl_renderer); the row then has nothing to show.
    const char* reported = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, so a missing name is stored as an empty string. The find below
    // then fails and the AsReported row is skipped.
    const std::string renderer = reported ? reported : "";
    const bool namedLlvmpipe = renderer.find("llvmpipe") != std::string::npos;
    const Case cases[] = {
        {"llvmpipe, taken as GL reports it, filters trilinearly", D3D11Renderer::AsReported, D3D11_FILTER_ANISOTROPIC, 4, false},
        {"the software rasteriser filters trilinearly", D3D11Renderer::Software, D3D11_FILTER_ANISOTROPIC, 4, false},
        {"a hardware driver honours it", D3D11Renderer::Hardware, D3D11_FILTER_ANISOTROPIC, 8, true},
        {"anisotropy 1 is none", D3D11Renderer::Hardware, D3D11_FILTER_ANISOTROPIC, 1, false},
        {"a linear filter has none", D3D11Renderer::Hardware, D3D11_FILTER_MIN_MAG_MIP_LINEAR, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The AsReported row checks the layer's handling of the name GL gives, so it proves
        // something only when that name contains llvmpipe. Otherwise the row is printed as skipped
        // and left out.
        if (c.renderer == D3D11Renderer::AsReported && !namedLlvmpipe) {
            std::printf("row left out: \"%s\": GL names the renderer \"%s\", not llvmpipe\n", c.name, renderer.c_str());
            continue;
        }
        // The renderer is set before the sampler is made and set back to Software before the
        // query. A Hardware row that expects true therefore shows the answer was fixed when the
        // sampler was created, not when it is read.
        lxtest::D3D11TakeRendererAs(c.renderer);
        ID3D11SamplerState* s = make(c.filter, c.anisotropy);
        lxtest::D3D11TakeRendererAs(D3D11Renderer::Software);
        EXPECT_EQ(LxSamplerFiltersAnisotropically(s), c.anisotropic);
        SafeRelease(s);
    }
    // A null sampler is queried as well and must report false.
    EXPECT_FALSE(LxSamplerFiltersAnisotropically(nullptr));
}

TEST_F(Objects, InvalidStateDescriptionsAreRefused)
{
    D3D11_BLEND_DESC bd{};
    bd.RenderTarget[0] = {TRUE, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_COLOR, D3D11_BLEND_ZERO,
                          D3D11_BLEND_OP_ADD, 0x0f};  // colour factor on alpha
    // A non-null sentinel in the output lets the next check confirm that a refused create writes
    // nullptr over it.
    ID3D11BlendState* b = reinterpret_cast<ID3D11BlendState*>(1);
    EXPECT_EQ(device->CreateBlendState(&bd, &b), E_INVALIDARG);
    EXPECT_EQ(b, nullptr);
    // D3D11 fill modes are 2 (wireframe) and 3 (solid), so 1 is outside the enum and the
    // description must be refused.
    D3D11_RASTERIZER_DESC rd{static_cast<D3D11_FILL_MODE>(1), D3D11_CULL_NONE, FALSE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    ID3D11RasterizerState* r = nullptr;
    EXPECT_EQ(device->CreateRasterizerState(&rd, &r), E_INVALIDARG);
    // MaxAnisotropy 17 is one past the D3D11 limit of 16, so this anisotropic sampler is refused.
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                          0, 17, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState* s = nullptr;
    EXPECT_EQ(device->CreateSamplerState(&sd, &s), E_INVALIDARG);
    // A disabled stencil does not look at its (zeroed) operations.
    D3D11_DEPTH_STENCIL_DESC dd{};
    dd.DepthEnable = TRUE;
    dd.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    ID3D11DepthStencilState* d = nullptr;
    // dd.StencilEnable is still FALSE from the zero initialiser, so the zeroed stencil ops, which
    // are not valid op values, must not cause a refusal.
    EXPECT_EQ(device->CreateDepthStencilState(&dd, &d), S_OK);
    SafeRelease(d);
}

// Builds a 4x4 single-mip, single-sample, default-usage description with no CPU access. Only
// format, bind flags, array size and misc flags vary between callers.
D3D11_TEXTURE2D_DESC TexDesc(DXGI_FORMAT format, UINT bind, UINT arraySize = 1, UINT misc = 0)
{
    return {4, 4, 1, arraySize, format, {1, 0}, D3D11_USAGE_DEFAULT, bind, 0, misc};
}

// The three lists are what the layer accepts for colour, what it accepts for depth, and a sample
// of formats outside those lists.
TEST_F(Objects, OnlyTheListedFormatsAreAccepted)
{
    const DXGI_FORMAT colour[] = {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM,     DXGI_FORMAT_B8G8R8X8_UNORM,
                                  DXGI_FORMAT_R8_UNORM,       DXGI_FORMAT_R8G8_UNORM,         DXGI_FORMAT_R16G16B16A16_FLOAT,
                                  DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_R32_FLOAT,      DXGI_FORMAT_R16_UNORM};
    for (DXGI_FORMAT f : colour) {
        SCOPED_TRACE(f);
        // Each colour format must accept both shader-resource and render-target binding in one
        // texture.
        D3D11_TEXTURE2D_DESC d = TexDesc(f, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET);
        ID3D11Texture2D* t = nullptr;
        EXPECT_EQ(device->CreateTexture2D(&d, nullptr, &t), S_OK);
        SafeRelease(t);
    }
    const DXGI_FORMAT depth[] = {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT,  DXGI_FORMAT_R24G8_TYPELESS,
                                 DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM};
    for (DXGI_FORMAT f : depth) {
        SCOPED_TRACE(f);
        D3D11_TEXTURE2D_DESC d = TexDesc(f, D3D11_BIND_DEPTH_STENCIL);
        ID3D11Texture2D* t = nullptr;
        EXPECT_EQ(device->CreateTexture2D(&d, nullptr, &t), S_OK);
        SafeRelease(t);
    }
    const DXGI_FORMAT refused[] = {DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, DXGI_FORMAT_R10G10B10A2_UNORM, DXGI_FORMAT_BC1_UNORM,
                                   DXGI_FORMAT_R32G32B32_FLOAT,     DXGI_FORMAT_R16_UINT,          DXGI_FORMAT_UNKNOWN,
                                   DXGI_FORMAT_R24_UNORM_X8_TYPELESS};
    for (DXGI_FORMAT f : refused) {
        SCOPED_TRACE(f);
        D3D11_TEXTURE2D_DESC d = TexDesc(f, D3D11_BIND_SHADER_RESOURCE);
        // As with the blend state, the sentinel 1 must be replaced by nullptr when creation fails.
        ID3D11Texture2D* t = reinterpret_cast<ID3D11Texture2D*>(1);
        EXPECT_EQ(device->CreateTexture2D(&d, nullptr, &t), E_INVALIDARG);
        EXPECT_EQ(t, nullptr);
    }
    // A typed depth format cannot be read by shaders; a colour format cannot hold depth.
    D3D11_TEXTURE2D_DESC d = TexDesc(DXGI_FORMAT_D32_FLOAT, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
    ID3D11Texture2D* t = nullptr;
    EXPECT_EQ(device->CreateTexture2D(&d, nullptr, &t), E_INVALIDARG);
    d = TexDesc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_DEPTH_STENCIL);
    EXPECT_EQ(device->CreateTexture2D(&d, nullptr, &t), E_INVALIDARG);
}

TEST_F(Objects, DepthFamiliesGetTheirViewFormats)
{
    struct Case {
        // Each row gives a typeless texture format with the format a shader view must name and the
        // format a depth view must name.
        DXGI_FORMAT texture, srv, dsv;
    } cases[] = {
        {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_R32_FLOAT, DXGI_FORMAT_D32_FLOAT},
        {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT},
        {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_R16_UNORM, DXGI_FORMAT_D16_UNORM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        D3D11_TEXTURE2D_DESC d = TexDesc(c.texture, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
        ID3D11Texture2D* t = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &t), S_OK);
        D3D11_SHADER_RESOURCE_VIEW_DESC sd{};
        sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        // MostDetailedMip 0 and MipLevels UINT(-1): in D3D11, -1 means every mip from the most
        // detailed one down.
        sd.Texture2D = {0, UINT(-1)};
        D3D11_DEPTH_STENCIL_VIEW_DESC dd{};
        dd.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
        ID3D11ShaderResourceView* srv = nullptr;
        ID3D11DepthStencilView* dsv = nullptr;
        // A typeless texture needs the format named.
        EXPECT_EQ(device->CreateShaderResourceView(t, &sd, &srv), E_INVALIDARG);
        EXPECT_EQ(device->CreateDepthStencilView(t, &dd, &dsv), E_INVALIDARG);
        sd.Format = c.dsv;  // the wrong member of the family
        EXPECT_EQ(device->CreateShaderResourceView(t, &sd, &srv), E_INVALIDARG);
        sd.Format = c.srv;
        dd.Format = c.dsv;
        EXPECT_EQ(device->CreateShaderResourceView(t, &sd, &srv), S_OK);
        EXPECT_EQ(device->CreateDepthStencilView(t, &dd, &dsv), S_OK);
        ID3D11RenderTargetView* rtv = nullptr;
        // The texture has no render-target bind flag, so a render target view is refused even with
        // a null description.
        EXPECT_EQ(device->CreateRenderTargetView(t, nullptr, &rtv), E_INVALIDARG);
        // It clears and reads back as depth.
        context->ClearDepthStencilView(dsv, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 0.5f, 7);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(lxtest::D3D11ReadTexture(t, bytes));
        float z = 0;
        std::memcpy(&z, bytes.data(), 4);
        EXPECT_NEAR(z, 0.5f, 1e-4f);
        SafeRelease(srv);
        SafeRelease(dsv);
        SafeRelease(t);
    }
}

TEST_F(Objects, ArrayAndCubeViews)
{
    // A cube texture needs six slices and the TEXTURECUBE misc flag. The second texture is a plain
    // three-slice array.
    D3D11_TEXTURE2D_DESC d = TexDesc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 6,
                                     D3D11_RESOURCE_MISC_TEXTURECUBE);
    ID3D11Texture2D* cube = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &cube), S_OK);
    d = TexDesc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 3);
    ID3D11Texture2D* array = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &array), S_OK);

    D3D11_SHADER_RESOURCE_VIEW_DESC sd{};
    sd.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
    // MostDetailedMip 0, MipLevels 1.
    sd.TextureCube = {0, 1};
    ID3D11ShaderResourceView* v = nullptr;
    EXPECT_EQ(device->CreateShaderResourceView(cube, &sd, &v), S_OK);
    SafeRelease(v);
    // The same cube description on the array texture is refused because that texture lacks the
    // cube flag, although its three slices also fall short of six.
    EXPECT_EQ(device->CreateShaderResourceView(array, &sd, &v), E_INVALIDARG);  // not a cube
    sd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
    // Texture2DArray is {MostDetailedMip, MipLevels, FirstArraySlice, ArraySize}, so this view
    // covers slices 0 to 2 of the three-slice array.
    sd.Texture2DArray = {0, 1, 0, 3};
    EXPECT_EQ(device->CreateShaderResourceView(array, &sd, &v), S_OK);
    SafeRelease(v);
    // First slice 1 with size 3 would cover slices 1 to 3, but the last slice is 2.
    sd.Texture2DArray = {0, 1, 1, 3};  // past the last slice
    EXPECT_EQ(device->CreateShaderResourceView(array, &sd, &v), E_INVALIDARG);
    // A single slice at index 2, the last one, is in range.
    sd.Texture2DArray = {0, 1, 2, 1};
    EXPECT_EQ(device->CreateShaderResourceView(array, &sd, &v), S_OK);
    SafeRelease(v);

    D3D11_RENDER_TARGET_VIEW_DESC rd{};
    rd.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    rd.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
    // RTV Texture2DArray is {MipSlice, FirstArraySlice, ArraySize}, so the view targets slice 1
    // alone.
    rd.Texture2DArray = {0, 1, 1};
    ID3D11RenderTargetView* rt = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(array, &rd, &rt), S_OK);
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(rt, green);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(lxtest::D3D11ReadTexture(array, bytes, 1));
    // bytes[1] is the green channel of the first R8G8B8A8 texel, so 255 shows the clear reached
    // slice 1, and 0 on slice 0 shows it went no further.
    EXPECT_EQ(bytes[1], 255);
    ASSERT_TRUE(lxtest::D3D11ReadTexture(array, bytes, 0));
    EXPECT_EQ(bytes[1], 0);
    SafeRelease(rt);
    SafeRelease(array);
    SafeRelease(cube);
}

TEST_F(Objects, TextureDescriptionReportsTheFullMipChain)
{
    // MipLevels 0 asks for the full chain. For a 16x4 texture the largest side halves 16, 8, 4, 2,
    // 1, giving five levels, which GetDesc must report instead of 0.
    D3D11_TEXTURE2D_DESC d{16, 4, 0, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE, 0, 0};
    ID3D11Texture2D* t = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &t), S_OK);
    D3D11_TEXTURE2D_DESC got{};
    t->GetDesc(&got);
    EXPECT_EQ(got.MipLevels, 5u);
    // Six levels would need a side of at least 32, so asking for one more than the full chain is
    // refused.
    d.MipLevels = 6;
    ID3D11Texture2D* tooMany = nullptr;
    EXPECT_EQ(device->CreateTexture2D(&d, nullptr, &tooMany), E_INVALIDARG);
    SafeRelease(t);
}

TEST_F(Objects, ViewsKeepTheirResourcesAndTheContextItsBindings)
{
    // Live objects are counted first, so the last check can show that the texture and view are
    // both gone after the last reference is dropped.
    const size_t before = lxtest::D3D11LiveObjectCount(device);
    D3D11_TEXTURE2D_DESC d = TexDesc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ID3D11Texture2D* t = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, &t), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    ASSERT_EQ(device->CreateShaderResourceView(t, nullptr, &srv), S_OK);
    EXPECT_EQ(t->Release(), 1u);  // the view's reference remains
    ID3D11Resource* res = nullptr;
    srv->GetResource(&res);
    // GetResource returns the texture with a reference added, which SafeRelease then drops.
    EXPECT_EQ(res, static_cast<ID3D11Resource*>(t));
    SafeRelease(res);

    context->PSSetShaderResources(0, 1, &srv);
    EXPECT_EQ(srv->Release(), 1u);  // the context's reference remains
    ID3D11ShaderResourceView* bound = nullptr;
    context->PSGetShaderResources(0, 1, &bound);
    EXPECT_EQ(bound, srv);
    // The count is 2: one reference kept by the context binding and one added by
    // PSGetShaderResources.
    EXPECT_EQ(RefCount(bound), 2u);  // the getter added one
    SafeRelease(bound);
    ID3D11ShaderResourceView* none = nullptr;
    // Binding null to slot 0 drops the context's reference, the last one on the view. Destroying
    // the view drops its reference on the texture, so both go and the live count returns to its
    // first value.
    context->PSSetShaderResources(0, 1, &none);
    EXPECT_EQ(lxtest::D3D11LiveObjectCount(device), before);
}

TEST_F(Objects, GettersOfTheStatesAddAReference)
{
    D3D11_DEPTH_STENCIL_DESC dd{};
    dd.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    ID3D11DepthStencilState* state = nullptr;
    ASSERT_EQ(device->CreateDepthStencilState(&dd, &state), S_OK);
    // Binds the state with stencil reference 3, which OMGetDepthStencilState must return
    // unchanged.
    context->OMSetDepthStencilState(state, 3);
    ID3D11DepthStencilState* got = nullptr;
    UINT ref = 0;
    context->OMGetDepthStencilState(&got, &ref);
    EXPECT_EQ(got, state);
    EXPECT_EQ(ref, 3u);
    // The count is 3: one from creation, one from the context binding and one added by the getter.
    EXPECT_EQ(RefCount(state), 3u);
    SafeRelease(got);
    // The context still holds the state after this Release, so the getter's pointer was checked
    // while it was valid.
    state->Release();
    D3D11_VIEWPORT vp[2] = {};
    UINT n = 0;
    // With a null array, RSGetViewports only reports how many are set, here the fixture's single
    // viewport.
    context->RSGetViewports(&n, nullptr);
    EXPECT_EQ(n, 1u);
    n = 2;
    // Asking for two fills the one bound viewport. The second entry stays zeroed, as the Width
    // check expects.
    context->RSGetViewports(&n, vp);
    EXPECT_EQ(vp[0].Width, float(kSize));
    EXPECT_EQ(vp[1].Width, 0.0f);
    // No rasterizer state is bound, so RSGetState must overwrite the sentinel with nullptr.
    ID3D11RasterizerState* rs = reinterpret_cast<ID3D11RasterizerState*>(1);
    context->RSGetState(&rs);
    EXPECT_EQ(rs, nullptr);
}

TEST_F(Objects, BufferCreationRules)
{
    struct Case {
        const char* what;
        D3D11_BUFFER_DESC desc;
        HRESULT expected;
    } cases[] = {
        {"constant 96", {96, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0}, S_OK},
        {"constant 100", {100, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0}, E_INVALIDARG},
        {"constant + vertex", {96, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, E_INVALIDARG},
        {"empty", {0, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, E_INVALIDARG},
        {"staging", {144, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE, 0, 0}, S_OK},
        {"staging bound", {144, D3D11_USAGE_STAGING, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_READ, 0, 0}, E_INVALIDARG},
        {"dynamic no write", {144, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, E_INVALIDARG},
        {"default with access", {144, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0}, E_INVALIDARG},
        {"immutable no data", {144, D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ID3D11Buffer* b = nullptr;
        EXPECT_EQ(device->CreateBuffer(&c.desc, nullptr, &b), c.expected);
        // Output and result must agree: a buffer pointer on S_OK and nullptr on every refusal.
        EXPECT_EQ(b != nullptr, c.expected == S_OK);
        SafeRelease(b);
    }
}

TEST_F(Objects, MapFollowsTheUsage)
{
    D3D11_BUFFER_DESC dyn{64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    D3D11_BUFFER_DESC def{64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    D3D11_BUFFER_DESC stg{64, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer *d = nullptr, *f = nullptr, *s = nullptr;
    ASSERT_EQ(device->CreateBuffer(&dyn, nullptr, &d), S_OK);
    ASSERT_EQ(device->CreateBuffer(&def, nullptr, &f), S_OK);
    ASSERT_EQ(device->CreateBuffer(&stg, nullptr, &s), S_OK);
    D3D11_MAPPED_SUBRESOURCE m{};
    // Dynamic buffers are write-only, default buffers cannot be mapped, and staging buffers cannot
    // be mapped with discard.
    EXPECT_EQ(context->Map(d, 0, D3D11_MAP_READ, 0, &m), E_INVALIDARG);
    EXPECT_EQ(context->Map(f, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), E_INVALIDARG);
    EXPECT_EQ(context->Map(s, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), E_INVALIDARG);

    // Discard: what is written reaches the GPU at Unmap.
    ASSERT_EQ(context->Map(d, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);
    // For a buffer RowPitch is the whole byte width, 64 here.
    EXPECT_EQ(m.RowPitch, 64u);
    D3D11_MAPPED_SUBRESOURCE again{};
    // A second Map of a subresource that is still mapped is refused, and the first mapping stays
    // usable.
    EXPECT_EQ(context->Map(d, 0, D3D11_MAP_WRITE_DISCARD, 0, &again), E_INVALIDARG);  // already mapped
    std::memset(m.pData, 0x5a, 64);
    context->Unmap(d, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(lxtest::D3D11ReadBuffer(d, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0x5a));

    // Staging keeps what was written between maps.
    ASSERT_EQ(context->Map(s, 0, D3D11_MAP_READ_WRITE, 0, &m), S_OK);
    // Byte 10 is written in one map and read back in a later READ map, which shows staging memory
    // survives Unmap.
    static_cast<uint8_t*>(m.pData)[10] = 42;
    context->Unmap(s, 0);
    ASSERT_EQ(context->Map(s, 0, D3D11_MAP_READ, 0, &m), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(m.pData)[10], 42);
    context->Unmap(s, 0);

    // Default usage is written with UpdateSubresource, whole or by box.
    uint8_t whole[64];
    for (int i = 0; i < 64; ++i)
        whole[i] = static_cast<uint8_t>(i);
    context->UpdateSubresource(f, 0, nullptr, whole, 0, 0);
    const uint8_t part[4] = {200, 201, 202, 203};
    // The box is {left 8, top 0, front 0, right 12, bottom 1, back 1}. For a buffer, left and
    // right are byte offsets, so bytes 8 to 11 are replaced.
    const D3D11_BOX box{8, 0, 0, 12, 1, 1};
    context->UpdateSubresource(f, 0, &box, part, 0, 0);
    ASSERT_TRUE(lxtest::D3D11ReadBuffer(f, bytes));
    // Bytes 7 and 12 lie just outside the box and keep their values from the whole-buffer update,
    // so the partial write touched exactly four bytes.
    EXPECT_EQ(bytes[7], 7);
    EXPECT_EQ(bytes[8], 200);
    EXPECT_EQ(bytes[11], 203);
    EXPECT_EQ(bytes[12], 12);

    // Arms a one-time E_OUTOFMEMORY for the next Map.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Map, E_OUTOFMEMORY);
    // pData is set non-null beforehand so the check can see that the failed Map clears it.
    m.pData = &m;
    EXPECT_EQ(context->Map(d, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), E_OUTOFMEMORY);
    EXPECT_EQ(m.pData, nullptr);
    EXPECT_EQ(context->Map(d, 0, D3D11_MAP_WRITE_DISCARD, 0, &m), S_OK);  // one failure only
    context->Unmap(d, 0);
    SafeRelease(d);
    SafeRelease(f);
    SafeRelease(s);
}

TEST_F(Objects, InputLayoutIsMatchedBySemantic)
{
    // Order, offsets and letter case of the elements are free; every input must be fed.
    const D3D11_INPUT_ELEMENT_DESC reordered[] = {
        {"color", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 28, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"Position", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    ID3D11InputLayout* layout = nullptr;
    // The layout carries NORMAL as well, and creation still succeeds, so an element the vertex
    // program does not read is allowed.
    EXPECT_EQ(device->CreateInputLayout(reordered, 3, g_Color_VS, sizeof g_Color_VS, &layout), S_OK);
    SafeRelease(layout);
    struct Case {
        const char* what;
        D3D11_INPUT_ELEMENT_DESC second;
    } refused[] = {
        {"missing COLOR", {"TEXCOORD", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}},
        {"wrong index", {"COLOR", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}},
        {"unsupported format", {"COLOR", 0, DXGI_FORMAT_R16G16B16A16_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}},
        {"duplicate", {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Each refused case pairs a valid POSITION with a bad second element. The duplicate case
        // also leaves COLOR unfed.
        const D3D11_INPUT_ELEMENT_DESC elems[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}, c.second};
        // The sentinel is reset on each pass so every refusal must clear it again.
        layout = reinterpret_cast<ID3D11InputLayout*>(1);
        EXPECT_EQ(device->CreateInputLayout(elems, 2, g_Color_VS, sizeof g_Color_VS, &layout), E_INVALIDARG);
        EXPECT_EQ(layout, nullptr);
    }
    // The signature must be a vertex program of the build step.
    const D3D11_INPUT_ELEMENT_DESC elems[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    // Pixel-stage bytecode is refused as a signature, and so is the vertex bytecode cut short by
    // one byte.
    EXPECT_EQ(device->CreateInputLayout(elems, 2, g_Color_PS, sizeof g_Color_PS, &layout), E_INVALIDARG);
    EXPECT_EQ(device->CreateInputLayout(elems, 2, g_Color_VS, sizeof g_Color_VS - 1, &layout), E_INVALIDARG);
    EXPECT_EQ(device->CreateInputLayout(elems, 2, g_Color_VS, sizeof g_Color_VS, &layout), S_OK);
    SafeRelease(layout);
}

TEST_F(Objects, ShadersTakeOnlyTheirOwnStageOfContainer)
{
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    EXPECT_EQ(device->CreateVertexShader(g_Color_PS, sizeof g_Color_PS, nullptr, &vs), E_INVALIDARG);
    EXPECT_EQ(device->CreatePixelShader(g_Color_VS, sizeof g_Color_VS, nullptr, &ps), E_INVALIDARG);
    // The DXBC magic followed by zeros is refused, so the header is checked beyond its first four
    // bytes.
    const uint8_t junk[64] = {'D', 'X', 'B', 'C'};
    EXPECT_EQ(device->CreateVertexShader(junk, sizeof junk, nullptr, &vs), E_INVALIDARG);
    EXPECT_EQ(vs, nullptr);
    // In D3D11 a null output pointer means only validate: valid bytecode returns S_FALSE and no
    // shader is created.
    EXPECT_EQ(device->CreateVertexShader(g_Color_VS, sizeof g_Color_VS, nullptr, nullptr), S_FALSE);  // validation only
}

TEST_F(Objects, ForcedFailuresOfEachCreation)
{
    D3D11_BUFFER_DESC bd{144, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* b = nullptr;
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Buffer, E_OUTOFMEMORY, 1);  // the second call fails
    // With these arguments the first creation succeeds, the second fails and the third succeeds
    // again, so the hook fires once, on the chosen call.
    ASSERT_EQ(device->CreateBuffer(&bd, nullptr, &b), S_OK);
    SafeRelease(b);
    EXPECT_EQ(device->CreateBuffer(&bd, nullptr, &b), E_OUTOFMEMORY);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(device->CreateBuffer(&bd, nullptr, &b), S_OK);
    SafeRelease(b);

    // Called with no code or position, the hook makes the next texture creation return E_FAIL.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Texture2D);
    D3D11_TEXTURE2D_DESC td = TexDesc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ID3D11Texture2D* t = nullptr;
    EXPECT_EQ(device->CreateTexture2D(&td, nullptr, &t), E_FAIL);
    ASSERT_EQ(device->CreateTexture2D(&td, nullptr, &t), S_OK);
    lxtest::D3D11FailCall(lxtest::D3D11Fail::ShaderResourceView);
    ID3D11ShaderResourceView* srv = nullptr;
    // The view hook also fires on its next call. srv is not released after the failure.
    EXPECT_EQ(device->CreateShaderResourceView(t, nullptr, &srv), E_FAIL);
    SafeRelease(t);

    lxtest::D3D11FailCall(lxtest::D3D11Fail::VertexShader);
    ID3D11VertexShader* vs = nullptr;
    EXPECT_EQ(device->CreateVertexShader(g_Color_VS, sizeof g_Color_VS, nullptr, &vs), E_FAIL);
    // With these arguments the next two sampler creations fail with E_OUTOFMEMORY and the third
    // succeeds.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::StateObject, E_OUTOFMEMORY, 0, 2);
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                          D3D11_TEXTURE_ADDRESS_WRAP, 0, 0, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState* s = nullptr;
    EXPECT_EQ(device->CreateSamplerState(&sd, &s), E_OUTOFMEMORY);
    EXPECT_EQ(device->CreateSamplerState(&sd, &s), E_OUTOFMEMORY);
    EXPECT_EQ(device->CreateSamplerState(&sd, &s), S_OK);
    SafeRelease(s);
}

TEST(DeviceLifetime, ObjectsReleasedAfterTheDeviceReleaseNothing)
{
    ID3D11DeviceContext* ctx = nullptr;
    // This test makes its own device and context outside the fixture, so it controls the order in
    // which they are released.
    ID3D11Device* dev = CreateTestDevice(&ctx);
    ASSERT_NE(dev, nullptr);
    D3D11_BUFFER_DESC bd{96, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Buffer* b = nullptr;
    ASSERT_EQ(dev->CreateBuffer(&bd, nullptr, &b), S_OK);
    D3D11_TEXTURE2D_DESC td = TexDesc(DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET);
    ID3D11Texture2D* t = nullptr;
    ASSERT_EQ(dev->CreateTexture2D(&td, nullptr, &t), S_OK);
    ID3D11ShaderResourceView* srv = nullptr;
    ID3D11RenderTargetView* rt = nullptr;
    ASSERT_EQ(dev->CreateShaderResourceView(t, nullptr, &srv), S_OK);
    ASSERT_EQ(dev->CreateRenderTargetView(t, nullptr, &rt), S_OK);
    D3D11_SAMPLER_DESC sd{D3D11_FILTER_ANISOTROPIC, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP,
                          0, 4, D3D11_COMPARISON_ALWAYS, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    ID3D11SamplerState* s = nullptr;
    ASSERT_EQ(dev->CreateSamplerState(&sd, &s), S_OK);
    ID3D11VertexShader* vs = nullptr;
    ASSERT_EQ(dev->CreateVertexShader(g_Color_VS, sizeof g_Color_VS, nullptr, &vs), S_OK);
    // Binding gives the context references on the render target view, the sampler and the constant
    // buffer.
    ctx->OMSetRenderTargets(1, &rt, nullptr);
    ctx->PSSetSamplers(0, 1, &s);
    ctx->VSSetConstantBuffers(0, 1, &b);

    ctx->Release();
    // The device count reaching zero shows that none of the created objects keeps the device
    // alive.
    EXPECT_EQ(dev->Release(), 0u);
    // Exit-time destructors release what they held: no GL, no crash.
    ID3D11Device* owner = reinterpret_cast<ID3D11Device*>(1);
    // After the device is gone, GetDevice must write nullptr over the sentinel, and GetDesc must
    // still answer from the texture's own description.
    t->GetDevice(&owner);
    EXPECT_EQ(owner, nullptr);
    D3D11_TEXTURE2D_DESC got{};
    t->GetDesc(&got);
    EXPECT_EQ(got.Width, 4u);
    // Each Release returns 0, so the context dropped its bindings when it was released. The
    // texture reaches 0 only after the views, which held references on it, have been released
    // before it.
    for (IUnknown* p : std::initializer_list<IUnknown*>{b, srv, rt, t, s, vs})
        EXPECT_EQ(p->Release(), 0u);
}

TEST(DeviceLifetime, ContextKeepsTheDeviceAlive)
{
    ID3D11DeviceContext* ctx = nullptr;
    ID3D11Device* dev = CreateTestDevice(&ctx);
    ASSERT_NE(dev, nullptr);
    // 1 remains after this Release because the context still holds the device.
    EXPECT_EQ(dev->Release(), 1u);
    ID3D11Device* again = nullptr;
    // GetDevice returns the same device with a reference added, and the device still creates
    // objects.
    ctx->GetDevice(&again);
    ASSERT_EQ(again, dev);
    D3D11_BUFFER_DESC bd{16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    ID3D11Buffer* b = nullptr;
    EXPECT_EQ(again->CreateBuffer(&bd, nullptr, &b), S_OK);
    SafeRelease(b);
    again->Release();
    // Releasing that reference and then the context must bring everything to zero.
    EXPECT_EQ(ctx->Release(), 0u);
}

TEST(DeviceCreation, FeatureLevelsAndFlags)
{
    struct Case {
        std::vector<D3D_FEATURE_LEVEL> levels;
        HRESULT hr;
        D3D_FEATURE_LEVEL obtained;
    } cases[] = {
        {{D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3,
          D3D_FEATURE_LEVEL_9_2, D3D_FEATURE_LEVEL_9_1},
         S_OK,
         D3D_FEATURE_LEVEL_11_1},
        {{D3D_FEATURE_LEVEL_11_0}, S_OK, D3D_FEATURE_LEVEL_11_0},
        {{D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0}, DXGI_ERROR_UNSUPPORTED, D3D_FEATURE_LEVEL_9_1},
        {{static_cast<D3D_FEATURE_LEVEL>(0x1234)}, E_INVALIDARG, D3D_FEATURE_LEVEL_9_1},
    };
    for (const Case& c : cases) {
        ID3D11Device* dev = nullptr;
        ID3D11DeviceContext* ctx = nullptr;
        D3D_FEATURE_LEVEL got = D3D_FEATURE_LEVEL_9_1;
        EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_DEBUG, c.levels.data(),
                                    static_cast<UINT>(c.levels.size()), D3D11_SDK_VERSION, &dev, &got, &ctx),
                  c.hr);
        EXPECT_EQ(got, c.obtained);
        EXPECT_EQ(dev != nullptr, c.hr == S_OK);
        if (dev) {
            EXPECT_EQ(dev->GetFeatureLevel(), c.obtained);
            // The device reports back the creation flags it was given, here only the debug flag.
            EXPECT_EQ(dev->GetCreationFlags(), static_cast<UINT>(D3D11_CREATE_DEVICE_DEBUG));
        }
        SafeRelease(ctx);
        SafeRelease(dev);
    }
    ID3D11Device* dev = nullptr;
    // SDK version 6 differs from D3D11_SDK_VERSION, which is 7, so creation is refused before the
    // null level list is looked at.
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, 6, &dev, nullptr, nullptr), E_INVALIDARG);
}

TEST(DeviceCreation, ForcedFailureLeavesEveryOutputEmpty)
{
    // The device hook makes the next D3D11CreateDevice return E_FAIL.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Device, E_FAIL);
    // Both outputs start as sentinels so the checks can show that a failed creation writes nullptr
    // to each.
    ID3D11Device* dev = reinterpret_cast<ID3D11Device*>(1);
    ID3D11DeviceContext* ctx = reinterpret_cast<ID3D11DeviceContext*>(1);
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    EXPECT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &dev, nullptr, &ctx),
              E_FAIL);
    EXPECT_EQ(dev, nullptr);
    EXPECT_EQ(ctx, nullptr);
    dev = CreateTestDevice(&ctx);  // the next one works
    EXPECT_NE(dev, nullptr);
    SafeRelease(ctx);
    SafeRelease(dev);
    // This TEST has no fixture, so any failure hook still armed is cleared here before later tests
    // run.
    lxtest::D3D11ResetFailures();
}

} // namespace
