/*
 * Update runs the countdown one frame at a time. The digit shrinks 0.02 a frame, and count drops
 * each time the digit's scale falls below 1. Once count reaches 0, START grows 0.02 a frame and
 * fades after reaching full size. Draw cuts the cell of the current digit out of the sheet, or
 * draws START once count is 0 or less.
 */
#include "Hud/CountDown.h"

#include "LxTexture.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float DigitShrink = 0.02f;
constexpr float StartGrowth = 0.02f;
constexpr float StartFullSize = 1.5f;
constexpr float StartSoundUntil = 0.7f;
constexpr float StartFade = 0.05f;
// Count.png holds 1, 2 and 3 in cells 100 texels apart.
constexpr int CellPitch = 100;
constexpr int CellWidth = 97;

} // namespace

CountDown::CountDown()
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/Count.png");
    startTexture = TextureCache::GetInstance().GetTexture("Data/Texture/START.png");
}

void CountDown::Update()
{
    digitScale -= DigitShrink;
    if (digitScale < 1.0f) {
        // From 2.0 at 0.02 a frame the scale drops below 1 after about 50 frames, so each digit
        // lasts that long before resetting to 2.
        --count;
        digitScale = 2.0f;
    }
    transform = Matrix::CreateScale(digitScale);

    // count keeps falling past 0, so <= 0 keeps START growing after count turns negative.
    if (count <= 0)
        startScale += StartGrowth;
    if (startScale >= StartFullSize) {
        startScale = StartFullSize;
        startGrown = true;
    }
    // Restarted in each of the first frames of START.
    if (count == 0 && startScale <= StartSoundUntil)
        SoundBoard::GetInstance()->Play(SoundId_Start);
    // startAlpha is not clamped: from 1.0 at 0.05 a frame it reaches 0 after 20 frames and keeps
    // falling.
    if (startGrown)
        startAlpha -= StartFade;
    startTransform = Matrix::CreateScale(startScale);
}

void CountDown::Draw()
{
    LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
    if (count > 0) {
        SetSpriteTransform(transform);
        if (!texture)
            return;
        const int height = static_cast<int>(texture->Desc.Height);
        // For count 2 the source starts at x 100 and is 97 texels wide, covering texels 100 to
        // 196.
        const int sourceRect[4] = {count * CellPitch - CellPitch, 0, CellWidth, height};
        const float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float pivot[2] = {0.5f, 0.5f};
        sprite.DrawTex(texture, 0, 0, CellWidth, height, sourceRect, color, pivot);
    } else {
        // This branch also runs while count is negative; START's falling alpha is what hides it in
        // the end.
        SetSpriteTransform(startTransform);
        DrawWhole(startTexture, 1.0f, 1.0f, 1.0f, startAlpha);
    }
}
