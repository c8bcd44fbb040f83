// The raster library behind the generated textures (see Raster.h).
#include "Raster.h"

#include <stb_image_write.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace assetgen::raster {

// Returns the colour at t by linear interpolation between the two stops around it. Stops must be
// in ascending t order, since the scan takes the first stop at or past t. Values before the first
// stop or after the last take that stop's colour, and an empty gradient gives a default Rgba.
// Example: with stops {0, A} and {1, B}, t = 0.25 picks i = 1 and mixes with k = 0.25.
Rgba Gradient::At(float t) const
{
    if (stops_.empty()) return {};
    if (t <= stops_.front().first) return stops_.front().second;
    if (t >= stops_.back().first) return stops_.back().second;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].first) {
            const float t0 = stops_[i - 1].first, t1 = stops_[i].first;
            // Two stops at the same t would divide by zero, so k = 1 takes the later stop in that
            // case.
            const float k = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
            return Mix(stops_[i - 1].second, stops_[i].second, k);
        }
    }
    return stops_.back().second;
}

// Signed distance to a box of half-size half around centre with rounded corners; it is negative
// inside. Example: p at the centre, half {10, 5} and radius 0 give qx = -10, qy = -5 and no
// outside part, so min(max(-10, -5), 0) = -5, the distance to the nearer long side.
float SdBox(Vec2 p, Vec2 centre, Vec2 half, float cornerRadius)
{
    const float qx = std::fabs(p.x - centre.x) - half.x + cornerRadius;
    const float qy = std::fabs(p.y - centre.y) - half.y + cornerRadius;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - cornerRadius;
}

// Projects p onto the line through a and b and clamps the parameter to [0, 1]. A zero-length
// segment falls back to the distance to a.
float SdSegment(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = Dot(ba, ba);
    const float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
    return Length(pa - ba * h);
}

// The magnitude is the smallest distance to any edge, including the closing edge from the last
// vertex to the first. The sign comes from a crossing test and is negative inside. Fewer than
// three vertices give a huge positive distance, so such a shape is outside everywhere.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v)
{
    const size_t n = v.size();
    if (n < 3) return 1e9f;
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const float len2 = Dot(e, e);
        const Vec2 b = w - e * (len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0.0f);
        d = std::min(d, Dot(b, b));
        // The sign flips once for each edge that straddles p's row with p on the matching side, so
        // an odd number of crossings leaves p inside.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Approximate signed distance to an axis-aligned ellipse whose radii must be nonzero. k0 is the
// normalised radius, 1 on the boundary, and dividing by the gradient length k1 turns it into a
// distance. At the exact centre k1 is 0, so minus the smaller radius is returned.
float SdEllipse(Vec2 p, Vec2 c, Vec2 r)
{
    const Vec2 q = p - c;
    const float k0 = std::sqrt((q.x / r.x) * (q.x / r.x) + (q.y / r.y) * (q.y / r.y));
    const float k1 = std::sqrt((q.x / (r.x * r.x)) * (q.x / (r.x * r.x)) +
                               (q.y / (r.y * r.y)) * (q.y / (r.y * r.y)));
    if (k1 <= 0) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.0f) / k1;
}

// Builds 2 * points vertices that alternate between the outer and inner radius, pi / points apart.
// With rotation 0 the first vertex points up in y-down image space. Example: points = 5 gives 10
// vertices 36 degrees apart.
std::vector<Vec2> StarPolygon(Vec2 c, int points, float outer, float inner, float rotation)
{
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = rotation + kPi * float(i) / float(points) - kPi * 0.5f;
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

// With rotation 0 the first vertex points up (smaller y), so four sides give an upright diamond.
std::vector<Vec2> RegularPolygon(Vec2 c, int sides, float radius, float rotation)
{
    std::vector<Vec2> v;
    for (int i = 0; i < sides; ++i) {
        const float a = rotation + 2.0f * kPi * float(i) / float(sides) - kPi * 0.5f;
        v.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return v;
}

// Advances the 64-bit state by a fixed increment, scrambles it with xor-shift and multiply rounds,
// and returns the upper 32 bits. Two Rngs given the same seed yield the same sequence.
uint32_t Rng::Next()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}

static uint32_t Mix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Folds the seed and both cell coordinates through nested rounds of Mix32, so neighbouring cells
// and seeds give unrelated values.
static uint32_t HashCell(uint32_t seed, int x, int y)
{
    return Mix32(seed * 0x9E3779B1u ^ Mix32(uint32_t(x) * 0x85EBCA6Bu ^ Mix32(uint32_t(y) + 0x27D4EB2Fu)));
}

// Keeps the top 24 bits, which a float holds exactly, and scales them by 2^-24 to give [0, 1). The
// largest hash maps to 16777215 / 16777216, never to 1.
float Hash01(uint32_t seed, int x, int y) { return float(HashCell(seed, x, y) >> 8) * (1.0f / 16777216.0f); }

static float GradDot(uint32_t seed, int ix, int iy, float fx, float fy)
{
    // 256 evenly spread unit gradients, picked by hash.
    static const auto table = [] {
        std::array<std::pair<float, float>, 256> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const float a = float(i) * (2.0f * kPi / 256.0f);
            t[i] = {std::cos(a), std::sin(a)};
        }
        return t;
    }();
    // The top 8 bits of the cell hash index the 256-entry table.
    const auto& g = table[HashCell(seed, ix, iy) >> 24];
    return g.first * fx + g.second * fy;
}

