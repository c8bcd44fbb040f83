/*
 * Draws screen-space textured quads in passes. Init makes the programs, two blocks, two samplers,
 * a depth-off state and a no-cull rasterizer state. Begin records the device's depth-stencil
 * state, rasterizer state and pixel sampler 0 in the saved* members, binds its own, and rebuilds
 * the pixel projection from the viewport. DrawTex uploads the colour and draws one four-vertex
 * strip; when no pass is open, it opens and closes one around itself. End puts the saved states
 * back. The begun flag is the only thing that tells Begin, DrawTex and End whether a pass is open.
 */
#include "LxSpriteShader.h"

#include <SpriteBatch.h>

#include "LxDirect3D.h"
#include "g_LxSpriteShader_PS.h"
#include "g_LxSpriteShader_VS.h"
#include "LxTexture.h"
#include "LxSafeRelease.h"

using DirectX::SimpleMath::Matrix;

namespace {

// Two elements at offsets 0 and 12 give the 20-byte stride of SpriteVertex.
const D3D11_INPUT_ELEMENT_DESC SpriteLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

} // namespace

LxSpriteShader::LxSpriteShader() = default;

LxSpriteShader::~LxSpriteShader()
{
    Release();
}

bool LxSpriteShader::Init()
{
    Release();

    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11Device* device = d3d.GetDevice();
    if (!device)
        return false;

    if (FAILED(device->CreateVertexShader(g_LxSpriteShader_VS, sizeof(g_LxSpriteShader_VS), nullptr, &vertexShader))) {
        vertexShader = nullptr;
        Release();
        return false;
    }
    if (FAILED(device->CreateInputLayout(SpriteLayout, 2, g_LxSpriteShader_VS, sizeof(g_LxSpriteShader_VS),
                                         &inputLayout))) {
        inputLayout = nullptr;
        Release();
        return false;
    }
    if (FAILED(device->CreatePixelShader(g_LxSpriteShader_PS, sizeof(g_LxSpriteShader_PS), nullptr, &pixelShader))) {
        pixelShader = nullptr;
        Release();
        return false;
    }

    spriteCB.Create(nullptr);
    projectionCB.Create(nullptr);
    // The two samplers differ only in their first argument.
    pointSampler = d3d.CreateSamplerState(0, 0, 0, false);
    linearSampler = d3d.CreateSamplerState(1, 0, 0, false);
    depthOffState = d3d.CreateDepthStencilState(false, false);
    // With no culling, a quad is drawn whatever its winding, so a negative width or height (a
    // mirrored sprite) still shows.
    rasterState = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    spriteBatch = std::make_unique<DirectX::SpriteBatch>(d3d.GetDeviceContext());
    return true;
}

void LxSpriteShader::Release()
{
    LxSafeRelease(vertexShader);
    LxSafeRelease(pixelShader);
    LxSafeRelease(inputLayout);
    spriteCB.Release();
    projectionCB.Release();
    LxSafeRelease(depthOffState);
    LxSafeRelease(rasterState);
    LxSafeRelease(pointSampler);
    LxSafeRelease(linearSampler);
    // Also drops the references an unfinished pass still holds.
    LxSafeRelease(savedDepthState);
    LxSafeRelease(savedRasterState);
    LxSafeRelease(savedSampler);
    spriteBatch.reset();
}

void LxSpriteShader::Begin(bool linearFilter, bool depthOff)
{
    // A nested Begin neither saves state again nor overwrites the saved* members, so the first
    // pass's states are the ones End restores.
    if (begun)
        return;
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (!context)
        return;
    begun = true;

    UINT viewportCount = 1;
    D3D11_VIEWPORT viewport = {};
    // viewportCount is in and out: it comes back as 0 when no viewport is bound, and the checks
    // below then fall back to the back buffer size.
    context->RSGetViewports(&viewportCount, &viewport);
    float width = viewportCount > 0 ? viewport.Width : 0.0f;
    float height = viewportCount > 0 ? viewport.Height : 0.0f;
    if (width <= 0.0f || height <= 0.0f) {
        // No viewport bound: the back buffer's size rather than a division by zero.
        const std::shared_ptr<LxTexture> backBuffer = LxDirect3D::GetInstance().GetBackBuffer();
        width = backBuffer && backBuffer->Desc.Width > 0 ? static_cast<float>(backBuffer->Desc.Width) : 1.0f;
        height = backBuffer && backBuffer->Desc.Height > 0 ? static_cast<float>(backBuffer->Desc.Height) : 1.0f;
    }
    // Pixels to clip space with the origin at the centre and +y up. For a 1280-pixel-wide viewport
    // the x scale is 2/1280, so x = 640 maps to 1 and x = -640 maps to -1.
    projection = Matrix(2.0f / width, 0.0f, 0.0f, 0.0f,
                        0.0f, 2.0f / height, 0.0f, 0.0f,
                        0.0f, 0.0f, 1.0f, 0.0f,
                        0.0f, 0.0f, 0.0f, 1.0f);
    projectionCB.Work().g_mProj = projection;
    // Uploaded now because every draw in the pass reads b1.
    projectionCB.WriteWorkData();

    // Each Get adds a reference; End releases all three after restoring them.
    context->OMGetDepthStencilState(&savedDepthState, &savedStencilRef);
    context->RSGetState(&savedRasterState);
    context->PSGetSamplers(0, 1, &savedSampler);

    // When depthOff is false, the caller's depth state stays in effect for the pass.
    if (depthOff)
        context->OMSetDepthStencilState(depthOffState, 0);
    ID3D11SamplerState* sampler = linearFilter ? linearSampler : pointSampler;
    context->PSSetSamplers(0, 1, &sampler);
    context->RSSetState(rasterState);

    context->VSSetShader(vertexShader, nullptr, 0);
    context->PSSetShader(pixelShader, nullptr, 0);
    context->IASetInputLayout(inputLayout);

    ID3D11Buffer* sprite = spriteCB.GetBuffer();
    // b0 holds the sprite block and b1 the projection, both visible to both stages.
    context->VSSetConstantBuffers(0, 1, &sprite);
    context->PSSetConstantBuffers(0, 1, &sprite);
    ID3D11Buffer* proj = projectionCB.GetBuffer();
    context->VSSetConstantBuffers(1, 1, &proj);
    context->PSSetConstantBuffers(1, 1, &proj);
}

