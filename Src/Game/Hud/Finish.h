// The time-up banner, centred on the screen at its own size.
#pragma once

#include "Hud/TextureBase.h"

class Finish final : public TextureBase
{
public:
    Finish();
    void Draw() override;
};
