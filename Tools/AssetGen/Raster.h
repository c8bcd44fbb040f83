// A small raster library for the generated screen art and effect sheets: a float RGBA canvas
// (premultiplied inside), signed-distance shapes with anti-aliased edges, gradients, noise,
// blur, and PNG / 24-bit BMP output.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace assetgen::raster {

constexpr float kPi = 3.14159265358979f;

// Non-premultiplied colour, channels 0..1 (values above 1 are clamped on output).
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba Hex(uint32_t rgb, float a = 1.0f)
{
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
            float(rgb & 0xFF) / 255.0f, a};
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline float Smoothstep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
inline Rgba WithAlpha(Rgba c, float a)
{
    c.a = a;
    return c;
}
// Moves the colour toward white (k > 0) or black (k < 0).
inline Rgba Lighten(const Rgba& c, float k)
{
    if (k >= 0) return {Mix(c.r, 1, k), Mix(c.g, 1, k), Mix(c.b, 1, k), c.a};
    return {c.r * (1 + k), c.g * (1 + k), c.b * (1 + k), c.a};
}

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec2 Rotate(Vec2 p, float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Colour ramp over t in 0..1 with stops in increasing order.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::initializer_list<std::pair<float, Rgba>> stops) : stops_(stops) {}
    Rgba At(float t) const;

private:
    std::vector<std::pair<float, Rgba>> stops_;
};

// ---- signed distances (negative inside), in whatever unit the caller works in ----
inline float SdCircle(Vec2 p, Vec2 c, float r) { return Length(p - c) - r; }
float SdBox(Vec2 p, Vec2 centre, Vec2 half, float cornerRadius);
float SdSegment(Vec2 p, Vec2 a, Vec2 b);  // unsigned distance to the segment
float SdPolygon(Vec2 p, const std::vector<Vec2>& poly);
float SdEllipse(Vec2 p, Vec2 c, Vec2 radii);  // approximate, exact on the axes
std::vector<Vec2> StarPolygon(Vec2 c, int points, float outer, float inner, float rotation);
std::vector<Vec2> RegularPolygon(Vec2 c, int sides, float radius, float rotation);

// Pixel coverage of a distance in pixels with a one-pixel anti-aliased edge.
inline float Coverage(float d) { return Clamp01(0.5f - d); }

// ---- deterministic randomness ----
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t Next();
    float Float() { return float(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Float(); }

private:
    uint64_t state_;
};

float Hash01(uint32_t seed, int x, int y);
float Noise(uint32_t seed, float x, float y);  // gradient noise, about -1..1
float Fbm(uint32_t seed, float x, float y, int octaves, float gain = 0.5f);

// A grid of floats (masks, distance fields).
class Grid {
public:
    Grid() = default;
    Grid(int w, int h, float fill = 0) : w_(w), h_(h), v_(size_t(w) * size_t(h), fill) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    float& At(int x, int y) { return v_[size_t(y) * size_t(w_) + size_t(x)]; }
    float At(int x, int y) const { return v_[size_t(y) * size_t(w_) + size_t(x)]; }
    float Get(int x, int y, float outside) const
    {
        return (x < 0 || y < 0 || x >= w_ || y >= h_) ? outside : At(x, y);
    }
    float Sample(float x, float y, float outside) const;  // bilinear at pixel-centre coordinates
    void BoxBlur(int radius);                             // separable, edges clamped
    void GaussBlur(float sigma);                          // three box passes

private:
    int w_ = 0, h_ = 0;
    std::vector<float> v_;
};

// RGBA canvas, stored un-premultiplied so that a pixel keeps its colour at alpha 0 (effect
// sheets are sampled bilinearly, and a transparent texel's colour bleeds into its neighbours).
// Painting composites "over" with anti-aliased coverage.
class Canvas {
public:
    Canvas(int w, int h, Rgba fill = {});
    int Width() const { return w_; }
    int Height() const { return h_; }

    Rgba Get(int x, int y) const;          // non-premultiplied
    void Set(int x, int y, const Rgba& c);  // replaces the pixel
    void Over(int x, int y, const Rgba& c); // composites c (alpha already includes coverage)
    void Add(int x, int y, const Rgba& c);  // adds light: rgb * a onto the pixel

    // Calls f(px, py) -> Rgba at every pixel centre in [x0, x1) x [y0, y1) and composites over.
    template <class F>
    void Paint(int x0, int y0, int x1, int y1, F&& f)
    {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, w_), y1 = std::min(y1, h_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba c = f(float(x) + 0.5f, float(y) + 0.5f);
                if (c.a > 0) Over(x, y, c);
            }
    }
    template <class F>
    void PaintAll(F&& f) { Paint(0, 0, w_, h_, f); }

    // Fills a signed-distance shape (distance in pixels) with a paint function.
    template <class SD, class P>
    void FillShape(int x0, int y0, int x1, int y1, SD&& sd, P&& paint)
    {
        Paint(x0, y0, x1, y1, [&](float px, float py) {
            const float cov = Coverage(sd(Vec2{px, py}));
            if (cov <= 0) return Rgba{};
            Rgba c = paint(px, py);
            c.a *= cov;
            return c;
        });
    }

    // Composites another canvas over this one at an offset.
    void Draw(const Canvas& src, int dx, int dy);

    // 8-bit RGBA rows, top row first, with a faint ordered dither on rgb so long gradients do
    // not band. Fully transparent pixels become (0, 0, 0, 0) unless keepColour is set.
    std::vector<uint8_t> ToRgba8(bool keepColour = false) const;

private:
    int w_, h_;
    std::vector<float> px_;  // straight RGBA
};

// Writes an RGBA PNG; throws std::runtime_error on failure.
void WritePng(const std::string& path, const Canvas& canvas, bool keepColour = false);
// Writes a 24-bit uncompressed bottom-up BMP of the canvas composited over black.
void WriteBmp(const std::string& path, const Canvas& canvas);

} // namespace assetgen::raster
