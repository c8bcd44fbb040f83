/*
 * Creates Direct3D 11 2D textures and the views their bind flags allow. Every fill path (a full
 * description, a short size-and-format form, or an existing texture) ends in LxCreateTextureViews.
 * That function reads the texture's own description and makes render-target, shader-resource and
 * depth-stencil views, in that order. The object then keeps only the views and a copy of the
 * description, dropping its own texture reference once the views exist. Typeless depth formats are
 * mapped to matching typed formats for the shader and depth views.
 */
#include "LxTexture.h"

#include "LxDirect3D.h"
#include "LxSafeRelease.h"

namespace {

// View formats of a texture bound as a depth-stencil target.
DXGI_FORMAT DepthSrvFormat(DXGI_FORMAT format)
{
    // For example, R24G8_TYPELESS is read in a shader as R24_UNORM_X8_TYPELESS. Any format not
    // listed gives DXGI_FORMAT_UNKNOWN.
    switch (format) {
    case DXGI_FORMAT_R32_TYPELESS: return DXGI_FORMAT_R32_FLOAT;
    case DXGI_FORMAT_R24G8_TYPELESS: return DXGI_FORMAT_R24_UNORM_X8_TYPELESS;
    case DXGI_FORMAT_R16_TYPELESS: return DXGI_FORMAT_R16_UNORM;
    default: return DXGI_FORMAT_UNKNOWN;
    }
}

DXGI_FORMAT DepthDsvFormat(DXGI_FORMAT format)
{
    // These are the depth-side formats for the same three typeless formats; for example,
    // R24G8_TYPELESS becomes D24_UNORM_S8_UINT.
    switch (format) {
    case DXGI_FORMAT_R32_TYPELESS: return DXGI_FORMAT_D32_FLOAT;
    case DXGI_FORMAT_R24G8_TYPELESS: return DXGI_FORMAT_D24_UNORM_S8_UINT;
    case DXGI_FORMAT_R16_TYPELESS: return DXGI_FORMAT_D16_UNORM;
    default: return DXGI_FORMAT_UNKNOWN;
    }
}

} // namespace

LxTexture::~LxTexture()
{
    Release();
}

void LxTexture::Release()
{
    // Each pointer is nulled, so Release can run again, as the destructor does after an explicit
    // call.
    LxSafeRelease(SRV);
    LxSafeRelease(RTV);
    LxSafeRelease(DSV);
    FilePath.clear();
}

bool LxTexture::Create(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initData)
{
    Release();

    ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;
    ID3D11Texture2D* texture = nullptr;
    // On failure the object has already been emptied by the Release above.
    if (FAILED(device->CreateTexture2D(&desc, initData, &texture)) || !texture)
        return false;

    if (!LxCreateTextureViews(texture, &SRV, &RTV, &DSV)) {
        // Views made before the failure are released too, so the object is empty again.
        Release();
        texture->Release();
        return false;
    }

    // The views hold their own references, so after the local one is dropped the texture stays
    // alive only through them.
    texture->GetDesc(&Desc);
    texture->Release();
    return true;
}

bool LxTexture::Create(UINT width, UINT height, DXGI_FORMAT format, UINT arraySize, const D3D11_SUBRESOURCE_DATA* initData)
{
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    // With a single level, the shader view made later sees MipLevels 1.
    desc.MipLevels = 1;
    desc.ArraySize = arraySize;
    desc.Format = format;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    desc.CPUAccessFlags = 0;
    desc.MiscFlags = 0;
    return Create(desc, initData);
}

bool LxTexture::Create(ID3D11Texture2D* texture)
{
    Release();
    if (!texture)
        return false;

    // There is no texture->Release here, because the reference belongs to the caller.
    if (!LxCreateTextureViews(texture, &SRV, &RTV, &DSV)) {
        Release();
        return false;
    }

    texture->GetDesc(&Desc);
    return true;
}

bool LxCreateTextureViews(ID3D11Texture2D* texture,
                          ID3D11ShaderResourceView** srv,
                          ID3D11RenderTargetView** rtv,
                          ID3D11DepthStencilView** dsv)
{
    if (!texture)
        return false;
    D3D11_TEXTURE2D_DESC desc = {};
    texture->GetDesc(&desc);

    ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
    if (!device)
        return false;

    // Only depth textures get the format mapping; the views of a colour texture use its format as
    // it is.
    const bool isDepth = (desc.BindFlags & D3D11_BIND_DEPTH_STENCIL) != 0;
    bool ok = true;

    if (ok && rtv && (desc.BindFlags & D3D11_BIND_RENDER_TARGET)) {
        D3D11_RENDER_TARGET_VIEW_DESC v = {};
        v.Format = desc.Format;
        // A single slice gets a plain 2D view; more than one slice gets an array view over all
        // slices, starting at slice 0.
        if (desc.ArraySize == 1) {
            v.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
            v.Texture2D.MipSlice = 0;
        } else {
            v.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2DARRAY;
            v.Texture2DArray.MipSlice = 0;
            v.Texture2DArray.FirstArraySlice = 0;
            v.Texture2DArray.ArraySize = desc.ArraySize;
        }
        ok = SUCCEEDED(device->CreateRenderTargetView(texture, &v, rtv)) && *rtv;
    }

    if (ok && srv && (desc.BindFlags & D3D11_BIND_SHADER_RESOURCE)) {
        D3D11_SHADER_RESOURCE_VIEW_DESC v = {};
        v.Format = isDepth ? DepthSrvFormat(desc.Format) : desc.Format;
        if (desc.ArraySize == 1) {
            v.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            v.Texture2D.MostDetailedMip = 0;
            // A value of -1 asks for all levels from the most detailed one down.
            v.Texture2D.MipLevels = desc.MipLevels == 0 ? static_cast<UINT>(-1) : desc.MipLevels;
        } else if (desc.MiscFlags & D3D11_RESOURCE_MISC_TEXTURECUBE) {
            v.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
            v.TextureCube.MostDetailedMip = 0;
            v.TextureCube.MipLevels = desc.MipLevels;
        } else {
            v.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
            v.Texture2DArray.MostDetailedMip = 0;
            v.Texture2DArray.MipLevels = desc.MipLevels;
            v.Texture2DArray.FirstArraySlice = 0;
            v.Texture2DArray.ArraySize = desc.ArraySize;
        }
        // Each step runs only while ok is true, so the first view that fails skips the ones after
        // it.
        ok = SUCCEEDED(device->CreateShaderResourceView(texture, &v, srv)) && *srv;
    }

    if (ok && dsv && (desc.BindFlags & D3D11_BIND_DEPTH_STENCIL)) {
        D3D11_DEPTH_STENCIL_VIEW_DESC v = {};
        v.Format = DepthDsvFormat(desc.Format);
        v.Flags = 0;
        if (desc.ArraySize == 1) {
            v.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
            v.Texture2D.MipSlice = 0;
        } else {
            v.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DARRAY;
            v.Texture2DArray.MipSlice = 0;
            v.Texture2DArray.FirstArraySlice = 0;
            v.Texture2DArray.ArraySize = desc.ArraySize;
        }
        ok = SUCCEEDED(device->CreateDepthStencilView(texture, &v, dsv)) && *dsv;
    }

    return ok;
}
