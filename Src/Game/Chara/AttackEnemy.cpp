/*
 * One attacking enemy. Each frame it sets its hover height and runs its state. While it wanders
 * within 40 of the player, it swaps in the facing state and fires a new bullet that it owns. The
 * facing state returns to wandering only at 50, and that spaces the shots. Its bullets keep
 * running while the enemy is downed.
 */
#include "Chara/AttackEnemy.h"

#include "AI/Attack.h"
#include "AI/WalkAround.h"
#include "Chara/FlyingEnemy.h"
#include "Chara/EnemyBullet.h"
#include "Chara/Player.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"

#include <cstdlib>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

AttackEnemy::AttackEnemy(int32_t index, Game* owner)
    : game(owner)
{
    model = ModelCache::GetInstance().GetModel("Data/enemy/attackEnemy.gltf");
    listIndex = index;

    float x = 0.0f;
    float z = 0.0f;
    if (game->player) {
        const Vector3 playerPosition = game->player->position;
        do {
            x = static_cast<float>(rand() % 161 - 80);
            z = static_cast<float>(rand() % 161 - 80);
        } while (!(Vector3::Distance(playerPosition, Vector3(x, 1.0f, z)) > 10.0f));
    }
    world = Matrix::CreateTranslation(x, 1.0f, z);
    state = new WalkAround();
}

AttackEnemy::~AttackEnemy()
{
    delete state;
    for (EnemyBullet* bullet : bullets)
        delete bullet;
    bullets.clear();
}

void AttackEnemy::Update()
{
    // The height is set absolutely from the bob phase, which gains 7 degrees each frame, so one
    // bob lasts about 52 frames.
    world._42 = flying::HoverHeight(bobAngle);
    bobAngle += 7.0f;

    if (state && !downed) {
        StateBase* next = state->Update(world, 0.1f, listIndex);

        if (dynamic_cast<const WalkAround*>(state) && game->player) {
            const float d = Vector3::Distance(world.Translation(), game->player->position);
            if (d <= 40.0f) {
                // Whatever the wandering state returned, such as a fresh WalkAround at the end of
                // a walk, is discarded in favour of Attack.
                delete next;
                next = new Attack();
                inAttackRange = true;
                attacking = true;
                EnemyBullet* bullet = new EnemyBullet(listIndex, game);
                bullets.push_back(bullet);
                // A new bullet's timer is still 0 here, so the launch sound is flagged before
                // Launch sets the timer to 100.
                if (bullet->timer <= 0)
                    bullet->launchSoundPending = true;
                bullet->Launch();
            } else {
                inAttackRange = false;
                attackEffectDone = false;
            }
        }

        // Clearing the latch on every change lets the new state be turned again at the next
        // obstacle.
        if (next) {
            delete state;
            state = next;
            obstacleContact = false;
        }
    }

    if (downed) {
        flying::FadeAndShrink(game->fadeRate, alpha, fadedOut, stretchY, shrinkXZ, shrinkMatrix, world);
        flying::Smoke(smokeTimer, smokePulse);
    }

    // Bullets keep flying while their enemy is downed.
    for (EnemyBullet* bullet : bullets) {
        // bulletFlying ends up as the flag of the last bullet, read before that bullet's own
        // update.
        bulletFlying = bullet->flying;
        bullet->Update();
    }
}

void AttackEnemy::Draw()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, alpha);
    for (EnemyBullet* bullet : bullets)
        bullet->Draw();
}

void AttackEnemy::DecrementIndex()
{
    listIndex -= 1;
    for (EnemyBullet* bullet : bullets)
        bullet->DecrementOwnerIndex();
}

void AttackEnemy::RemoveBullet(int32_t index)
{
    attacking = false;
    delete bullets[static_cast<size_t>(index)];
    bullets.erase(bullets.begin() + index);
}