// Each corner of the unit cell contributes the dot product of its hashed gradient with the offset
// to x, y. These are blended with the quintic fade 6t^5 - 15t^4 + 10t^3, so slopes stay continuous
// across cells. At integer x and y the offsets and fades are zero, so the result is exactly 0.
float Noise(uint32_t seed, float x, float y)
{
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float fx = x - fx0, fy = y - fy0;
    const float ux = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
    const float uy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    const float n00 = GradDot(seed, ix, iy, fx, fy);
    const float n10 = GradDot(seed, ix + 1, iy, fx - 1, fy);
    const float n01 = GradDot(seed, ix, iy + 1, fx, fy - 1);
    const float n11 = GradDot(seed, ix + 1, iy + 1, fx - 1, fy - 1);
    return 1.4f * Mix(Mix(n00, n10, ux), Mix(n01, n11, ux), uy);
}

// Adds octaves of Noise, multiplying the amplitude by gain each step, then divides by the sum of
// amplitudes, which gives a weighted average. octaves must be at least 1, because norm is the
// divisor. Each octave's seed differs from the previous one by 1013.
float Fbm(uint32_t seed, float x, float y, int octaves, float gain)
{
    float sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(seed + uint32_t(i) * 1013u, x, y);
        norm += amp;
        amp *= gain;
        // Rotate between octaves so the grid does not line up.
        const float nx = (x * 1.6f - y * 1.2f) + 17.3f, ny = (x * 1.2f + y * 1.6f) - 9.1f;
        // The step scales distances by sqrt(1.6^2 + 1.2^2) = 2, so besides rotating and
        // offsetting, each octave doubles the frequency.
        x = nx, y = ny;
    }
    return sum / norm;
}

// Samples bilinearly with texel centres at half-integers. The 0.5 shift makes x = 0.5 land exactly
// on texel 0 (ix = 0, tx = 0). Neighbours beyond the grid are read through Get with the outside
// value.
float Grid::Sample(float x, float y, float outside) const
{
    x -= 0.5f, y -= 0.5f;
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float tx = x - fx0, ty = y - fy0;
    const float a = Get(ix, iy, outside), b = Get(ix + 1, iy, outside);
    const float c = Get(ix, iy + 1, outside), d = Get(ix + 1, iy + 1, outside);
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

// Separable box blur that keeps a running window sum, so the cost per texel does not grow with r.
// Edge texels are repeated past the border. If r <= 0 or the grid is empty, the grid is left
// unchanged.
void Grid::BoxBlur(int r)
{
    if (r <= 0 || w_ == 0 || h_ == 0) return;
    std::vector<float> line;
    const float inv = 1.0f / float(2 * r + 1);
    // Horizontal.
    line.resize(size_t(w_));
    for (int y = 0; y < h_; ++y) {
        float sum = 0;
        // Primes the window for x = 0 using clamped indices. Example: r = 1 sums At(0) + At(0) +
        // At(1), which is later scaled by 1/3.
        for (int i = -r; i <= r; ++i) sum += At(std::clamp(i, 0, w_ - 1), y);
        for (int x = 0; x < w_; ++x) {
            line[size_t(x)] = sum * inv;
            // Slides the window by adding the texel entering on the right and dropping the one
            // leaving on the left, both clamped to the row.
            sum += At(std::min(x + r + 1, w_ - 1), y) - At(std::max(x - r, 0), y);
        }
        // Results are copied back only after the whole row is done; writing in place would feed
        // blurred values into later window sums.
        for (int x = 0; x < w_; ++x) At(x, y) = line[size_t(x)];
    }
    // Vertical.
    line.resize(size_t(h_));
    for (int x = 0; x < w_; ++x) {
        float sum = 0;
        for (int i = -r; i <= r; ++i) sum += At(x, std::clamp(i, 0, h_ - 1));
        for (int y = 0; y < h_; ++y) {
            line[size_t(y)] = sum * inv;
            sum += At(x, std::min(y + r + 1, h_ - 1)) - At(x, std::max(y - r, 0));
        }
        for (int y = 0; y < h_; ++y) At(x, y) = line[size_t(y)];
    }
}

void Grid::GaussBlur(float sigma)
{
    // Three box passes approximate a Gaussian, with the radius derived from sigma. Example: sigma
    // = 4 gives sqrt(65) = 8.06, then (8.06 - 1) / 2 = 3.53, rounded to 4. The radius is at least
    // 1, so any sigma blurs.
    const int r = int(std::lround((std::sqrt(4.0f * sigma * sigma + 1.0f) - 1.0f) * 0.5f));
    for (int i = 0; i < 3; ++i) BoxBlur(std::max(r, 1));
}

// Each pixel is four floats r, g, b, a in row-major order; colour is not premultiplied by alpha.
Canvas::Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4)
{
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = fill.r, px_[i + 1] = fill.g, px_[i + 2] = fill.b, px_[i + 3] = fill.a;
    }
}

