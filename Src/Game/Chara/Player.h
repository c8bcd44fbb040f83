// The character the user steers: walks with W, A, S and D relative to the
// camera's heading, always faces that heading, bobs, flashes red with the
// damage sound when its hit points drop and fades out when it dies. Its world
// matrix is the anchor of the hands, wings, bullets, beams and camera.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Chara/CharaBase.h"

class Game;

class Player final : public CharaBase
{
public:
    explicit Player(Game* game);
    ~Player() override = default;

    // One frame of movement (once the countdown is over and while hp > 0),
    // death fade, heading and bobbing.
    void Update(float yawDegrees);
    // The model at alpha, then the red flash over it for 10 frames after a
    // drop of the hit points, with the damage sound.
    void Draw() override;

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix translation;
    DirectX::SimpleMath::Matrix rotation;
    DirectX::SimpleMath::Vector3 position{45.0f, 0.0f, -5.0f};
    int32_t flashFrames = 0;
    float bobAngle = 0.0f;
    float yaw = 0.0f;
    float alpha = 1.0f;
    float hp = 1000.0f;
    float maxHp = 1000.0f;
    float trailingHp = 1000.0f;
    bool moving = false;
    bool dying = false;
    bool fadedOut = false;
};
