// The wandering of a contaminated person: as WalkAround, with longer walks
// (60..360 frames), handing over to a fresh contaminatedHuman.
#pragma once

#include "AI/StateBase.h"

class contaminatedHuman final : public StateBase
{
public:
    // Draws the heading (0..359), then the frames.
    contaminatedHuman();
    StateBase* Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t ownerIndex) override;

    int32_t framesLeft = 0;
};
