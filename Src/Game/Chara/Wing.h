// A flapping wing of the player or of a flying enemy: rides one unit behind
// its owner, swings about its own vertical axis, fades when its owner dies or
// is downed, and (for the player's wings) flashes red when the player's hit
// points drop.
#pragma once

#include <SimpleMath.h>

#include <cstdint>
#include <string>

#include "Chara/CharaBase.h"

class Game;

class Wing final : public CharaBase
{
public:
    Wing(const std::string& modelPath, Game* game);
    ~Wing() override = default;

    // Flaps by flapSpeed degrees of phase and places the wing, scaled, one
    // unit behind the owner; the two sides swing opposite ways.
    void Update(bool isLeft, int32_t flapSpeed, float scale, DirectX::SimpleMath::Matrix ownerWorld);
    // Fades by rate while fading and draws at alpha.
    void DrawFade(float rate);
    // A player's wing: plain, then the red flash after a drop of the hit points.
    void DrawFlash();
    // Plain, at full opacity; a wing whose fade has ended is not drawn.
    void Draw() override;

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix backOffset;
    DirectX::SimpleMath::Matrix flapRotation;
    DirectX::SimpleMath::Matrix scaling;
    int32_t flashFrames = 0;
    float flapAngle = 0.0f;
    float alpha = 1.0f;
    float lastHp = -1.0f;  // -1: not seen yet
    bool fading = false;
};
