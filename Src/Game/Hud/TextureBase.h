// Root class of the 2D sprites: a texture from the texture cache and the
// matrices that place it in the sprite shader's screen space (pixels, origin
// at the screen centre, +y up).
#pragma once

#include <SimpleMath.h>

class LxTexture;

class TextureBase
{
public:
    TextureBase() = default;

    // This frame's drawing of the sprite.
    virtual void Draw() = 0;

    // Full-screen fade: the texture centred on the screen at its own size with
    // the given opacity; the sprite's own matrices are not used.
    void DrawWithAlpha(float alpha);

    LxTexture* texture = nullptr;  // owned by the texture cache
    DirectX::SimpleMath::Matrix transform;
    DirectX::SimpleMath::Matrix translation;
    DirectX::SimpleMath::Matrix scale;

protected:
    // No virtual destructor: a sprite is deleted through its own class.
    ~TextureBase() = default;

    // Writes the sprite transform of the next quad.
    static void SetSpriteTransform(const DirectX::SimpleMath::Matrix& m);
    // The whole texture at its own pixel size, centred on the transformed origin.
    static void DrawWhole(LxTexture* tex, float r, float g, float b, float a);
};
