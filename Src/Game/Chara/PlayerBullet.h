// A bullet of the player: starts 4 units ahead of the player, flies on along
// the player's heading at 1 unit per update while spinning about its flight
// axis, and leaves a trail of fire billboards. Scenery stops it and it fades;
// an enemy tree bounces it off and it falls away while fading.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Chara/CharaBase.h"

class Game;

class PlayerBullet final : public CharaBase
{
public:
    static constexpr const char* ModelFile = "Data/player/playerBullet.gltf";

    // Draws the bounce's sideways drift from rand.
    explicit PlayerBullet(Game* game);
    ~PlayerBullet() override = default;

    // 4 units ahead of the player, with its heading and bobbing height.
    void Launch();
    // Flight and spin, or the fade after a hit; the trail and its clean-up.
    void Update();
    // The bounce off an enemy tree, used instead of Update once reflected.
    void UpdateReflected();
    // At alpha.
    void Draw() override;

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix step;
    DirectX::SimpleMath::Vector3 bounceOffset{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 bounceVelocity{0.0f, 0.2f, 0.0f};
    int32_t trailFrames = 0;
    float alpha = 1.0f;
    bool hit = false;
    bool spent = false;
    bool reflected = false;
    bool reflectSoundPlayed = false;
    bool hitSoundPlayed = false;
};
