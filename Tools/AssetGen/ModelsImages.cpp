// Texture images that sit beside the models. All tile seamlessly where they repeat.
#include "ModelBuild.h"

#include <cmath>

namespace assetgen::mdl {

namespace {

// Fractal noise that repeats every 1 in u and v, with px by py cells per repeat.
float Tiled(float u, float v, int px, int py, uint32_t seed, int octaves)
{
    return Fbm3(u * static_cast<float>(px), v * static_cast<float>(py), 0.5f, seed, octaves, px, py);
}

V4 Mix(V4 a, V4 b, float t) { return Lerp(a, b, Clamp01(t)); }

} // namespace

Image BarkImage()
{
    return MakeImage("bark.png", 128, 128, [](float u, float v) {
        const float grain = Tiled(u, v, 12, 2, 11, 4);
        const float ridges = std::fabs(Tiled(u, v, 6, 1, 12, 3) * 2 - 1);
        const float crack = SmoothStep(0.12f, 0.02f, ridges);
        const float shade = 0.78f + 0.35f * (grain - 0.5f) - 0.45f * crack;
        return Mix(Rgb(0.33f, 0.22f, 0.15f), Rgb(0.55f, 0.40f, 0.28f), shade);
    });
}

Image DarkBarkImage()
{
    return MakeImage("darkBark.png", 128, 128, [](float u, float v) {
        const float grain = Tiled(u, v, 10, 3, 21, 4);
        const float ridges = std::fabs(Tiled(u, v, 5, 2, 22, 3) * 2 - 1);
        const float crack = SmoothStep(0.10f, 0.0f, ridges);
        const float shade = 0.75f + 0.4f * (grain - 0.5f) - 0.5f * crack;
        return Mix(Rgb(0.07f, 0.04f, 0.09f), Rgb(0.27f, 0.17f, 0.30f), shade);
    });
}

// Glowing veins along the same cracks as the dark bark.
Image DarkBarkGlowImage()
{
    return MakeImage("darkBarkGlow.png", 128, 128, [](float u, float v) {
        const float ridges = std::fabs(Tiled(u, v, 5, 2, 22, 3) * 2 - 1);
        const float vein = SmoothStep(0.05f, 0.0f, ridges);
        const float pulse = 0.6f + 0.4f * Tiled(u, v, 4, 4, 23, 2);
        const float g = vein * pulse;
        return V4{g, g * 0.45f, g, 1.0f};
    });
}

// Light shingles; the roof's base colour gives the hue.
Image RoofTileImage()
{
    return MakeImage("roofTiles.png", 128, 128, [](float u, float v) {
        const int rows = 6, cols = 5;
        const float rv = v * rows;
        const int row = static_cast<int>(std::floor(rv));
        const float fy = rv - static_cast<float>(row);
        const float cu = u * cols + (row % 2 ? 0.5f : 0.0f);
        const int col = static_cast<int>(std::floor(cu));
        const float fx = cu - static_cast<float>(col);
        // Rounded lower edge of each shingle and a gap between neighbours.
        const float edge = std::fabs(fx - 0.5f) * 2;
        const float bottom = 0.86f - 0.18f * edge * edge;
        const float lit = fy < bottom ? 1.0f : 0.55f;
        const float gap = SmoothStep(0.92f, 0.99f, edge);
        const float tileShade = 0.86f + 0.14f * HashUnit(col % cols, row, 0, 31);
        const float grain = 0.92f + 0.16f * Tiled(u, v, 16, 16, 32, 3);
        const float top = 0.9f + 0.1f * fy; // each shingle darkens under the one above
        const float s = lit * (1.0f - 0.55f * gap) * tileShade * grain * top;
        return V4{s, s, s, 1.0f};
    });
}

Image WoodImage()
{
    return MakeImage("wood.png", 64, 64, [](float u, float v) {
        const float grain = Tiled(u, v, 2, 16, 41, 3);
        const float rings = 0.5f + 0.5f * std::sin((v * 9.0f + grain * 3.0f) * 2 * kPi);
        const float s = 0.80f + 0.12f * rings + 0.1f * (grain - 0.5f);
        return V4{s, s * 0.97f, s * 0.93f, 1.0f};
    });
}

Image GrassImage()
{
    return MakeImage("grass.png", 256, 256, [](float u, float v) {
        const float broad = Tiled(u, v, 4, 4, 51, 3);
        const float fine = Tiled(u, v, 64, 64, 52, 2);
        const float blades = HashUnit(static_cast<int>(u * 256), static_cast<int>(v * 256), 0, 53);
        const V4 dark = Rgb(0.15f, 0.26f, 0.1f), light = Rgb(0.22f, 0.34f, 0.13f);
        V4 c = Mix(dark, light, 0.5f + 0.9f * (broad - 0.5f) + 0.5f * (fine - 0.5f));
        if (blades > 0.985f) c = Mix(c, Rgb(0.3f, 0.42f, 0.16f), 0.4f); // sunlit tips
        return c;
    });
}

// Dome texture: u around the horizon, v from the zenith (0) down to 25 degrees below the horizon (1).
Image SkyImage()
{
    return MakeImage("sky.png", 1024, 512, [](float u, float v) {
        const float elev = 90.0f - v * 115.0f;
        const V4 zenith = Rgb(0.20f, 0.42f, 0.85f), mid = Rgb(0.42f, 0.64f, 0.93f);
        const V4 horizon = Rgb(0.80f, 0.89f, 0.97f), below = Rgb(0.66f, 0.76f, 0.84f);
        V4 sky;
        if (elev >= 0) {
            const float t = elev / 90.0f;
            sky = t < 0.25f ? Mix(horizon, mid, t / 0.25f) : Mix(mid, zenith, (t - 0.25f) / 0.75f);
        } else {
            sky = Mix(horizon, below, -elev / 25.0f);
        }
        // Clouds: a band of soft cumulus, flattened toward the horizon, gone near the zenith.
        const float band = SmoothStep(1.0f, 6.0f, elev) * SmoothStep(60.0f, 25.0f, elev);
        const float squash = 1.0f + 0.6f * SmoothStep(25.0f, 2.0f, elev);
        const float n = Fbm3(u * 24.0f, v * 10.0f * squash, 0.3f, 61, 5, 24, 0);
        const float cover = SmoothStep(0.50f, 0.70f, n) * band;
        if (cover > 0) {
            const float under = Fbm3(u * 24.0f, v * 10.0f * squash + 0.35f, 0.3f, 61, 5, 24, 0);
            const float shade = 0.80f + 0.2f * SmoothStep(0.45f, 0.75f, n - (under - n) * 0.5f);
            const V4 cloud = Rgb(shade, shade, shade * 1.02f);
            sky = Mix(sky, cloud, cover * 0.95f);
        }
        sky.w = 1.0f;
        return sky;
    });
}

// Swirling fire for the explosion dome (base and emissive).
Image FireImage()
{
    return MakeImage("fire.png", 128, 128, [](float u, float v) {
        const float warp = Tiled(u, v, 4, 4, 71, 3);
        const float n = Tiled(u + warp * 0.25f, v + warp * 0.25f, 6, 6, 72, 4);
        const float t = SmoothStep(0.25f, 0.8f, n);
        V4 c = t < 0.5f ? Mix(Rgb(0.55f, 0.08f, 0.02f), Rgb(1.0f, 0.45f, 0.08f), t * 2)
                        : Mix(Rgb(1.0f, 0.45f, 0.08f), Rgb(1.0f, 0.92f, 0.55f), (t - 0.5f) * 2);
        c.w = 1.0f;
        return c;
    });
}

// Streaks for the shock ring: u around, v from the top (transparent) to the ground (bright).
Image ShockImage()
{
    return MakeImage("shock.png", 256, 64, [](float u, float v) {
        const float streak = Tiled(u, 0.0f, 48, 1, 81, 3);
        const float heat = Clamp01(v * 1.1f) * (0.6f + 0.6f * streak);
        V4 c = Mix(Rgb(0.9f, 0.3f, 0.05f), Rgb(1.0f, 0.78f, 0.4f), heat);
        c.w = Clamp01(SmoothStep(0.0f, 0.8f, v) * (0.55f + 0.6f * streak));
        return c;
    });
}

} // namespace assetgen::mdl
