// Random wandering: turn toward a drawn heading, walk, and after a drawn
// number of frames hand over to a fresh WalkAround.
#pragma once

#include "AI/StateBase.h"

class WalkAround final : public StateBase
{
public:
    // Draws the heading (0..359), then the frames (60..300 in steps of 60).
    WalkAround();
    StateBase* Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t ownerIndex) override;

    int32_t framesLeft = 0;
};
