// The player's input: mouse-look, the lead beam (right button), bullets
// (left button) and beam bursts (space bar); also removes the people who
// have finished leaving the field, with everything kept at their index.
#include "Scene/Game.h"

#include "Application.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Effect/EffectPool.h"
#include "Hud/BeamPoint.h"
#include "Hud/PlayerBeamGauge.h"
#include "KeyState.h"
#include "Scene/SceneManager.h"
#include "Sound/SoundBoard.h"

#include <windows.h>

using DirectX::SimpleMath::Matrix;

namespace {

// Degrees of yaw per pixel moved: 40 pixels to the right adds 10 to cameraYaw.
constexpr float MouseLookScale = 0.25f;
// The lead lasts 100 calls of this method, counted down at the end of each one.
constexpr int32_t LeadDuration = 100;
// Points for a completed lead of a person of kind 0; kind 1 earns ContaminatedPoints.
constexpr int32_t HealthyPoints = 10;
constexpr int32_t ContaminatedPoints = 3;
constexpr float BeamBonus = 30.0f;
constexpr float BurstCost = 2.0f;
// Calls between shots: the shot call sets 40 and the same call lowers it to 39. After 39 more
// calls it reaches 0, so shots come 40 calls apart.
constexpr int32_t BulletCooldown = 40;
// The beams of one burst are launched at offsets 0, 3, 6 and so on up to 18.
constexpr int32_t BeamsPerBurst = 7;
constexpr float BeamSpacing = 3.0f;
constexpr int32_t BeamSoundInterval = 5;
constexpr int32_t BeamEffectInterval = 20;
constexpr int32_t BurstBillboards = 10;
constexpr int32_t ChargeBillboards = 10;
constexpr int32_t ChargeDelay = 10;

void AddAndSpawn(EffectPool* pool, int32_t type, const Matrix& world)
{
    // The new billboard is the last of its type, at index count - 1.
    pool->AddBillboard(type);
    pool->SetBillboardIndex(type, pool->GetBillboardCount(type) - 1);
    pool->SpawnBillboard(world, type);
}

// Billboards of the type follow the player; finished ones are removed (the
// one moving into a removed slot waits for the next frame). Returns whether
// any was removed.
bool FollowWalk(EffectPool* pool, int32_t type, const Matrix& world)
{
    bool removed = false;
    for (int32_t i = 0; i < pool->GetBillboardCount(type); ++i) {
        // The index must be selected first, because SetBillboardPos acts on the selected billboard
        // of the type.
        pool->SetBillboardIndex(type, i);
        BillboardEffect* b = pool->GetBillboard(type, i);
        if (b && !b->dead) {
            pool->SetBillboardPos(world, type);
        } else {
            pool->RemoveBillboard(type, i);
            removed = true;
        }
    }
    return removed;
}

// The lead effects of person j end: the ring is unlocked, stopped and fades,
// the mark over it fades.
void EndLeadEffects(EffectPool* pool, int32_t j)
{
    // This is the ending part of a completed lead without the completion billboard, used when the
    // lead timer runs out.
    pool->SetModelIndex(0, j);
    pool->SetModelLocked(0, false);
    pool->SetModelActive(0, false);
    pool->SetModelFading(0, true);
    pool->SetBillboardIndex(13, j);
    if (BillboardEffect* mark = pool->GetBillboard(13, j))
        mark->fadeRequested = true;
}

} // namespace

