/*
 * Tests LxTexture and LxCreateTextureViews on the shared device: which views are made for which
 * bind flags and formats, how a wrapped texture is owned, and what failures leave behind. Live
 * counts the device's live objects, so comparing it before and after a test shows that Create and
 * Release leave nothing behind. Failure cases use the same injectable failure calls as the device
 * tests and expect an object with no views that keeps its last good description.
 */
#include "D3DTestSupport.h"

#include <gtest/gtest.h>

using namespace d3dtest;

namespace {

// Builds a one-mip, single-sample, default-usage description; arraySize and misc let cases ask for
// arrays and cubes.
D3D11_TEXTURE2D_DESC Desc(UINT w, UINT h, DXGI_FORMAT format, UINT bind, UINT arraySize = 1, UINT misc = 0)
{
    D3D11_TEXTURE2D_DESC d = {};
    d.Width = w;
    d.Height = h;
    d.MipLevels = 1;
    d.ArraySize = arraySize;
    d.Format = format;
    d.SampleDesc.Count = 1;
    d.Usage = D3D11_USAGE_DEFAULT;
    d.BindFlags = bind;
    d.MiscFlags = misc;
    return d;
}

// The live-object count of the shared device, read before and after a test to show that nothing a
// texture made is left.
size_t Live()
{
    return lxtest::D3D11LiveObjectCount(LxDirect3D::GetInstance().GetDevice());
}

// An empty texture has no view of any kind and no file path, as for a new or released texture.
void ExpectNoViews(const LxTexture& t)
{
    EXPECT_EQ(t.SRV, nullptr);
    EXPECT_EQ(t.RTV, nullptr);
    EXPECT_EQ(t.DSV, nullptr);
    EXPECT_TRUE(t.FilePath.empty());
}

} // namespace

TEST(LxTexture, NewObjectIsEmptyAndReleaseOnItDoesNothing)
{
    LxTexture t;
    ExpectNoViews(t);
    EXPECT_EQ(t.Desc.Width, 0u);
    EXPECT_EQ(t.Desc.Format, DXGI_FORMAT_UNKNOWN);
    // Release on an object that never held anything, called twice, must leave it unchanged.
    t.Release();
    t.Release();
    ExpectNoViews(t);
}

