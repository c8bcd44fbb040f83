/*
 * Draws the player's beam bar and its frame at fixed screen places, and moves the stored fill each
 * frame. During play, with the countdown over and time remaining, the fill rises slowly, 0.1 a
 * frame, while space is up. A pending refill adds 1 a frame from refillAmount while refilling is
 * set and space is up. The bar shows shownFill, which is copied only during play, so it stays
 * frozen outside play.
 */
#include "Hud/PlayerBeamGauge.h"

#include <windows.h>

#include "Hud/GaugeBar.h"
#include "KeyState.h"
#include "LxTexture.h"
#include "Scene/Game.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float RefillStep = 0.1f;

} // namespace

PlayerBeamGauge::PlayerBeamGauge(Game* scene)
    : game(scene)
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/PlayerBeamGauge.png");
    frameTexture = TextureCache::GetInstance().GetTexture("Data/Texture/PlayerBeamGaugeFrame.png");
    // The bar's lower-left corner, in sprite pixels from the screen centre.
    barTransform = Matrix::CreateTranslation(102.0f, -352.0f, 0.0f);
}

void PlayerBeamGauge::Draw()
{
    const float full = texture ? static_cast<float>(texture->Desc.Width) : 0.0f;

    if (game->IsCountDownOver() && game->IsTimeRemaining()) {
        // The copy is taken before either refill step, so the bar shows the fill as it stood at
        // the start of this frame.
        shownFill = fill;
        // May end up to one step above full; the bar never shows more than full.
        if (fill < full && !IsKeyDown(VK_SPACE))
            fill += RefillStep;
    }

    if (refilling && !IsKeyDown(VK_SPACE)) {
        // refillAmount is the amount owed and refillGiven the units already added: with 3.5 owed,
        // four frames add 1 each, since 0, 1, 2 and 3 are all below 3.5, and the fifth frame
        // clears the refill.
        if (refillAmount > static_cast<float>(refillGiven)) {
            fill += 1.0f;
            refillGiven += 1;
        } else {
            refillAmount = 0.0f;
            refillGiven = 0;
            refilling = false;
        }
        // Units that no longer fit are dropped here, while the refill still runs its remaining
        // frames.
        if (fill > full)
            fill = full;
    }

    SetSpriteTransform(barTransform);
    gaugebar::Draw(texture, gaugebar::Width(shownFill, texture), 1.0f);

    translation = Matrix::CreateTranslation(360.0f, -310.0f, 0.0f);
    transform = translation;
    SetSpriteTransform(transform);
    DrawWhole(frameTexture, 1.0f, 1.0f, 1.0f, 1.0f);
}
