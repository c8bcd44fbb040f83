// Shared by both kinds of flying enemy: the hover bob, and once downed the
// fade by the play scene's rate, the thinning and stretching (compounding
// every frame) and the smoke pulse once in every 30 frames.
#pragma once

#include <SimpleMath.h>

#include <cmath>
#include <cstdint>

namespace flying {

// One downed frame of the fade and the shrink.
inline void FadeAndShrink(float fadeRate, float& alpha, bool& fadedOut, float& stretchY, float& shrinkXZ,
                          DirectX::SimpleMath::Matrix& shrinkMatrix, DirectX::SimpleMath::Matrix& world)
{
    alpha -= fadeRate;
    if (alpha <= 0.0f) {
        alpha = 0.0f;
        fadedOut = true;
    }
    stretchY += 0.0005f;
    shrinkXZ -= 0.001f;
    shrinkMatrix = DirectX::SimpleMath::Matrix::CreateScale(shrinkXZ, stretchY, shrinkXZ);
    world = shrinkMatrix * world;
}

// The first downed frame reads 30, so the pulse comes in the 11th downed
// frame and every 30 after.
inline void Smoke(int32_t& smokeTimer, bool& smokePulse)
{
    int32_t v = smokeTimer;
    if (v <= 0)
        v = 30;
    smokePulse = (v == 20);
    smokeTimer = v - 1;
}

// The hover height, 1 +- 0.4, of a bob phase in degrees.
inline float HoverHeight(float bobAngle)
{
    return static_cast<float>(std::sin(static_cast<double>(bobAngle * 0.017453292f)) * 0.4 + 1.0);
}

} // namespace flying
