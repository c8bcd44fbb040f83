// One camera-facing (or spinning, or flat) textured quad of one of the twenty
// billboard kinds: fire and sparks, hit flashes, explosions, ground marks,
// marks at people and clouds. Its texture is a sprite sheet cut into cells.
// The effect pool owns every billboard; the play scene reads dead and the x
// of world and writes fadeRequested directly.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include <cstdint>

#include "LxBuffer.h"
#include "LxTexture.h"
#include "Shader/EffectShader/LxEffectShader.h"

// 0-19; see the type table in BillboardEffect.cpp.
using BillboardType = int32_t;
constexpr int32_t BillboardTypeCount = 20;

class BillboardEffect
{
public:
    // The whole quad and cell; the buffer drawn may hold a smaller part of it
    // (BillboardCellBounds.h).
    EffectVertex vertices[4];
    LxBuffer vertexBuffer;
    LxTexture* texture = nullptr;  // belongs to the texture cache
    DirectX::SimpleMath::Matrix world;
    DirectX::SimpleMath::Matrix rotation;
    DirectX::SimpleMath::Matrix translation;
    DirectX::SimpleMath::Matrix scaling;
    DirectX::SimpleMath::Vector3 position{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 drift{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 anchorDelta{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 scale{0.0f, 0.0f, 0.0f};
    int32_t cellIndex = 0;
    int32_t cellTick = 0;
    int32_t maxScale = 0;
    float driftSpeed = 0.0f;
    float angle = 0.0f;        // degrees about Y
    float angleSpeed = 0.0f;
    float alpha = 1.0f;
    float cloudAlpha = 0.3f;   // type 17
    float markAlpha = 0.0f;    // type 13
    DirectX::SimpleMath::Vector3 velocity{0.0f, 0.0f, 0.0f};
    bool active = false;
    bool fading = false;
    bool dead = false;
    bool driftNegX = false;
    bool driftNegZ = false;
    bool arrived = false;
    bool fadeRequested = false;
    int32_t type = 0;
    ID3D11RasterizerState* cullNoneState = nullptr;
    ID3D11RasterizerState* cullBackState = nullptr;
    ID3D11BlendState* additiveBlend = nullptr;
    ID3D11BlendState* alphaBlend = nullptr;

    // Inactive until the first Spawn. Loads the type's sheet through the
    // texture cache and makes the four states it binds while drawing.
    explicit BillboardEffect(int32_t type);
    ~BillboardEffect();

    BillboardEffect(const BillboardEffect&) = delete;
    BillboardEffect& operator=(const BillboardEffect&) = delete;

    // (Re)starts at the matrix's translation with the type's random spreads.
    void Spawn(DirectX::SimpleMath::Matrix world);
    // Follows a moving point by the type's rule; only the translation is read.
    void SetPos(DirectX::SimpleMath::Matrix world);
    // One frame of animation (colour, cell, growth, fade, facing).
    void Update();
    // Draws the quad with the effect shader while active.
    void Draw();

    // The texture file of a type ("Data/Texture/icon.png" outside 0-19).
    static const char* TextureFile(int32_t type);
    // Loads the sheets of every type through the texture cache, as the
    // constructor does, with the live cells of each noted from its decode.
    static void LoadSheets();
    // Types drawn with additive blending.
    static bool IsAdditive(int32_t type);
};
