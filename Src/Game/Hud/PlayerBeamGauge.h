// The beam energy, counted in texels of the bar: beam bursts use it up (the
// input step lowers fill), it refills by 0.1 a frame after the countdown and
// by 1 a frame while a pending refill from arrived markers is given, both
// only while the space bar is up.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Hud/TextureBase.h"

class Game;

class PlayerBeamGauge final : public TextureBase
{
public:
    explicit PlayerBeamGauge(Game* game);

    // One frame of refill, then the bar and its housing at the lower right.
    void Draw() override;

    Game* game = nullptr;               // not owned
    LxTexture* frameTexture = nullptr;  // owned by the texture cache
    DirectX::SimpleMath::Matrix barTransform;
    int32_t refillGiven = 0;
    float fill = 1.0f;
    // fill as this frame's draw found it, after the input step.
    float shownFill = 1.0f;
    float refillAmount = 0.0f;
    bool refilling = false;
};
