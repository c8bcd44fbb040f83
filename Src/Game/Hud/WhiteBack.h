// Full-screen white fade; its owner draws it through DrawWithAlpha.
#pragma once

#include "Hud/TextureBase.h"

class WhiteBack final : public TextureBase
{
public:
    WhiteBack();
    // The fade is shown only through DrawWithAlpha.
    void Draw() override;
};
