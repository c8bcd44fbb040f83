/*
 * Turns at most 30 degrees a frame and steps only once facing the heading. A draw of 2 from
 * rand()%6 gives a 180-frame walk.
 */
#include "AI/contaminatedHuman.h"

#include <cstdlib>

contaminatedHuman::contaminatedHuman()
{
    heading = static_cast<float>(rand() % 360);
    framesLeft = (rand() % 6) * 60 + 60;
}

StateBase* contaminatedHuman::Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t)
{
    if (TurnTowardYaw(world, heading, 30.0f) == 0.0f)
        MoveForward(world, speed);
    framesLeft -= 1;
    if (framesLeft <= 0)
        return new contaminatedHuman();
    return nullptr;
}
