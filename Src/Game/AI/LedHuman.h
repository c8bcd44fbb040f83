// A person led away: after 30 frames it rises along its own up axis, a
// little faster every frame. It never ends; the owner is removed instead.
#pragma once

#include "AI/StateBase.h"

class LedHuman final : public StateBase
{
public:
    LedHuman() = default;
    StateBase* Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t ownerIndex) override;

    float riseSpeed = 0.0f;
    int32_t delay = 30;
};
