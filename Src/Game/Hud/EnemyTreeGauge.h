// The hit-point bar over one enemy tree: it follows its tree across the
// screen at a height of its own that rises while the tree grows, and fades
// in while the player is within 100 units of the tree.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Hud/TextureBase.h"

class Game;

class EnemyTreeGauge final : public TextureBase
{
public:
    EnemyTreeGauge(int treeIndex, Game* game);

    // The play scene removed a tree before this gauge's one.
    void ShiftIndex();
    // Follows the tree, fades, then the bar and its frame while the tree is in
    // front of the camera and has hit points left.
    void Draw() override;

    Game* game = nullptr;               // not owned
    LxTexture* frameTexture = nullptr;  // owned by the texture cache
    DirectX::SimpleMath::Matrix barTransform;
    // x: the tree's screen x from the centre; y: the gauge's height; z: depth.
    DirectX::SimpleMath::Vector3 screenPos{0.0f, 0.0f, 0.0f};
    float hpRatio = 1.0f;
    float height = 50.0f;
    float alpha = 0.0f;
    bool shown = false;
    int32_t treeIndex = 0;
};
