// The score counter in the upper right: a label and up to three digits that
// count up toward the play scene's score, one point every 4 frames, and swell
// with a glow while they do.
#pragma once

#include <d3d11.h>

#include <cstdint>

#include "Hud/TextureBase.h"

class Game;

class QX final : public TextureBase
{
public:
    explicit QX(Game* game);
    // Not virtual: the owner deletes the counter as a QX.
    ~QX();

    QX(const QX&) = delete;
    QX& operator=(const QX&) = delete;

    // One step of the count-up and the pop, then the label and the digits.
    void Draw() override;

    // Shown scores above this keep the counter at 999: the atlas has no cell
    // for a fourth digit.
    static constexpr int32_t MaxShown = 999;

    // The hold at full size for the score at that moment.
    static int32_t HoldFramesFor(int32_t score);

    Game* game = nullptr;               // not owned
    LxTexture* digitTexture = nullptr;  // owned by the texture cache
    int32_t shownScore = 0;
    int32_t stepFrames = 0;
    int32_t holdFrames = 70;
    float popScale = 0.7f;
    bool rising = false;
    bool falling = false;
    bool holdArmed = true;
    bool holding = false;
    bool glow = false;
    ID3D11BlendState* additiveBlend = nullptr;
    ID3D11BlendState* alphaBlend = nullptr;
};