// Unlike Set, Over and Add, this has no bounds check, so x and y must lie inside the canvas.
Rgba Canvas::Get(int x, int y) const
{
    const float* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::Set(int x, int y, const Rgba& c)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    // Colour channels are stored as given; only alpha is clamped.
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = Clamp01(c.a);
}

void Canvas::Over(int x, int y, const Rgba& c)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float sa = Clamp01(c.a);
    if (sa <= 0) return;
    float* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    const float da = p[3] * (1 - sa);
    const float oa = sa + da;
    p[0] = (c.r * sa + p[0] * da) / oa;
    p[1] = (c.g * sa + p[1] * da) / oa;
    p[2] = (c.b * sa + p[2] * da) / oa;
    p[3] = oa;
}

// Adds the source's premultiplied colour to the destination's, clamps alpha, then divides by it
// again. The colour sum can exceed oa, so channels may rise above 1 until export clamps them.
// Example: white at alpha 0.5 onto opaque black gives r = 0.5 and oa = 1.
void Canvas::Add(int x, int y, const Rgba& c)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float sa = std::max(c.a, 0.0f);
    if (sa <= 0) return;
    float* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    const float r = p[0] * p[3] + c.r * sa, g = p[1] * p[3] + c.g * sa, b = p[2] * p[3] + c.b * sa;
    const float oa = Clamp01(p[3] + sa * (1 - p[3]));
    p[0] = r / oa, p[1] = g / oa, p[2] = b / oa, p[3] = oa;
}

// Places src's origin at (dx, dy); pixels that land off this canvas are dropped by Over.
void Canvas::Draw(const Canvas& src, int dx, int dy)
{
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) {
            const Rgba c = src.Get(x, y);
            if (c.a > 0) Over(x + dx, y + dy, c);
        }
}

// Quantises each channel to 8 bits. Fully transparent pixels are zeroed unless keepColour is set.
// Colour gets a 4x4 ordered dither of under half an 8-bit step either way; alpha is not dithered.
std::vector<uint8_t> Canvas::ToRgba8(bool keepColour) const
{
    static const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> out(size_t(w_) * size_t(h_) * 4);
    auto q = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); };
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const size_t i = (size_t(y) * size_t(w_) + size_t(x)) * 4;
            const uint8_t a = q(px_[i + 3]);
            uint8_t* o = &out[i];
            if (a == 0 && !keepColour) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Bayer entries 0..15 map to offsets from -0.46875 to +0.46875, which become fractions
            // of an 8-bit step after the / 255.
            const float dither = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
            for (int c = 0; c < 3; ++c) o[c] = q(px_[i + size_t(c)] + dither / 255.0f);
            o[3] = a;
        }
    return out;
}

void WritePng(const std::string& path, const Canvas& canvas, bool keepColour)
{
    const std::vector<uint8_t> rgba = canvas.ToRgba8(keepColour);
    // Rows are tightly packed at four bytes per pixel, and a failed write throws.
    if (!stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, rgba.data(), canvas.Width() * 4))
        throw std::runtime_error("cannot write " + path);
}

// Writes an uncompressed 24-bit BMP with a 54-byte header (a 14-byte file header plus a 40-byte
// info header). BMP here has no alpha, so colour is multiplied by alpha, which composites the
// picture over black.
void WriteBmp(const std::string& path, const Canvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    // Rows are padded to a multiple of 4 bytes. Example: w = 5 needs 15 bytes, rounded up to 16.
    const uint32_t rowBytes = (uint32_t(w) * 3u + 3u) & ~3u;
    const uint32_t imageBytes = rowBytes * uint32_t(h);
    std::vector<uint8_t> file(54 + imageBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) { file[at] = uint8_t(v), file[at + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));  // positive: bottom-up rows
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);  // uncompressed
    put32(34, imageBytes);
    // Offsets 38 and 42 hold the horizontal and vertical resolution.
    put32(38, 2835);
    put32(42, 2835);
    const std::vector<uint8_t> rgba = canvas.ToRgba8(true);
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so image row y goes to file row h - 1 - y.
        uint8_t* row = &file[54 + size_t(h - 1 - y) * rowBytes];
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const uint32_t a = p[3];
            // Bytes are stored in B, G, R order, and the +127 rounds the product to the nearest
            // value. Example: 255 at alpha 128 gives (32640 + 127) / 255 = 128.
            row[x * 3 + 0] = uint8_t((p[2] * a + 127) / 255);
            row[x * 3 + 1] = uint8_t((p[1] * a + 127) / 255);
            row[x * 3 + 2] = uint8_t((p[0] * a + 127) / 255);
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // The close is checked as well as the write, so data that fails when flushed is also reported.
    if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

} // namespace assetgen::raster
