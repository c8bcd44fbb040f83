/*
 * Maps each accepted DXGI format to its byte size, capability flags and the GL internal, depth,
 * upload format and upload type used for it; FindFormat searches this table and returns nullptr
 * for any format not listed. Each format appears once, so order in the table does not affect
 * lookups.
 */
#include "D3D11Internal.h"

namespace lxd3d {

namespace {

// The formats the game's data and Parts use; anything else is refused.
const FormatInfo kFormats[] = {
    {DXGI_FORMAT_R32G32B32A32_FLOAT, kFmtTexture | kFmtRenderTarget | kFmtVertex, 16, GL_RGBA32F, 0, GL_RGBA, GL_FLOAT, 4, GL_FLOAT, GL_FALSE},
    {DXGI_FORMAT_R32G32B32_FLOAT, kFmtVertex, 12, 0, 0, 0, 0, 3, GL_FLOAT, GL_FALSE},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, kFmtTexture | kFmtRenderTarget, 8, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R32G32_FLOAT, kFmtVertex, 8, 0, 0, 0, 0, 2, GL_FLOAT, GL_FALSE},
    {DXGI_FORMAT_R8G8B8A8_UNORM, kFmtTexture | kFmtRenderTarget | kFmtVertex, 4, GL_RGBA8, 0, GL_RGBA, GL_UNSIGNED_BYTE, 4, GL_UNSIGNED_BYTE, GL_TRUE},
    {DXGI_FORMAT_R32_TYPELESS, kFmtTexture | kFmtTypeless | kFmtDepth, 4, GL_R32F, GL_DEPTH_COMPONENT32F, GL_RED, GL_FLOAT, 0, 0, GL_FALSE},
    {DXGI_FORMAT_D32_FLOAT, kFmtTexture | kFmtDepth, 4, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R32_FLOAT, kFmtTexture | kFmtRenderTarget, 4, GL_R32F, 0, GL_RED, GL_FLOAT, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R32_UINT, kFmtIndex, 4, 0, 0, 0, 0, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R24G8_TYPELESS, kFmtTexture | kFmtTypeless | kFmtDepth | kFmtStencil, 4, GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 0, 0, GL_FALSE},
    {DXGI_FORMAT_D24_UNORM_S8_UINT, kFmtTexture | kFmtDepth | kFmtStencil, 4, GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R24_UNORM_X8_TYPELESS, kFmtViewOnly, 4, GL_DEPTH24_STENCIL8, 0, 0, 0, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R8G8_UNORM, kFmtTexture | kFmtRenderTarget, 2, GL_RG8, 0, GL_RG, GL_UNSIGNED_BYTE, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R16_TYPELESS, kFmtTexture | kFmtTypeless | kFmtDepth, 2, GL_R16, GL_DEPTH_COMPONENT16, GL_RED, GL_UNSIGNED_SHORT, 0, 0, GL_FALSE},
    {DXGI_FORMAT_D16_UNORM, kFmtTexture | kFmtDepth, 2, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R16_UNORM, kFmtTexture | kFmtRenderTarget, 2, GL_R16, 0, GL_RED, GL_UNSIGNED_SHORT, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R16_UINT, kFmtIndex, 2, 0, 0, 0, 0, 0, 0, GL_FALSE},
    {DXGI_FORMAT_R8_UNORM, kFmtTexture | kFmtRenderTarget, 1, GL_R8, 0, GL_RED, GL_UNSIGNED_BYTE, 0, 0, GL_FALSE},
    {DXGI_FORMAT_B8G8R8A8_UNORM, kFmtTexture | kFmtRenderTarget, 4, GL_RGBA8, 0, GL_BGRA, GL_UNSIGNED_BYTE, 0, 0, GL_FALSE},
    {DXGI_FORMAT_B8G8R8X8_UNORM, kFmtTexture | kFmtRenderTarget | kFmtNoAlpha, 4, GL_RGBA8, 0, GL_BGRA, GL_UNSIGNED_BYTE, 0, 0, GL_FALSE},
};

} // namespace

// Linear search over the twenty entries; the returned pointer refers to the static table and never
// needs freeing.
const FormatInfo* FindFormat(DXGI_FORMAT format)
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format)
            return &f;
    return nullptr;
}

} // namespace lxd3d
