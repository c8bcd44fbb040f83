// The player's right hand: hangs two units to the player's right and, after a
// shot, thrusts forward, pulls back behind its rest point, pauses, then eases
// a third of the way out again.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Chara/CharaBase.h"

class Game;

class PlayerRightHand final : public CharaBase
{
public:
    explicit PlayerRightHand(Game* game);
    ~PlayerRightHand() override = default;

    // Beside the player, fading while dying.
    void Follow();
    // One step of the swing, then Swing.
    void Update();
    // Between restPose and reachPose by swingT.
    void Swing();
    // Starts a new swing; phases cut short stay as they are.
    void ResetSwing();
    // At alpha, with the red flash after a drop of the player's hit points.
    void Draw() override;

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix followOffset;
    DirectX::SimpleMath::Matrix restPose;
    DirectX::SimpleMath::Matrix reachPose;
    int32_t flashFrames = 0;
    int32_t pauseFrames = 0;
    float swingT = 0.0f;
    float alpha = 1.0f;
    bool swingReturning = false;
    bool swingSettling = false;
    bool swingDone = false;
    bool swingReturned = false;
    bool dying = false;
};
