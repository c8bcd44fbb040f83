// An attacking enemy's shot: waits unseen at its launch point for 39 frames,
// then flies straight and level toward where the player stood, 0.5 a frame,
// with its sound.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Chara/CharaBase.h"

class Game;

class EnemyBullet final : public CharaBase
{
public:
    static constexpr const char* ModelFile = "Data/enemy/enemyBullet.gltf";

    // ownerIndex: its enemy's index in the play scene's attackEnemies.
    EnemyBullet(int32_t ownerIndex, Game* game);
    ~EnemyBullet() override = default;

    // Places the bullet at its enemy and aims it at the player, level.
    void Launch();
    // One frame; run by its enemy's update.
    void Update();
    // Drawn plain once it moves (timer 60 or less).
    void Draw() override;
    void DecrementOwnerIndex() { ownerIndex -= 1; }

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Vector3 position{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 velocity{0.0f, 0.0f, 0.0f};
    int32_t timer = 0;
    bool launchSoundPending = true;
    bool flying = false;
    int32_t ownerIndex = 0;
};
