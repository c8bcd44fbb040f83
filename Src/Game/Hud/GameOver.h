// The game-over banner: the main line above the centre, a second line at half
// size below it.
#pragma once

#include "Hud/TextureBase.h"

class GameOver final : public TextureBase
{
public:
    GameOver();
    void Draw() override;

    LxTexture* texture2 = nullptr;  // second line; owned by the texture cache
};
