/*
 * Loads the banner and draws it whole and fully opaque with the identity transform, so it sits at
 * the sprite origin at its own size.
 */
#include "Hud/Finish.h"

#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

Finish::Finish()
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/Finish.png");
}

void Finish::Draw()
{
    SetSpriteTransform(Matrix::Identity);
    DrawWhole(texture, 1.0f, 1.0f, 1.0f, 1.0f);
}
