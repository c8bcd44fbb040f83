/*
 * Places the player's right hand beside the player or on a swing between a rest pose behind its
 * side and a reach pose ahead. The shared helper blends the pose, and the shared damage flash
 * draws it. Update steps a swing of thrust out, pull back, pause and short settle, keeping the
 * phase in swingReturning, swingReturned, pauseFrames and swingSettling. ResetSwing clears only
 * swingT, swingDone and swingReturned.
 */
#include "Chara/PlayerRightHand.h"

#include "Chara/HandPose.h"
#include "Chara/Player.h"
#include "ModelCache.h"
#include "Scene/Game.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float ThrustStep = 0.2f;
constexpr float SettleStep = 0.05f;
constexpr float SettlePoint = 0.35f;
constexpr int32_t PauseLength = 20;

} // namespace

PlayerRightHand::PlayerRightHand(Game* game_) : game(game_)
{
    model = ModelCache::GetInstance().GetModel("Data/player/playerRightHand.gltf");
}

void PlayerRightHand::Follow()
{
    followOffset = Matrix::CreateTranslation(2.0f, 0.0f, 0.0f);
    if (game->player)
        world = followOffset * game->player->world;
    if (dying) {
        alpha -= game->fadeRate;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            dying = false;
        }
    }
}

void PlayerRightHand::Update()
{
    if (!game->player)
        return;
    restPose = Matrix::CreateTranslation(2.5f, 0.0f, -2.0f) * game->player->world;
    reachPose = Matrix::CreateTranslation(1.0f, 0.0f, 3.0f) * game->player->world;
    world = restPose;

    if (!swingDone) {
        bool returning = swingReturning;
        if (!returning) {
            // The hand goes out at 0.2 per frame up to 1, then back at the same rate to 0; the
            // frame that reaches 1 already steps back.
            swingT += ThrustStep;
            if (swingT >= 1.0f) {
                swingReturning = true;
                returning = true;
            }
        }
        if (!swingReturned && returning) {
            swingT -= ThrustStep;
            if (swingT <= 0.0f) {
                // Back at rest, a 20-frame pause starts; swingReturned keeps the pull-back from
                // running again during the pause and settle.
                pauseFrames = PauseLength;
                swingReturned = true;
            }
        }
        // The pause counts down once per frame. When it reaches 1 it is set to zero and the settle
        // begins.
        int32_t e = pauseFrames;
        if (e > 0) {
            --e;
            pauseFrames = e;
        }
        bool settle = swingSettling;
        if (e == 1) {
            pauseFrames = 0;
            swingSettling = true;
            settle = true;
        }
        if (settle) {
            // The settle moves out 0.05 per frame until it reaches 0.35, about seven frames.
            // swingT stays there, so the pose held afterwards is 35% of the way toward the reach.
            swingT += SettleStep;
            if (swingT >= SettlePoint) {
                swingSettling = false;
                swingDone = true;
                swingReturning = false;
            }
        }
    }

    Swing();
}

void PlayerRightHand::Swing()
{
    world = handpose::Between(restPose, reachPose, swingT);
}

void PlayerRightHand::ResetSwing()
{
    swingT = 0.0f;
    swingDone = false;
    swingReturned = false;
}

void PlayerRightHand::Draw()
{
    // Without a player the base draw runs, with no flash.
    if (!game->player) {
        CharaBase::Draw();
        return;
    }
    // One memory for the class and the whole run, like the player's own.
    static float lastHp = game->player->hp;
    handpose::Draw(model, world, alpha, game->player->hp, lastHp, flashFrames);
}
