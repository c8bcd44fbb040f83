#include "AI/WalkAround.h"

#include <cstdlib>

WalkAround::WalkAround()
{
    // One draw per statement: the order of the shared sequence fixes every walk.
    heading = static_cast<float>(rand() % 360);
    framesLeft = (rand() % 5) * 60 + 60;
}

StateBase* WalkAround::Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t)
{
    if (TurnTowardYaw(world, heading, 30.0f) == 0.0f)
        MoveForward(world, speed);
    framesLeft -= 1;
    if (framesLeft <= 0)
        return new WalkAround();
    return nullptr;
}
