/*
 * Turns a fill amount into a whole texel width and draws that many left-hand columns of a gauge
 * texture, so a gauge is cropped rather than stretched.
 */
#include "Hud/GaugeBar.h"

#include "LxTexture.h"
#include "Shader/LxShaderManager.h"

namespace gaugebar {

int Width(float texels, const LxTexture* texture)
{
    const float full = texture ? static_cast<float>(texture->Desc.Width) : 0.0f;
    // Also catches NaN, which no integer conversion may see.
    if (!(texels >= 1.0f))
        return 0;
    // 57.9 texels of a 100-texel texture give 57, and 130 give 100; with no texture full is 0, so
    // every width comes out 0.
    return static_cast<int>(texels < full ? texels : full);
}

void Draw(LxTexture* texture, int width, float alpha)
{
    if (!texture || width <= 0)
        return;
    const int height = static_cast<int>(texture->Desc.Height);
    const int sourceRect[4] = {0, 0, width, height};
    const float colour[4] = {1.0f, 1.0f, 1.0f, alpha};
    // A pivot of 0, 0 anchors the quad at its corner, so a smaller width shortens the bar from the
    // right end only.
    const float pivot[2] = {0.0f, 0.0f};
    LxShaderManager::GetInstance().spriteShader.DrawTex(texture, 0, 0, width, height, sourceRect, colour, pivot);
}

} // namespace gaugebar
