/*
 * Places the player's left hand either beside the player or on a swing between a rest pose at its
 * side and a reach pose ahead. Update rebuilds both poses from the player's current world and
 * advances swingT through a fast jab and a slow return. The shared pose helper then does the
 * blending. Draw goes through the shared damage-flash draw.
 */
#include "Chara/PlayerLeftHand.h"

#include "Chara/HandPose.h"
#include "Chara/Player.h"
#include "ModelCache.h"
#include "Scene/Game.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float JabStep = 0.7f;
constexpr float ReturnStep = 0.04f;

} // namespace

PlayerLeftHand::PlayerLeftHand(Game* game_) : game(game_)
{
    model = ModelCache::GetInstance().GetModel("Data/player/playerLeftHand.gltf");
}

void PlayerLeftHand::Follow()
{
    followOffset = Matrix::CreateTranslation(-2.0f, 0.0f, 0.0f);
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

void PlayerLeftHand::Update()
{
    if (!game->player)
        return;
    // The poses are rebuilt from the player's world on every call, so the swing follows the player
    // as it walks and turns.
    restPose = Matrix::CreateTranslation(-1.9f, 0.0f, 0.0f) * game->player->world;
    reachPose = Matrix::CreateTranslation(0.0f, 0.0f, 2.5f) * game->player->world;
    world = restPose;

    if (!swingDone) {
        bool jabbing = false;
        if (!swingReturning) {
            // The jab moves 0.7 per frame: 0.7, then 1.4, which ends the jab. That same frame
            // steps back to 1.36, so the pose briefly passes the reach before about 34 return
            // frames bring it to 0.
            swingT += JabStep;
            if (swingT < 1.0f)
                jabbing = true;
            else
                swingReturning = true;
        }
        if (!jabbing) {
            swingT -= ReturnStep;
            if (swingT <= 0.0f) {
                swingReturning = false;
                swingDone = true;
            }
        }
    }

    Swing();
}

void PlayerLeftHand::Swing()
{
    world = handpose::Between(restPose, reachPose, swingT);
}

void PlayerLeftHand::ResetSwing()
{
    swingT = 0.0f;
    swingDone = false;
}

void PlayerLeftHand::Draw()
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