void Game::UpdateInput()
{
    if (!player)
        return;
    EffectPool* pool = EffectPool::GetInstance();
    SoundBoard* sounds = SoundBoard::GetInstance();
    const bool countDownOver = IsCountDownOver();
    const bool timeRemains = IsTimeRemaining();

    // Mouse-look, only while the game's window is the active one.
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    // The cursor is recentred only while the window is active, so it is left free otherwise.
    if (GetActiveWindow() == Application::GetInstance().GetHWND()) {
        cameraYaw += static_cast<float>(cursor.x - cursorCenter.x) * MouseLookScale;
        SetCursorPos(cursorCenter.x, cursorCenter.y);
    }

    // The lead-beam button: one press is taken once.
    if (countDownOver && timeRemains) {
        // The latch outlives this call, so the sound and the type-12 billboard come once per press
        // however long the button is held.
        bool& latch = GetClickLatch();
        if (IsKeyDown(VK_RBUTTON)) {
            if (!latch) {
                latch = true;
                sounds->Play(SoundId_Lead);
                AddAndSpawn(pool, 12, player->world);
            }
            // leadBeamPressed is true only on the first call of a hold; later calls of the same
            // hold clear it.
            if (rightButtonHeld) {
                leadBeamPressed = false;
            } else {
                rightButtonHeld = true;
                leadBeamPressed = true;
            }
        } else {
            leadBeamPressed = false;
            rightButtonHeld = false;
            latch = false;
        }
    }

    FollowWalk(pool, 12, player->world);

    // j advances only when nobody was removed, because an erase moves the next person into slot j.
    for (size_t j = 0; j < humans.size();) {
        Human* h = humans[j];
        const int32_t slot = static_cast<int32_t>(j);

        // A led person's marker reaching the gauge refills it once.
        if (beamGauge && h->beamPoint && h->beamBonusPending && h->beamPoint->arrived) {
            // beamBonusPending is cleared at once, so each marker adds 30 to the gauge only once.
            beamGauge->refillAmount += BeamBonus;
            beamGauge->refilling = true;
            h->beamBonusPending = false;
        }

        // People of kind 2 are never led.
        if (h->inLeadRange && h->kind != 2) {
            if (leadBeamPressed) {
                leadHolding = true;
                if (!leadStarted) {
                    leadSoundPending = true;
                    leadStarted = true;
                }
                // The timer is started only when none is running, so pressing again during a lead
                // does not extend it.
                if (leadTimer <= 0)
                    leadTimer = LeadDuration;
            }
            if (leadSoundPending) {
                sounds->Play(SoundId_Leading);
                leadSoundPending = false;
            }
            // leadEffectPending lets the ring and mark be placed at the person's slot only once.
            if (leadHolding && h->leadEffectPending) {
                pool->SetModelIndex(0, slot);
                pool->SetModelTransform(h->world, 0);
                pool->SetModelLocked(0, true);
                pool->SetBillboardIndex(13, slot);
                pool->SpawnBillboard(h->world, 13);
                h->leadEffectPending = false;
            }
            // 1 is the last value before the decrement below reaches 0. Every person in range on
            // that call completes and scores together.
            if (leadTimer == 1) {
                leadHolding = false;
                leadStarted = false;
                h->leadComplete = true;
                pool->SetModelIndex(0, slot);
                pool->SetModelLocked(0, false);
                pool->SetModelActive(0, false);
                pool->SetModelFading(0, true);
                pool->SetBillboardIndex(14, slot);
                pool->SpawnBillboard(h->world, 14);
                pool->SetBillboardIndex(13, slot);
                if (BillboardEffect* mark = pool->GetBillboard(13, slot))
                    mark->fadeRequested = true;
                sounds->Play(SoundId_Led);
                if (h->kind == 0)
                    score += HealthyPoints;
                else if (h->kind == 1)
                    score += ContaminatedPoints;
            } else {
                // Everyone in range on any other call is marked not complete again.
                h->leadComplete = false;
            }
        }

        if (h->finishedLeaving) {
            delete h;
            humans.erase(humans.begin() + static_cast<std::ptrdiff_t>(j));
            // Removing the same slot from every effect type keeps the pool indices in step with
            // humans. Chasing enemies are told which slot went.
            pool->RemoveBillboard(13, slot);
            pool->RemoveBillboard(14, slot);
            pool->RemoveBillboard(15, slot);
            pool->RemoveModel(0, slot);
            for (ChaseEnemy* e : chaseEnemies)
                e->OnHumanRemoved(slot);
            continue;
        }
        ++j;
    }

    if (leadTimer > 0) {
        --leadTimer;
        // The lead ran out with nobody in range at its end: let go, or the
        // beam would hold (and freeze the player) for ever.
        if (leadTimer == 0 && leadHolding) {
            leadHolding = false;
            leadStarted = false;
            for (size_t j = 0; j < humans.size(); ++j) {
                const Human* h = humans[j];
                if (!h->leadEffectPending && h->kind != 2 && !h->leadComplete)
                    EndLeadEffects(pool, static_cast<int32_t>(j));
            }
        }
    }

    // Shooting is blocked while a lead is held; the hand swing resets with each shot.
    if (countDownOver && timeRemains && !leadHolding && IsKeyDown(VK_LBUTTON) && bulletCooldown <= 0) {
        leftHandSwing = true;
        rightHandSwing = true;
        if (leftHand)
            leftHand->ResetSwing();
        if (rightHand)
            rightHand->ResetSwing();
        PlayerBullet* bullet = new PlayerBullet(this);
        playerBullets.push_back(bullet);
        bullet->Launch();
        sounds->Play(SoundId_PlayerBullet);
        bulletCooldown = BulletCooldown;
    }

    // The cooldown drops on every call, and the hand swing ends when it reaches 0.
    --bulletCooldown;
    if (bulletCooldown <= 0) {
        bulletCooldown = 0;
        leftHandSwing = false;
        rightHandSwing = false;
    }

    // Beams run on the gauge's energy: none is left at 0 or below.
    if (countDownOver && timeRemains && beamGauge && beamGauge->fill > 0.0f && !leadHolding) {
        for (const EnemyTree* tree : enemyTrees) {
            // Once any tree's alpha drops below 1 while treeFallArmed is set, both flags clear.
            // Only beamTriggerArmed comes back, when space is released.
            if (tree->alpha < 1.0f && treeFallArmed) {
                treeFallArmed = false;
                beamTriggerArmed = false;
            }
        }
        if (IsKeyDown(VK_SPACE)) {
            // The first call of a press spawns 10 type-10 charge billboards. When one of them
            // finishes and is removed, beamChargeDelay becomes 10, and 10 calls later beamReady
            // lets the bursts start.
            if (chargeEffectArmed && beamTriggerArmed) {
                for (int32_t k = 0; k < ChargeBillboards; ++k)
                    AddAndSpawn(pool, 10, player->world);
                sounds->Play(SoundId_StoreBeam);
                chargeEffectArmed = false;
            }
            if (beamReady && beamTriggerArmed) {
                // Each call with space held and beamReady fires a full burst, costing 2 from the
                // gauge.
                for (int32_t i = 0; i < BeamsPerBurst; ++i) {
                    PlayerBeam* beam = new PlayerBeam(this);
                    playerBeams.push_back(beam);
                    beam->Launch(BeamSpacing * static_cast<float>(i));
                }
                // The cost is taken only while shownFill is above -1.
                if (beamGauge->shownFill > -1.0f)
                    beamGauge->fill -= BurstCost;
                // While firing continues, the sound repeats every 5 calls and the burst effect
                // every 20 calls.
                if (beamSoundTimer <= 0) {
                    beamSoundTimer = BeamSoundInterval;
                    sounds->Play(SoundId_PlayerBeam);
                }
                if (beamEffectTimer <= 0) {
                    beamEffectTimer = BeamEffectInterval;
                    for (int32_t k = 0; k < BurstBillboards; ++k)
                        AddAndSpawn(pool, 11, player->world);
                }
            }
        } else {
            // Releasing space rearms the charge effect and the trigger and drops beamReady, so
            // each press charges again.
            chargeEffectArmed = true;
            beamReady = false;
            beamTriggerArmed = true;
        }
    }

    // Any charge billboard finishing restarts the 10-call delay.
    if (FollowWalk(pool, 10, player->world))
        beamChargeDelay = ChargeDelay;
    FollowWalk(pool, 11, player->world);

    // Both timers fall by one per call and stop at 0, so the next burst plays at once.
    if (--beamSoundTimer < 0)
        beamSoundTimer = 0;
    if (--beamEffectTimer < 0)
        beamEffectTimer = 0;
    if (beamChargeDelay > 0) {
        --beamChargeDelay;
        // beamReady is set only on the call where the delay reaches exactly 0.
        if (beamChargeDelay == 0)
            beamReady = true;
    }
}
