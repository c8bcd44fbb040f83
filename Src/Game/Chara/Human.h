// A person wandering the field: the player protects and scores with people.
// Wanders by the AI states, is contaminated by a chasing enemy within 3,
// hops when hit by a bullet and, once the lead beam has held it long enough,
// rises out of the field while it fades into the glowing led model, with its
// score marker flying across the screen.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include <cstdint>

#include "Chara/CharaBase.h"

class BeamPoint;
class Game;
class LxModel;
class StateBase;

class Human final : public CharaBase
{
public:
    // listIndex: the person's index in the play scene's humans at creation.
    Human(int32_t listIndex, Game* game, float x, float z);
    // Deletes the state and the marker; releases the blend states it holds.
    ~Human() override;

    // One frame of behaviour; the play scene calls it once the countdown is over.
    void Update();
    // The look of its kind, the damage tint over it, and while led the glow
    // and the marker.
    void Draw() override;

    Game* game = nullptr;  // not owned
    LxModel* contaminatedModel = nullptr;
    LxModel* heartModel = nullptr;
    LxModel* ledModel = nullptr;
    LxModel* ledGlowModel = nullptr;
    DirectX::SimpleMath::Matrix heartWorld;
    int32_t contaminationEffectFrames = 120;
    int32_t damageFlashFrames = 0;
    float bobAngle = 0.0f;
    float alpha = 0.7f;
    float ledAlpha = 0.0f;
    float glowAlpha = 0.0f;
    bool inLeadRange = false;
    bool leadComplete = false;
    bool ledFadingOut = false;
    bool finishedLeaving = false;
    bool showNormal = true;
    bool showContaminated = false;
    bool showLed = false;
    bool damageFlash = false;
    bool hitByBullet = false;
    bool beamBonusPending = true;
    bool leadEffectPending = true;
    StateBase* state = nullptr;  // owned
    int32_t kind = 0;            // 0 healthy, 1 contaminated, 2 led away
    ID3D11BlendState* additiveBlend = nullptr;
    ID3D11BlendState* alphaBlend = nullptr;
    BeamPoint* beamPoint = nullptr;  // owned; made when the person is led away
};
