// The 3-2-1-START countdown at the start of a play. The countdown is over once
// START has grown and faded out (startAlpha <= 0); the rest of the play scene
// waits for that.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Hud/TextureBase.h"

class CountDown final : public TextureBase
{
public:
    CountDown();

    // One frame: the digit shrinks from 2 to 1 and gives way to the next;
    // after 1 START grows, sounds, and fades once fully grown.
    void Update();
    // The digit, or START from then on.
    void Draw() override;

    LxTexture* startTexture = nullptr;  // owned by the texture cache
    DirectX::SimpleMath::Matrix startTransform;
    int32_t count = 3;
    float digitScale = 2.0f;
    float startScale = 0.5f;
    float startAlpha = 1.0f;
    bool startGrown = false;
};
