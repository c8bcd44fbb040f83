// The minus-five-seconds flash: shown when a shot person costs five seconds
// of the limit; it starts centred on the lower edge of the time display,
// sinks and fades out.
#pragma once

#include <SimpleMath.h>

#include "Hud/TextureBase.h"

class Game;

class MinusNum final : public TextureBase
{
public:
    explicit MinusNum(Game* game);

    // One frame of the flash: sink, fade, then the picture while time remains.
    void Draw() override;
    // Starts the flash again from the top, also in the middle of one.
    void Reset();

    Game* game = nullptr;  // not owned
    DirectX::SimpleMath::Vector3 pos{0.0f, 280.0f, 0.0f};  // only y moves
    float alpha = 1.0f;
};
