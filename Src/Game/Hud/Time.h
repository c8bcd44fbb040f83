// The 99-second limit: starts when the countdown is over, works out the
// remaining whole seconds from the millisecond clock at each draw, shows them
// as two digits at the top centre, ticks during the last five seconds and
// pulses when a penalty cuts the limit.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Hud/TextureBase.h"

class Game;

class Time final : public TextureBase
{
public:
    explicit Time(Game* game);

    // The only place where remainingSeconds is computed.
    void Draw() override;

    Game* game = nullptr;  // not owned
    uint32_t startTime = 0;
    DirectX::SimpleMath::Matrix flashTransform;
    DirectX::SimpleMath::Matrix flashScale;
    DirectX::SimpleMath::Matrix flashTranslation;
    LxTexture* penaltyDigits = nullptr;  // owned by the texture cache
    LxTexture* warningDigits = nullptr;  // owned by the texture cache
    // 1 until the first draw after the countdown, so time remains meanwhile.
    int32_t remainingSeconds = 1;
    int32_t limitSeconds = 99;
    int32_t flashFrames = 40;
    int32_t tickFrames = 0;
    float pulseScale = 0.7f;
    bool started = false;
    bool penaltyFlash = false;

private:
    // The ones digit right of the origin, the tens digit left of it, both
    // hanging below it.
    static void DrawNumber(LxTexture* digits, int32_t value);
};
