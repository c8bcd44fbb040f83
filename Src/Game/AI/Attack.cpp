/*
 * Looks up the play scene each frame and steers the owner's yaw toward the player; the range test
 * uses the full distance, height included, while the turn uses only x and z.
 */
#include "AI/Attack.h"

#include "AI/WalkAround.h"
#include "Chara/Player.h"
#include "Scene/Game.h"
#include "Scene/SceneManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

StateBase* Attack::Update(Matrix& world, float, int32_t)
{
    Game* game = dynamic_cast<Game*>(SceneManager::GetInstance().GetCurrentScene());
    if (!game)
        return nullptr;

    Vector3 d(0.0f, 0.0f, 0.0f);
    if (game->player)
        d = game->player->position - world.Translation();
    TurnTowardYaw(world, GetYawDegrees(d), 8.0f);
    if (d.Length() >= 50.0f)
        return new WalkAround();
    return nullptr;
}
