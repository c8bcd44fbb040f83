// A winged enemy that hovers and wanders; when the player comes within 40 it
// turns to face the player and fires one enemy bullet, and it fires again
// only after the player has been 50 or more away. Downed by shots, it thins,
// stretches and fades out. It owns its bullets; its wings are separate
// objects of the play scene.
#pragma once

#include <SimpleMath.h>

#include <cstdint>
#include <vector>

#include "Chara/CharaBase.h"

class EnemyBullet;
class Game;
class StateBase;

class AttackEnemy final : public CharaBase
{
public:
    // listIndex: the number of attacking enemies already in the play scene.
    // Spawns at a random whole-numbered point of the field more than 10 from
    // the player (at the origin without a player).
    AttackEnemy(int32_t listIndex, Game* game);
    // Deletes the state and every bullet.
    ~AttackEnemy() override;

    // One frame; the play scene calls it once the countdown is over.
    void Update();
    // The model at alpha, then each bullet.
    void Draw() override;
    // After an earlier enemy was removed: one place down, with its bullets.
    void DecrementIndex();
    // Stops the attack and deletes bullets[index].
    void RemoveBullet(int32_t index);
    int32_t GetBulletCount() const { return static_cast<int32_t>(bullets.size()); }
    bool IsAttacking() const { return attacking; }

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix shrinkMatrix;
    int32_t smokeTimer = 0;
    float bobAngle = 0.0f;
    float alpha = 1.0f;
    float stretchY = 1.0f;
    float shrinkXZ = 1.0f;
    bool attacking = false;
    bool fadedOut = false;
    bool downed = false;
    bool justDowned = false;
    bool downEffectDone = false;
    bool attackEffectDone = false;
    bool launchEffectDone = false;
    bool smokePulse = false;
    bool inAttackRange = false;
    bool bulletFlying = false;
    StateBase* state = nullptr;         // owned
    std::vector<EnemyBullet*> bullets;  // owned, in firing order
};
