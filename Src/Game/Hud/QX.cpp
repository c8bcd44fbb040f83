/*
 * Counts a shown score up toward the play scene's score and swells the digits while it does. Each
 * Draw advances a small state machine: rising grows popScale, and the first frame at or past 1.1
 * with holdArmed set starts a hold whose length HoldFramesFor takes from the score. When the hold
 * runs out, falling shrinks popScale to 0.7 and rearms the hold. While glow is set the digits draw
 * with additiveBlend, and alphaBlend is bound again after them.
 */
#include "Hud/QX.h"

#include "LxDirect3D.h"
#include "LxSafeRelease.h"
#include "LxTexture.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"
#include "TextureCache.h"

#include <algorithm>

using DirectX::SimpleMath::Matrix;

namespace {

// Left edge of each digit's cell in the atlas; every cell is 48 x 73 from the top.
constexpr int DigitLeft[10] = {80, 167, 255, 342, 430, 517, 602, 690, 780, 870};
constexpr int DigitWidth = 48;
constexpr int DigitHeight = 73;

void BindBlend(ID3D11BlendState* state)
{
    const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    LxDirect3D::GetInstance().GetDeviceContext()->OMSetBlendState(state, factor, 0xFFFFFFFFu);
}

void DrawDigit(LxTexture* atlas, int digit, float pivotX)
{
    // Cells are read from the top row of the atlas. pivotX is in cell widths, so 0 puts the
    // digit's left edge on the anchor and larger values move it left.
    const int sourceRect[4] = {DigitLeft[digit], 0, DigitWidth, DigitHeight};
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float pivot[2] = {pivotX, 0.5f};
    LxShaderManager::GetInstance().spriteShader.DrawTex(atlas, 0, 0, DigitWidth, DigitHeight, sourceRect, colour,
                                                        pivot);
}

} // namespace

QX::QX(Game* scene)
    : game(scene)
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/QX.png");
    digitTexture = TextureCache::GetInstance().GetTexture("Data/Texture/QXNum.png");
    additiveBlend = LxDirect3D::GetInstance().CreateBlendState(2);
    alphaBlend = LxDirect3D::GetInstance().CreateBlendState(1);
}

QX::~QX()
{
    LxSafeRelease(additiveBlend);
    LxSafeRelease(alphaBlend);
}

int32_t QX::HoldFramesFor(int32_t score)
{
    if (score <= 3)
        return 20;
    if (score <= 10)
        return 70;
    // 21 to 29 hold as long as 11 to 20: without a value there the counter
    // would stay enlarged for the rest of the play.
    if (score < 30)
        return 90;
    return 110;
}

void QX::Draw()
{
    const int32_t score = game->score;
    if (score > 0) {
        if (shownScore < score) {
            rising = true;
            glow = true;
            // stepFrames is set to 4 and then lowered below in the same frame, so points land on
            // frames 0, 4, 8 and so on.
            if (stepFrames <= 0) {
                stepFrames = 4;
                shownScore += 1;
            }
        } else {
            rising = false;
        }
    }

    stepFrames = std::max(stepFrames - 1, 0);

    // From 0.7 the scale passes 1.1 after seven steps of 0.06 and peaks near 1.12.
    if (rising && popScale <= 1.1f)
        popScale += 0.06f;

    if (popScale >= 1.1f && holdArmed) {
        holdFrames = HoldFramesFor(score);
        holdArmed = false;
        holding = true;
    }

    if (holding && holdFrames > 0) {
        holdFrames -= 1;
        if (holdFrames == 0) {
            holding = false;
            falling = true;
        }
    }

    if (falling) {
        popScale -= 0.06f;
        if (popScale <= 0.7f) {
            popScale = 0.7f;
            falling = false;
            holdArmed = true;
            glow = false;
        }
    }

    // Label, centred at (390, 320) at 0.6 of its size.
    scale = Matrix::CreateScale(0.6f);
    translation = Matrix::CreateTranslation(390.0f, 320.0f, 0.0f);
    transform = scale * translation;
    SetSpriteTransform(transform);
    DrawWhole(texture, 1.0f, 1.0f, 1.0f, 1.0f);

    // Digits, growing leftward from the anchor at (580, 320).
    translation = Matrix::CreateTranslation(580.0f, 320.0f, 0.0f);
    scale = Matrix::CreateScale(popScale);
    transform = scale * translation;
    if (glow)
        BindBlend(additiveBlend);
    SetSpriteTransform(transform);

    // Example: a shown score of 57 draws 7 at pivot 0 and 5 at pivot 1.4, which leaves a gap of
    // 0.4 cells between them; 1200 is drawn as 999.
    const int32_t shown = std::clamp(shownScore, 0, MaxShown);
    DrawDigit(digitTexture, shown % 10, 0.0f);
    if (shown >= 10)
        DrawDigit(digitTexture, (shown % 100) / 10, 1.4f);
    if (shown >= 100)
        DrawDigit(digitTexture, shown / 100, 3.0f);

    if (glow)
        BindBlend(alphaBlend);
}
