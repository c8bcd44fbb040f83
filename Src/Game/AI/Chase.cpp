/*
 * Each frame fetches the play scene, reads the pursued person's position by index, turns the owner
 * toward it and steps forward. The range test then uses the difference taken before this frame's
 * step.
 */
#include "AI/Chase.h"

#include "AI/LedHuman.h"
#include "AI/WalkAround.h"
#include "AI/contaminatedHuman.h"
#include "Chara/Human.h"
#include "Scene/Game.h"
#include "Scene/SceneManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

Chase::Chase(int32_t target)
    : targetIndex(target)
{
}

StateBase* Chase::Update(Matrix& world, float speed, int32_t)
{
    Game* game = dynamic_cast<Game*>(SceneManager::GetInstance().GetCurrentScene());
    if (!game)
        return nullptr;

    const Human* person = game->humans[static_cast<size_t>(targetIndex)];
    const Vector3 d = person->world.Translation() - world.Translation();
    // TurnTowardYaw returns exactly 0 only once the owner faces the target, so the owner stands
    // still while it is still turning.
    if (TurnTowardYaw(world, GetYawDegrees(d), 2.0f) == 0.0f)
        MoveForward(world, speed);

    const bool personTaken =
        dynamic_cast<const LedHuman*>(person->state) || dynamic_cast<const contaminatedHuman*>(person->state);
    if (d.Length() >= 10.0f || personTaken)
        return new WalkAround();
    return nullptr;
}