TEST(LxTexture, SizeAndFormatMakeAOneLevelShaderResourceTexture)
{
    ReadyDevice();
    const uint8_t texels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // A row pitch of 8 is 2 texels of 4 bytes each; the slice pitch is 0 for a 2D texture.
    D3D11_SUBRESOURCE_DATA data = {texels, 8, 0};
    LxTexture t;
    ASSERT_TRUE(t.Create(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    EXPECT_EQ(t.Desc.Width, 2u);
    EXPECT_EQ(t.Desc.Height, 2u);
    EXPECT_EQ(t.Desc.MipLevels, 1u);
    EXPECT_EQ(t.Desc.ArraySize, 1u);
    EXPECT_EQ(t.Desc.SampleDesc.Count, 1u);
    EXPECT_EQ(t.Desc.Usage, D3D11_USAGE_DEFAULT);
    EXPECT_EQ(t.Desc.BindFlags, static_cast<UINT>(D3D11_BIND_SHADER_RESOURCE));
    EXPECT_EQ(t.Desc.CPUAccessFlags, 0u);
    ASSERT_NE(t.SRV, nullptr);
    EXPECT_EQ(t.RTV, nullptr);
    EXPECT_EQ(t.DSV, nullptr);

    ID3D11Resource* res = nullptr;
    t.SRV->GetResource(&res);
    ASSERT_NE(res, nullptr);
    std::vector<uint8_t> read;
    EXPECT_TRUE(lxtest::D3D11ReadTexture(static_cast<ID3D11Texture2D*>(res), read));
    res->Release();
    // The read-back equals the 16 source bytes, so the row pitch was honoured.
    EXPECT_EQ(read, std::vector<uint8_t>(std::begin(texels), std::end(texels)));
}

TEST(LxTexture, ViewsFollowTheBindFlags)
{
    ReadyDevice();
    struct Case {
        const char* name;
        D3D11_TEXTURE2D_DESC desc;
        bool srv, rtv, dsv;
        DXGI_FORMAT srvFormat;
        D3D11_SRV_DIMENSION srvDim;
        DXGI_FORMAT dsvFormat;
    };
    // Typeless depth formats get typed views. R32 gives an R32_FLOAT SRV and a D32_FLOAT DSV, and
    // R24G8 gives R24_UNORM_X8 and D24_UNORM_S8. R16 lacks the shader-resource bind, so it gets
    // only a D16 DSV. Three slices give array views, and six slices with the cube flag give a cube
    // SRV.
    const Case cases[] = {
        {"depth R32", Desc(8, 8, DXGI_FORMAT_R32_TYPELESS, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE),
         true, false, true, DXGI_FORMAT_R32_FLOAT, D3D11_SRV_DIMENSION_TEXTURE2D, DXGI_FORMAT_D32_FLOAT},
        {"depth R24G8", Desc(8, 8, DXGI_FORMAT_R24G8_TYPELESS, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE),
         true, false, true, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, D3D11_SRV_DIMENSION_TEXTURE2D,
         DXGI_FORMAT_D24_UNORM_S8_UINT},
        {"depth R16", Desc(8, 8, DXGI_FORMAT_R16_TYPELESS, D3D11_BIND_DEPTH_STENCIL), false, false, true,
         DXGI_FORMAT_UNKNOWN, D3D11_SRV_DIMENSION_UNKNOWN, DXGI_FORMAT_D16_UNORM},
        {"target", Desc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE),
         true, true, false, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_SRV_DIMENSION_TEXTURE2D, DXGI_FORMAT_UNKNOWN},
        {"cube", Desc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE, 6, D3D11_RESOURCE_MISC_TEXTURECUBE),
         true, false, false, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_SRV_DIMENSION_TEXTURECUBE, DXGI_FORMAT_UNKNOWN},
        {"array", Desc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 3),
         true, true, false, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_SRV_DIMENSION_TEXTURE2DARRAY, DXGI_FORMAT_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LxTexture t;
        ASSERT_TRUE(t.Create(c.desc, nullptr));
        EXPECT_EQ(t.SRV != nullptr, c.srv);
        EXPECT_EQ(t.RTV != nullptr, c.rtv);
        EXPECT_EQ(t.DSV != nullptr, c.dsv);
        EXPECT_EQ(t.Desc.Format, c.desc.Format);
        EXPECT_EQ(t.Desc.ArraySize, c.desc.ArraySize);
        if (t.SRV) {
            D3D11_SHADER_RESOURCE_VIEW_DESC v = {};
            t.SRV->GetDesc(&v);
            EXPECT_EQ(v.Format, c.srvFormat);
            EXPECT_EQ(v.ViewDimension, c.srvDim);
            if (v.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2D) {
                EXPECT_EQ(v.Texture2D.MostDetailedMip, 0u);
                EXPECT_EQ(v.Texture2D.MipLevels, 1u);
            } else if (v.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2DARRAY) {
                EXPECT_EQ(v.Texture2DArray.FirstArraySlice, 0u);
                EXPECT_EQ(v.Texture2DArray.ArraySize, 3u);
                EXPECT_EQ(v.Texture2DArray.MipLevels, 1u);
            } else if (v.ViewDimension == D3D11_SRV_DIMENSION_TEXTURECUBE) {
                EXPECT_EQ(v.TextureCube.MipLevels, 1u);
            }
        }
        if (t.RTV) {
            D3D11_RENDER_TARGET_VIEW_DESC v = {};
            t.RTV->GetDesc(&v);
            EXPECT_EQ(v.Format, c.desc.Format);
            // The RTV dimension follows ArraySize: one slice gives a plain 2D view, more slices
            // give an array view covering them all.
            if (c.desc.ArraySize == 1) {
                EXPECT_EQ(v.ViewDimension, D3D11_RTV_DIMENSION_TEXTURE2D);
            } else {
                EXPECT_EQ(v.ViewDimension, D3D11_RTV_DIMENSION_TEXTURE2DARRAY);
                EXPECT_EQ(v.Texture2DArray.ArraySize, c.desc.ArraySize);
            }
        }
        if (t.DSV) {
            D3D11_DEPTH_STENCIL_VIEW_DESC v = {};
            t.DSV->GetDesc(&v);
            EXPECT_EQ(v.Format, c.dsvFormat);
            EXPECT_EQ(v.ViewDimension, D3D11_DSV_DIMENSION_TEXTURE2D);
            EXPECT_EQ(v.Flags, 0u);
        }
    }
}

TEST(LxTexture, NoViewableBindingGivesTrueAndNothingOutlivesTheCall)
{
    ReadyDevice();
    const size_t before = Live();
    LxTexture t;
    // Bind flags of 0 ask for no views, yet Create succeeds; with no view holding the texture, the
    // live count returns to its earlier value.
    ASSERT_TRUE(t.Create(Desc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 0), nullptr));
    ExpectNoViews(t);
    EXPECT_EQ(t.Desc.Width, 4u);
    EXPECT_EQ(Live(), before);
}

