// The player's left hand: hangs two units to the player's left and, after a
// shot, jabs toward a point in front of the player and slowly returns.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Chara/CharaBase.h"

class Game;

class PlayerLeftHand final : public CharaBase
{
public:
    explicit PlayerLeftHand(Game* game);
    ~PlayerLeftHand() override = default;

    // Beside the player, fading while dying.
    void Follow();
    // One step of the swing, then Swing.
    void Update();
    // Between restPose and reachPose by swingT.
    void Swing();
    // Starts a new swing; a return phase cut short stays set.
    void ResetSwing();
    // At alpha, with the red flash after a drop of the player's hit points.
    void Draw() override;

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix followOffset;
    DirectX::SimpleMath::Matrix restPose;
    DirectX::SimpleMath::Matrix reachPose;
    int32_t flashFrames = 0;
    float swingT = 0.0f;
    float alpha = 1.0f;
    bool swingReturning = false;
    bool swingDone = false;
    bool dying = false;
};
