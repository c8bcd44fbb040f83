/*
 * One enemy shot. Launch places it at its owner and fixes a level velocity. Update counts the
 * timer down, and the shot moves and is drawn from timer 60 on.
 */
#include "Chara/EnemyBullet.h"

#include "Chara/AttackEnemy.h"
#include "Chara/Player.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Sound/SoundBoard.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr int SoundEnemyBullet = 6;

} // namespace

EnemyBullet::EnemyBullet(int32_t owner, Game* scene)
    : game(scene)
    , ownerIndex(owner)
{
    model = ModelCache::GetInstance().GetModel(ModelFile);
}

void EnemyBullet::Launch()
{
    const AttackEnemy* owner = game->attackEnemies[static_cast<size_t>(ownerIndex)];
    const Vector3 from = owner->world.Translation();
    position = from;
    world = Matrix::CreateTranslation(position);
    timer = 100;

    // The enemy fires only while there is a player, also one fading out after
    // its death; without one the bullet stays put.
    Vector3 aim(0.0f, 0.0f, 0.0f);
    if (game->player)
        aim = game->player->position - from;
    aim.y = 0.0f;
    aim.Normalize();
    velocity = aim * 0.5f;
}

void EnemyBullet::Update()
{
    // The timer stops at -1; from then on the bullet keeps moving and drawing, with flying false.
    if (timer >= 0)
        timer -= 1;
    // Movement starts on the 40th update after Launch, as the timer goes from 100 down to 60.
    if (timer <= 60) {
        position += velocity;
        world = Matrix::CreateTranslation(position);
        flying = true;
    }
    if (timer <= 0)
        flying = false;
    // The pending flag makes the sound play once, in the first moving frame.
    if (timer <= 60 && launchSoundPending) {
        SoundBoard::GetInstance()->Play(SoundEnemyBullet);
        launchSoundPending = false;
    }
}

void EnemyBullet::Draw()
{
    if (timer <= 60)
        CharaBase::Draw();
}
