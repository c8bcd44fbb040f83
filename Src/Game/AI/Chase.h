// Pursuit of one person of the play scene: turn toward the person at 2
// degrees a frame, advance once facing it, give up at 10 or more or once the
// person is contaminated or being led away.
#pragma once

#include "AI/StateBase.h"

class Chase final : public StateBase
{
public:
    // targetIndex: the person's index in the play scene's humans; the owner
    // keeps it valid when people are removed.
    explicit Chase(int32_t targetIndex);
    // Outside the play scene it changes nothing and stays.
    StateBase* Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t ownerIndex) override;

    int32_t targetIndex = 0;
};
