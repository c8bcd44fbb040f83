// Direct3D 11 textures from a set of images: every level of every slice is
// handed to the device as initial data.
#include "TexIOInternal.h"

namespace
{
    // Swaps the two 8-bit UNORM colour formats for their sRGB twins and returns any other format
    // unchanged, so forcing sRGB has no effect on other formats.
    DXGI_FORMAT MakeSrgb(DXGI_FORMAT fmt)
    {
        switch (fmt)
        {
        case DXGI_FORMAT_R8G8B8A8_UNORM: return DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
        case DXGI_FORMAT_B8G8R8A8_UNORM: return DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
        default: return fmt;
        }
    }
}

namespace DirectX
{
    HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                            D3D11_USAGE usage, unsigned int bindFlags, unsigned int cpuAccessFlags,
                            unsigned int miscFlags, CREATETEX_FLAGS flags, ID3D11Resource** ppResource)
    {
        // The out pointer is cleared before any other check, so every later failure leaves it
        // null.
        if (!ppResource)
            return E_INVALIDARG;
        *ppResource = nullptr;
        if (!pDevice || !srcImages || nimages == 0 || metadata.mipLevels == 0 || metadata.arraySize == 0)
            return E_INVALIDARG;
        // Only plain 2D textures (arrays and cubes included) are built; volumes are refused.
        if (metadata.dimension != TEX_DIMENSION_TEXTURE2D || metadata.depth > 1)
            return LxTexIO::kNotSupported;
        // The mip count may not exceed the full chain for this size, as counted by CountMips.
        if (metadata.width == 0 || metadata.height == 0 || metadata.width > LxTexIO::kMaxDimension
            || metadata.height > LxTexIO::kMaxDimension || metadata.arraySize > LxTexIO::kMaxArraySize
            || metadata.mipLevels > LxTexIO::CountMips(metadata.width, metadata.height))
            return E_INVALIDARG;
        // A cube array must hold whole cubes of six faces.
        if (metadata.IsCubemap() && metadata.arraySize % 6 != 0)
            return E_INVALIDARG;
        // Images are expected slice by slice, each slice's mips in order: with arraySize 6 and
        // mipLevels 3 the 18 images put slice 2, mip 1 at index 2*3+1 = 7. Images beyond this
        // count are ignored.
        const size_t count = metadata.arraySize * metadata.mipLevels;
        if (nimages < count)
            return E_INVALIDARG;

        std::vector<D3D11_SUBRESOURCE_DATA> init(count);
        for (size_t item = 0; item < metadata.arraySize; ++item)
        {
            // Each slice starts at full size, and each mip halves it, never below 1: 5x3 gives
            // 5x3, 2x1, 1x1.
            size_t w = metadata.width, h = metadata.height;
            for (size_t mip = 0; mip < metadata.mipLevels; ++mip)
            {
                const size_t index = item * metadata.mipLevels + mip;
                const Image& img = srcImages[index];
                if (!img.pixels || img.format != metadata.format || img.width != w || img.height != h)
                    return E_INVALIDARG;
                init[index].pSysMem = img.pixels;
                init[index].SysMemPitch = static_cast<UINT>(img.rowPitch);
                init[index].SysMemSlicePitch = static_cast<UINT>(img.slicePitch);
                w = w > 1 ? w / 2 : 1;
                h = h > 1 ? h / 2 : 1;
            }
        }

        D3D11_TEXTURE2D_DESC desc = {};
        desc.Width = static_cast<UINT>(metadata.width);
        desc.Height = static_cast<UINT>(metadata.height);
        desc.MipLevels = static_cast<UINT>(metadata.mipLevels);
        desc.ArraySize = static_cast<UINT>(metadata.arraySize);
        // Forcing sRGB changes only the texture's format; the pixel bytes are passed as they are.
        desc.Format = (flags & CREATETEX_FORCE_SRGB) ? MakeSrgb(metadata.format) : metadata.format;
        desc.SampleDesc.Count = 1;
        desc.SampleDesc.Quality = 0;
        desc.Usage = usage;
        desc.BindFlags = bindFlags;
        desc.CPUAccessFlags = cpuAccessFlags;
        // The cube flag follows the metadata alone: it is added for a cube and stripped from the
        // caller's flags otherwise.
        if (metadata.IsCubemap())
            desc.MiscFlags = miscFlags | D3D11_RESOURCE_MISC_TEXTURECUBE;
        else
            desc.MiscFlags = miscFlags & ~static_cast<unsigned int>(D3D11_RESOURCE_MISC_TEXTURECUBE);

        ID3D11Texture2D* texture = nullptr;
        HRESULT hr = pDevice->CreateTexture2D(&desc, init.data(), &texture);
        if (SUCCEEDED(hr))
        {
            // A success code with no texture is turned into E_FAIL, so a caller that sees success
            // always gets a resource.
            if (!texture)
                return E_FAIL;
            *ppResource = texture;
        }
        return hr;
    }

    HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                            D3D11_USAGE usage, unsigned int bindFlags, unsigned int cpuAccessFlags,
                            unsigned int miscFlags, bool forceSRGB, ID3D11Resource** ppResource)
    {
        // The bool form maps true to CREATETEX_FORCE_SRGB and false to CREATETEX_DEFAULT.
        return CreateTextureEx(pDevice, srcImages, nimages, metadata, usage, bindFlags, cpuAccessFlags, miscFlags,
                               forceSRGB ? CREATETEX_FORCE_SRGB : CREATETEX_DEFAULT, ppResource);
    }

    HRESULT CreateTexture(ID3D11Device* pDevice, const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                          ID3D11Resource** ppResource)
    {
        // Builds an immutable-contents-free default texture: GPU usage, shader-resource binding
        // only, no CPU access, no extra flags.
        return CreateTextureEx(pDevice, srcImages, nimages, metadata, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE,
                               0, 0, CREATETEX_DEFAULT, ppResource);
    }
}