TEST(LxTexture, WrappedTextureLivesThroughItsViewsUntilRelease)
{
    ReadyDevice();
    const size_t before = Live();
    ID3D11Texture2D* tex = nullptr;
    const D3D11_TEXTURE2D_DESC d = Desc(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM,
                                        D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET);
    ASSERT_EQ(LxDirect3D::GetInstance().GetDevice()->CreateTexture2D(&d, nullptr, &tex), S_OK);

    LxTexture t;
    // The views take their own references, so the texture survives the caller's release below.
    ASSERT_TRUE(t.Create(tex));
    EXPECT_NE(t.SRV, nullptr);
    EXPECT_NE(t.RTV, nullptr);
    EXPECT_EQ(t.Desc.Width, 4u);
    EXPECT_EQ(t.Desc.Height, 2u);
    tex->Release();   // the caller's own reference

    ID3D11Resource* res = nullptr;
    t.RTV->GetResource(&res);
    EXPECT_EQ(static_cast<void*>(res), static_cast<void*>(tex));
    res->Release();
    // The count stays above the start because the views keep the texture alive.
    EXPECT_GT(Live(), before);

    t.Release();
    ExpectNoViews(t);
    EXPECT_EQ(t.Desc.Width, 4u);   // the description stays
    // Release dropped the views, and with them the last references to the texture.
    EXPECT_EQ(Live(), before);

    // A null texture gives false and leaves the object empty.
    EXPECT_FALSE(t.Create(static_cast<ID3D11Texture2D*>(nullptr)));
    ExpectNoViews(t);
}

TEST(LxTexture, FailuresLeaveTheObjectEmptyAndTheLastDescription)
{
    FailureGuard guard;
    ReadyDevice();
    const size_t before = Live();
    LxTexture t;
    ASSERT_TRUE(t.Create(3, 3, DXGI_FORMAT_R8G8B8A8_UNORM, 1, nullptr));

    // Refused texture.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Texture2D);
    EXPECT_FALSE(t.Create(Desc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE), nullptr));
    ExpectNoViews(t);
    // The refused texture leaves Desc at the 3x3 of the earlier success.
    EXPECT_EQ(t.Desc.Width, 3u);

    // A view that cannot be made: the one made before it and the texture go too.
    lxtest::D3D11FailCall(lxtest::D3D11Fail::ShaderResourceView);
    EXPECT_FALSE(t.Create(Desc(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM,
                               D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET), nullptr));
    ExpectNoViews(t);
    EXPECT_EQ(t.Desc.Width, 3u);
    // Live matching the earlier count shows that the texture and every view made before the
    // failure were released.
    EXPECT_EQ(Live(), before);

    // A wrapped texture stays the caller's when its views fail.
    ID3D11Texture2D* tex = nullptr;
    const D3D11_TEXTURE2D_DESC d = Desc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_SHADER_RESOURCE);
    ASSERT_EQ(LxDirect3D::GetInstance().GetDevice()->CreateTexture2D(&d, nullptr, &tex), S_OK);
    lxtest::D3D11FailCall(lxtest::D3D11Fail::ShaderResourceView);
    // Create(tex) fails but leaves the caller's reference intact: GetDesc still works, and one
    // Release brings the live count back.
    EXPECT_FALSE(t.Create(tex));
    ExpectNoViews(t);
    D3D11_TEXTURE2D_DESC still = {};
    tex->GetDesc(&still);
    EXPECT_EQ(still.Width, 2u);
    tex->Release();
    EXPECT_EQ(Live(), before);

    // A depth target of a format outside the table gets no usable views.
    EXPECT_FALSE(t.Create(Desc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM,
                               D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE), nullptr));
    ExpectNoViews(t);
    EXPECT_EQ(Live(), before);
}

TEST(LxTexture, CreateTextureViewsMakesOnlyWhatIsAskedFor)
{
    ReadyDevice();
    ID3D11Texture2D* tex = nullptr;
    const D3D11_TEXTURE2D_DESC d = Desc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM,
                                        D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET);
    ASSERT_EQ(LxDirect3D::GetInstance().GetDevice()->CreateTexture2D(&d, nullptr, &tex), S_OK);

    // All output pointers are null, so nothing is asked for, and the call still succeeds.
    EXPECT_TRUE(LxCreateTextureViews(tex, nullptr, nullptr, nullptr));

    ID3D11ShaderResourceView* srv = nullptr;
    ID3D11DepthStencilView* dsv = nullptr;
    // An SRV and a DSV are asked for. Only the SRV is made because the texture has no depth bind,
    // and the call still returns true.
    EXPECT_TRUE(LxCreateTextureViews(tex, &srv, nullptr, &dsv));
    EXPECT_NE(srv, nullptr);
    EXPECT_EQ(dsv, nullptr);   // not bound for depth
    if (srv)
        srv->Release();
    tex->Release();

    // A null texture returns false.
    EXPECT_FALSE(LxCreateTextureViews(nullptr, &srv, nullptr, nullptr));
}
