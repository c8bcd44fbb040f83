// The bar of a gauge: a whole number of texels of its texture, cut from the
// left, so the bar is cropped rather than squeezed.
#pragma once

class LxTexture;

namespace gaugebar {

// Texels truncated toward zero, never more than the texture holds. A bar of
// 0 or less (an empty tree, energy spent below zero) has no width at all.
int Width(float texels, const LxTexture* texture);

// The first `width` texel columns of the texture at their own size, lower-left
// corner on the transformed origin, at the given opacity. A width of 0 or less
// draws nothing: no quad, no negative source rectangle.
void Draw(LxTexture* texture, int width, float alpha);

} // namespace gaugebar
