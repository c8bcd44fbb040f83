/*
 * Shared drawing helpers for the HUD sprites. Each draw writes its matrix into the sprite shader's
 * constant-buffer work data, and the next quad uses whatever matrix was written last.
 */
#include "Hud/TextureBase.h"

#include "LxTexture.h"
#include "Shader/LxShaderManager.h"

using DirectX::SimpleMath::Matrix;

void TextureBase::SetSpriteTransform(const Matrix& m)
{
    LxShaderManager::GetInstance().spriteShader.spriteCB.Work().g_mTransform = m;
}

void TextureBase::DrawWhole(LxTexture* tex, float r, float g, float b, float a)
{
    if (!tex)
        return;
    const int width = static_cast<int>(tex->Desc.Width);
    const int height = static_cast<int>(tex->Desc.Height);
    const int sourceRect[4] = {0, 0, width, height};
    const float color[4] = {r, g, b, a};
    const float pivot[2] = {0.5f, 0.5f};
    LxShaderManager::GetInstance().spriteShader.DrawTex(tex, 0, 0, width, height, sourceRect, color, pivot);
}

void TextureBase::DrawWithAlpha(float alpha)
{
    // The transform is reset first, even when there is no texture.
    SetSpriteTransform(Matrix::Identity);
    if (!texture)
        return;
    DrawWhole(texture, 1.0f, 1.0f, 1.0f, alpha);
}
