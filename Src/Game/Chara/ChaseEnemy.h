// A winged enemy that emerges from an enemy tree and hunts people: whenever a
// person who is neither contaminated nor being led away is within 15 it
// pursues that person. Downed by shots, it thins, stretches and fades out.
// Its wings are separate objects of the play scene.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Chara/CharaBase.h"

class Game;
class StateBase;

class ChaseEnemy final : public CharaBase
{
public:
    static constexpr const char* ModelFile = "Data/enemy/chaseEnemy.gltf";

    // position: where it emerges (the foot of its tree).
    ChaseEnemy(const DirectX::SimpleMath::Vector3& position, Game* game);
    ~ChaseEnemy() override;

    // One frame; the play scene calls it once the countdown is over.
    void Update();
    // The model at alpha.
    void Draw() override;
    // Keeps the pursuit on the same person after the person at removedIndex
    // was erased from the play scene's humans; the pursued person itself
    // removed: the enemy wanders.
    void OnHumanRemoved(int32_t removedIndex);

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Matrix shrinkMatrix;
    int32_t targetIndex = 0;
    int32_t smokeTimer = 0;
    int32_t emergeFrames = 100;
    float bobAngle = 0.0f;
    float alpha = 1.0f;
    float stretchY = 1.0f;
    float shrinkXZ = 1.0f;
    bool fadedOut = false;
    bool downed = false;
    bool justDowned = false;
    bool downEffectDone = false;
    bool smokePulse = false;
    bool emerged = false;
    StateBase* state = nullptr;  // owned
};
