/*
 * Draw both animates and shows the flash. Each frame it moves the picture down 0.6 pixels and
 * fades it by 0.02 until alpha reaches 0. Reset puts it back at the start height with full
 * opacity.
 */
#include "Hud/MinusNum.h"

#include "Scene/Game.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float StartY = 280.0f;
constexpr float SinkStep = 0.6f;
constexpr float FadeStep = 0.02f;
constexpr float Scale = 0.6f;

} // namespace

MinusNum::MinusNum(Game* scene)
    : game(scene)
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/MinusNum.png");
}

void MinusNum::Draw()
{
    // The clamp below leaves alpha at exactly 0, so this branch still runs on every later frame
    // and the unseen picture keeps sinking until Reset; from 1.0 the visible part lasts about 50
    // frames and sinks about 30 pixels.
    if (alpha >= 0.0f) {
        pos.y -= SinkStep;
        alpha -= FadeStep;
    }
    if (alpha <= 0.0f)
        alpha = 0.0f;

    scale = Matrix::CreateScale(Scale);
    translation = Matrix::CreateTranslation(0.0f, pos.y, 0.0f);
    transform = scale * translation;
    SetSpriteTransform(transform);

    // Once time is up the flash runs on unseen.
    if (game->IsTimeRemaining())
        DrawWhole(texture, 1.0f, 1.0f, 1.0f, alpha);
}

void MinusNum::Reset()
{
    alpha = 1.0f;
    // x is not touched and stays 0.
    pos.y = StartY;
}
