/*
 * From height 0 with step 0.5, the owner rises for 4 frames and falls back over 4, then hands over
 * to wandering.
 */
#include "AI/Damage.h"

#include "AI/WalkAround.h"

StateBase* Damage::Update(DirectX::SimpleMath::Matrix& world, float, int32_t)
{
    if (rising) {
        world._42 += step;
        if (world._42 >= 2.0f)
            rising = false;
        return nullptr;
    }
    world._42 -= step;
    if (world._42 <= 0.0f)
        return new WalkAround();
    return nullptr;
}
