// One beam of the player's burst: starts in a column ahead of the player and
// flies straight on at 5 units per update, drawn with additive blending.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include "Chara/CharaBase.h"

class Game;

class PlayerBeam final : public CharaBase
{
public:
    static constexpr const char* ModelFile = "Data/player/beam.gltf";

    explicit PlayerBeam(Game* game);
    // Releases its blend states; safe after the device is gone.
    ~PlayerBeam() override;

    // distance units ahead of the player, along the player's heading.
    void Launch(float distance);
    void Update();
    // Additively, then leaves its alpha blend state bound.
    void Draw() override;

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix step;
    ID3D11BlendState* additiveBlend = nullptr;  // owned; null if it could not be made
    ID3D11BlendState* alphaBlend = nullptr;     // owned; null if it could not be made
};
