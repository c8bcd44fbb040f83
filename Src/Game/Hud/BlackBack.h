// Full-screen black fade; its owner draws it through DrawWithAlpha.
#pragma once

#include "Hud/TextureBase.h"

class BlackBack final : public TextureBase
{
public:
    BlackBack();
    // The fade is shown only through DrawWithAlpha.
    void Draw() override;
};
