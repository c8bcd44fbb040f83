// What the two hands share: the swing placement between two poses and the
// drawing with the damage flash.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

class LxModel;

namespace handpose {

// The rotation slerped from rest to reach by t and the position on the
// straight line through both; t outside 0..1 extrapolates.
DirectX::SimpleMath::Matrix Between(const DirectX::SimpleMath::Matrix& rest, const DirectX::SimpleMath::Matrix& reach,
                                    float t);

// The model at alpha, then the red flash while flashFrames > 0 and the player
// lives. lastHp is the class's memory of the player's hit points.
void Draw(LxModel* model, const DirectX::SimpleMath::Matrix& world, float alpha, float playerHp, float& lastHp,
          int32_t& flashFrames);

} // namespace handpose
