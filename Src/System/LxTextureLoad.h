// Image files to Direct3D 11 textures (LxTexture::Load is built on this).
#pragma once

#include <d3d11.h>
#include <DirectXTex.h>

#include <string>

#include "LxTexture.h"

// Decodes the file (path in CP932) with the first reader that takes it, in the
// order imaging component, DDS, TGA, HDR, whatever the extension. False (and
// an empty image) when none does.
bool LxReadTextureFile(const std::string& path, DirectX::ScratchImage& image);

// Reads the file with LxReadTextureFile and shows the image to `decoded`;
// builds a full mip chain for a single-level image when asked; creates the
// texture. The caller owns the returned reference; null when any step fails.
ID3D11Texture2D* LxLoadTextureFile(const std::string& path, UINT bindFlags, bool generateMipmap, D3D11_USAGE usage,
                                   UINT cpuAccessFlags, UINT miscFlags, LxTextureDecoded decoded = nullptr);
