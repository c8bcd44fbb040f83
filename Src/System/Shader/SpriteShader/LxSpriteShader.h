// Screen-space textured quads: pixels, origin at the viewport centre, +y up.
// A pass (Begin ... End) saves and puts back the depth-stencil state, the
// rasterizer state and pixel-shader sampler 0.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include <cstddef>
#include <memory>

#include "LxBuffer.h"

class LxTexture;

namespace DirectX {
class SpriteBatch;
}

// b0 of the sprite programs: the quad's transform and the colour its texels are multiplied by.
struct cbSprite
{
    DirectX::SimpleMath::Matrix g_mTransform;
    DirectX::SimpleMath::Vector4 g_color{1.0f, 1.0f, 1.0f, 1.0f};
};

// b1: pixels to clip space, rebuilt from the viewport by every Begin.
struct cbProjection
{
    DirectX::SimpleMath::Matrix g_mProj;
};

// 20 bytes: position (z always 0) and texture coordinate.
struct SpriteVertex
{
    DirectX::SimpleMath::Vector3 position{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector2 uv{0.0f, 0.0f};
};

static_assert(sizeof(cbSprite) == 80 && offsetof(cbSprite, g_color) == 64, "cbSprite must match the shader block");
static_assert(sizeof(cbProjection) == 64, "cbProjection must match the shader block");
static_assert(sizeof(SpriteVertex) == 20 && offsetof(SpriteVertex, uv) == 12, "SpriteVertex must match the input layout");

class LxSpriteShader
{
public:
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    LxConstantBuffer<cbSprite> spriteCB;
    LxConstantBuffer<cbProjection> projectionCB;
    bool begun = false;
    DirectX::SimpleMath::Matrix projection;
    ID3D11DepthStencilState* depthOffState = nullptr;
    ID3D11RasterizerState* rasterState = nullptr;
    ID3D11SamplerState* pointSampler = nullptr;
    ID3D11SamplerState* linearSampler = nullptr;
    ID3D11DepthStencilState* savedDepthState = nullptr;
    ID3D11RasterizerState* savedRasterState = nullptr;
    UINT savedStencilRef = 0;
    ID3D11SamplerState* savedSampler = nullptr;
    // Made with the shader and never drawn with.
    std::unique_ptr<DirectX::SpriteBatch> spriteBatch;

    LxSpriteShader();
    ~LxSpriteShader();

    LxSpriteShader(const LxSpriteShader&) = delete;
    LxSpriteShader& operator=(const LxSpriteShader&) = delete;

    // False (and nothing held) when a shader or the input layout is refused.
    bool Init();
    void Release();

    // Opens a pass; a second Begin inside a pass does nothing.
    void Begin(bool linearFilter, bool depthOff);
    // One quad spanning x - px*width .. x + (1 - px)*width and likewise in y,
    // pivot = {px, py}. sourceRect = {left, top, width, height} in texels or
    // null for the whole texture; color = {r, g, b, a} or null to keep the
    // last. Outside a pass it opens and closes one of its own.
    void DrawTex(LxTexture* texture, int x, int y, int width, int height, const int* sourceRect, const float* color,
                 const float* pivot);
    // Closes the pass and puts the saved states back.
    void End();

    bool IsReady() const { return vertexShader && inputLayout && pixelShader; }
};
