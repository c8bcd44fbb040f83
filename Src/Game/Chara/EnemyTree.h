// The enemies' nest: a tree that grows out of the ground from nothing to a
// tall trunk with two crowns, releasing chasing enemies the faster the
// further it has grown, and worn down by the player's beams (1000 hit
// points, one per beam). With its hit points gone it shakes, sinks and fades
// out with a falling sound; the play scene then removes it.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include <cstdint>

#include "Object/ObjectBase.h"

class LxModel;

class EnemyTree final : public ObjectBase
{
public:
    EnemyTree(float x, float y, float z);
    // Releases the blend states it holds.
    ~EnemyTree() override;

    // One frame of growth, shaking and sinking; every frame of the play.
    void Update();
    // Trunk, first crown, second crown, each at alpha.
    void Draw() override;

    LxModel* leafModel = nullptr;
    LxModel* addLeafModel = nullptr;
    DirectX::SimpleMath::Matrix baseMatrix;
    DirectX::SimpleMath::Matrix trunkScaleMatrix;
    DirectX::SimpleMath::Matrix leafWorld;
    DirectX::SimpleMath::Matrix leafTranslation;
    DirectX::SimpleMath::Matrix leafScaleMatrix;
    DirectX::SimpleMath::Matrix addLeafWorld;
    DirectX::SimpleMath::Matrix addLeafTranslation;
    DirectX::SimpleMath::Matrix addLeafScaleMatrix;
    DirectX::SimpleMath::Vector3 position{0.0f, 0.0f, 0.0f};
    float leafHeight = 0.0f;
    float addLeafHeight = 8.0f;
    float trunkHeight = 0.0f;
    float trunkWidth = 0.0f;
    float leafScale = 0.0f;
    float addLeafScale = 0.0f;
    float leafX = 0.0f;
    float leafZ = 0.0f;
    float hp = 1000.0f;
    float maxHp = 1000.0f;
    float alpha = 1.0f;
    float shakeAngle = 0.0f;
    // A beam touched it in the last beam pass; the next update shakes it once.
    bool hitThisFrame = false;
    bool fallSoundPending = true;
    int32_t stage = 0;
    // Owned; the tree's drawing does not bind them.
    ID3D11BlendState* additiveBlend = nullptr;
    ID3D11BlendState* alphaBlend = nullptr;
};
