// A 2D texture (single image, array or cube) seen through its views. The
// object keeps the views, not the texture: the views keep the texture alive.
#pragma once

#include <d3d11.h>

#include <string>

namespace DirectX { class ScratchImage; }

// Shown the image a texture file decodes to, before a mip chain is made and
// the texture uploaded: what the GPU copy cannot give back cheaply is taken
// from it then, without reading the file again.
using LxTextureDecoded = void (*)(const std::string& path, const DirectX::ScratchImage& image);

class LxTexture
{
public:
    // Read by users; changed only by the operations below.
    ID3D11ShaderResourceView* SRV = nullptr;
    ID3D11RenderTargetView* RTV = nullptr;
    ID3D11DepthStencilView* DSV = nullptr;
    D3D11_TEXTURE2D_DESC Desc = {};   // as the device reports it; kept across Release
    std::string FilePath;             // CP932; set only by a successful Load

    LxTexture() = default;
    ~LxTexture();

    LxTexture(const LxTexture&) = delete;
    LxTexture& operator=(const LxTexture&) = delete;

    // Each fill first empties the object; a failed one leaves it empty.
    bool Create(const D3D11_TEXTURE2D_DESC& desc, const D3D11_SUBRESOURCE_DATA* initData);
    // One level, default usage, shader-resource binding only.
    bool Create(UINT width, UINT height, DXGI_FORMAT format, UINT arraySize, const D3D11_SUBRESOURCE_DATA* initData);
    // The views take references of their own; the caller keeps its reference.
    bool Create(ID3D11Texture2D* texture);

    // Fills the object from an image file (LxTextureLoad.cpp).
    bool Load(const std::string& path, bool renderTarget, bool depthStencil, bool mipmap,
              LxTextureDecoded decoded = nullptr);

    // Releases the views and clears the path; the description stays.
    void Release();
};

// Makes the views that the texture's bind flags allow, for each non-null out
// pointer. On failure the views made so far stay in their out pointers.
bool LxCreateTextureViews(ID3D11Texture2D* texture,
                          ID3D11ShaderResourceView** srv,
                          ID3D11RenderTargetView** rtv,
                          ID3D11DepthStencilView** dsv);
