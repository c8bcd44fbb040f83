// The player's hit points at the upper left, over a trailing bar that shows
// the last loss shrinking away.
#pragma once

#include "Hud/TextureBase.h"

class Game;

class PlayerHPGauge final : public TextureBase
{
public:
    explicit PlayerHPGauge(Game* game);

    // The trailing bar, the hit-point bar over it, the frame and the label,
    // while the player lives.
    void Draw() override;

    Game* game = nullptr;               // not owned
    LxTexture* frameTexture = nullptr;  // owned by the texture cache
    LxTexture* labelTexture = nullptr;  // owned by the texture cache
    LxTexture* trailTexture = nullptr;  // owned by the texture cache
    float hpRatio = 1.0f;
    float trailRatio = 1.0f;
};
