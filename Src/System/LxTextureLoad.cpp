// Texture files: LxLoadTextureFile and LxTexture::Load.
#include "LxTextureLoad.h"

#include "LxDirect3D.h"
#include "LxTexture.h"
#include "LxWindow.h"

#include <DirectXTex.h>

bool LxReadTextureFile(const std::string& path, DirectX::ScratchImage& image)
{
    // 932 is the code page of the CP932 paths the header describes.
    const std::wstring wpath = LxToWideString(path, 932);

    DirectX::TexMetadata metadata;
    // All frames of a multi-frame image are kept as array slices. Each later reader runs only
    // after the previous one has failed, so a DDS file is taken by the second reader.
    HRESULT hr = DirectX::LoadFromWICFile(wpath.c_str(), DirectX::WIC_FLAGS_ALL_FRAMES, &metadata, image, nullptr);
    if (FAILED(hr))
        hr = DirectX::LoadFromDDSFile(wpath.c_str(), DirectX::DDS_FLAGS_NONE, &metadata, image);
    if (FAILED(hr))
        hr = DirectX::LoadFromTGAFile(wpath.c_str(), &metadata, image);
    if (FAILED(hr))
        hr = DirectX::LoadFromHDRFile(wpath.c_str(), &metadata, image);
    if (FAILED(hr)) {
        // The image is emptied so that a partial decode does not reach the caller.
        image.Release();
        return false;
    }
    return true;
}

ID3D11Texture2D* LxLoadTextureFile(const std::string& path, UINT bindFlags, bool generateMipmap, D3D11_USAGE usage,
                                   UINT cpuAccessFlags, UINT miscFlags, LxTextureDecoded decoded)
{
    DirectX::ScratchImage image;
    if (!LxReadTextureFile(path, image))
        return nullptr;
    if (decoded)
        decoded(path, image);

    // A file that brings its own levels keeps them; a failed generation keeps the one level.
    if (generateMipmap && image.GetMetadata().mipLevels == 1)
    {
        DirectX::ScratchImage mipChain;
        // A levels argument of 0 asks for a full chain: a 256 x 256 image gets 9 levels, down to 1
        // x 1.
        if (SUCCEEDED(DirectX::GenerateMipMaps(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                               DirectX::TEX_FILTER_DEFAULT, 0, mipChain)))
            image = std::move(mipChain);
    }

    ID3D11Resource* resource = nullptr;
    HRESULT hr = DirectX::CreateTextureEx(LxDirect3D::GetInstance().GetDevice(), image.GetImages(), image.GetImageCount(),
                                  image.GetMetadata(), usage, bindFlags, cpuAccessFlags, miscFlags,
                                  DirectX::CREATETEX_DEFAULT, &resource);
    if (FAILED(hr) || !resource)
        return nullptr;
    ID3D11Texture2D* texture = nullptr;
    hr = resource->QueryInterface(__uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&texture));
    // The queried interface holds its own reference, so the resource's reference is dropped. A
    // resource that is not a 2D texture, such as a 3D one from a DDS file, gives null.
    resource->Release();
    return SUCCEEDED(hr) ? texture : nullptr;
}

bool LxTexture::Load(const std::string& path, bool renderTarget, bool depthStencil, bool mipmap,
                     LxTextureDecoded decoded)
{
    Release();
    // Release has already cleared the views and FilePath, so a failed load returns an empty
    // object.
    if (path.empty())
        return false;

    UINT bindFlags = D3D11_BIND_SHADER_RESOURCE;
    if (renderTarget)
        bindFlags |= D3D11_BIND_RENDER_TARGET;
    if (depthStencil)
        bindFlags |= D3D11_BIND_DEPTH_STENCIL;

    // No CPU access and no extra flags: this is a default-usage texture that only the GPU writes.
    ID3D11Texture2D* texture = LxLoadTextureFile(path, bindFlags, mipmap, D3D11_USAGE_DEFAULT, 0, 0, decoded);
    if (!texture)
        return false;

    if (!LxCreateTextureViews(texture, &SRV, &RTV, &DSV))
    {
        Release();
        texture->Release();
        return false;
    }
    texture->GetDesc(&Desc);
    texture->Release();
    // The path is set last, so FilePath is non-empty only after every step has succeeded.
    FilePath = path;
    return true;
}
