// The hop of a person hit by a bullet: up by 0.5 a frame until 2 or more,
// then down again; wander once it is back at 0 or below.
#pragma once

#include "AI/StateBase.h"

class Damage final : public StateBase
{
public:
    Damage() = default;
    StateBase* Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t ownerIndex) override;

    float step = 0.5f;
    bool rising = true;
};
