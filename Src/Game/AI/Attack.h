// Facing the player: turn toward the player at 8 degrees a frame without
// moving; wander again once the player is 50 or more away.
#pragma once

#include "AI/StateBase.h"

class Attack final : public StateBase
{
public:
    Attack() = default;
    // Without a player the difference is zero: the owner turns toward yaw 90
    // and stays. Outside the play scene it changes nothing and stays.
    StateBase* Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t ownerIndex) override;
};