void LxSpriteShader::DrawTex(LxTexture* texture, int x, int y, int width, int height, const int* sourceRect,
                             const float* color, const float* pivot)
{
    if (!texture)
        return;
    // An empty texture (a file that failed to load) has nothing to show, and
    // its size would divide the source rectangle by zero.
    if (texture->Desc.Width == 0 || texture->Desc.Height == 0)
        return;
    // Without its programs the pass has nothing to draw with.
    if (!IsReady())
        return;
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    if (!context)
        return;

    // Remembers whether the caller had a pass open, so only a pass opened here is closed at the
    // end.
    const bool wasBegun = begun;
    if (!wasBegun)
        Begin(false, true);

    ID3D11ShaderResourceView* view = texture->SRV;
    context->PSSetShaderResources(0, 1, &view);

    if (color) {
        spriteCB.Work().g_color = DirectX::SimpleMath::Vector4(color[0], color[1], color[2], color[3]);
    }
    // Uploaded even when color is null, so the block carries the last colour set.
    spriteCB.WriteWorkData();

    float uLeft = 0.0f, vTop = 0.0f, uRight = 1.0f, vBottom = 1.0f;
    // Texels to texture coordinates. On a 256 by 128 texture, {64, 0, 32, 32} gives u from 0.25 to
    // 0.375 and v from 0 to 0.25.
    if (sourceRect) {
        const float texW = static_cast<float>(texture->Desc.Width);
        const float texH = static_cast<float>(texture->Desc.Height);
        uLeft = static_cast<float>(sourceRect[0]) / texW;
        vTop = static_cast<float>(sourceRect[1]) / texH;
        uRight = static_cast<float>(sourceRect[0] + sourceRect[2]) / texW;
        vBottom = static_cast<float>(sourceRect[1] + sourceRect[3]) / texH;
    }

    const float px = pivot ? pivot[0] : 0.0f;
    const float py = pivot ? pivot[1] : 0.0f;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);
    // The pivot shifts the quad by a fraction of its size. For x = 100, width = 50 and px = 0.5,
    // the quad runs from 75 to 125. Because +y is up, top is the larger y and takes vTop.
    const float left = fx - fw * px;
    const float right = (fx + fw) - fw * px;
    const float bottom = fy - fh * py;
    const float top = (fy + fh) - fh * py;

    // Strip order bottom-left, top-left, bottom-right, top-right makes two triangles that cover
    // the rectangle.
    const SpriteVertex vertices[4] = {
        {{left, bottom, 0.0f}, {uLeft, vBottom}},
        {{left, top, 0.0f}, {uLeft, vTop}},
        {{right, bottom, 0.0f}, {uRight, vBottom}},
        {{right, top, 0.0f}, {uRight, vTop}},
    };
    d3d.DrawVertices(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, vertices, sizeof(SpriteVertex));

    ID3D11ShaderResourceView* noView = nullptr;
    // Unbinds the texture so it is not left on pixel slot 0 after the draw.
    context->PSSetShaderResources(0, 1, &noView);

    if (!wasBegun)
        End();
}

void LxSpriteShader::End()
{
    // An End with no open pass does nothing.
    if (!begun)
        return;
    begun = false;
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    if (context) {
        context->OMSetDepthStencilState(savedDepthState, savedStencilRef);
        context->RSSetState(savedRasterState);
        // If no sampler was bound when the pass began, savedSampler is null and null is put back.
        context->PSSetSamplers(0, 1, &savedSampler);
    }
    // Drops the references taken by the Get calls in Begin.
    LxSafeRelease(savedDepthState);
    LxSafeRelease(savedRasterState);
    LxSafeRelease(savedSampler);
}
