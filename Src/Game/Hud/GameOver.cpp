#include "Hud/GameOver.h"

#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

GameOver::GameOver()
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/GameOver.png");
    texture2 = TextureCache::GetInstance().GetTexture("Data/Texture/GameOver2.png");
}

void GameOver::Draw()
{
    translation = Matrix::CreateTranslation(0.0f, 100.0f, 0.0f);
    SetSpriteTransform(translation);
    DrawWhole(texture, 1.0f, 1.0f, 1.0f, 1.0f);

    translation = Matrix::CreateTranslation(0.0f, -40.0f, 0.0f);
    scale = Matrix::CreateScale(0.5f);
    // Scaling comes before translation, so the 0.5 shrink does not halve the -40 offset.
    transform = scale * translation;
    SetSpriteTransform(transform);
    DrawWhole(texture2, 1.0f, 1.0f, 1.0f, 1.0f);
}
