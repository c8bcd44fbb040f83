// Billboard sprite sheets: one row of cells each. Every billboard shows cell 0 for its first
// frame and cell 1 from then on (the contamination sheet plays cells 0-10), so cell 1 holds the
// main image and cell 0 a brief flash of it. The billboards multiply these pictures by strong
// vertex colours, so most are drawn light. The sheets are sampled bilinearly with wrapping:
// alpha falls to 0 before each cell's edge, and colour is kept under transparent texels.
#include "TextureSets.h"
#include "TextureStyle.h"

#include <array>
#include <functional>

namespace assetgen::textures {
namespace {

// A cell painter gets p in -1..1 across the cell (y down) and the size of one pixel in those
// units, and returns a straight colour with its alpha.
using CellPainter = std::function<Rgba(Vec2 p, float pixel)>;

// kSamples per axis; the painters anti-alias their own lines, so one is mostly enough.
void WriteSheet(const std::string& path, int cellW, int cellH, const std::vector<CellPainter>& cells, int kSamples = 1)
{
    // The sheet is the cells laid side by side in one row, so cell i owns columns i*cellW to
    // (i+1)*cellW-1. The 11-cell contamination sheet at 192 px is 2112 px wide.
    Canvas sheet(cellW * int(cells.size()), cellH);
    constexpr float kMargin = 3;  // pixels of clear border inside each cell
    for (size_t i = 0; i < cells.size(); ++i) {
        // One pixel in cell units is measured on the shorter side. For the 176x181 hit cell this
        // gives 2/176 ≈ 0.0114, slightly more than a vertical pixel (2/181), so lines are never
        // thinner than one pixel on either axis.
        const float pixel = 2.0f / float(std::min(cellW, cellH));
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                // r, g, b and a sum alpha-weighted colour and coverage. cr, cg and cb sum the raw
                // colour, and are used only when every sample is fully transparent.
                float r = 0, g = 0, b = 0, a = 0, cr = 0, cg = 0, cb = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Samples sit at the centres of a kSamples x kSamples grid inside the
                        // pixel. With 2 samples the offsets are 0.25 and 0.75; with 1 sample it is
                        // 0.5.
                        const float fx = float(x) + (float(sx) + 0.5f) / kSamples;
                        const float fy = float(y) + (float(sy) + 0.5f) / kSamples;
                        // Maps the sample to -1..1 across the cell. Pixel 0 of a 128 px cell lands
                        // at 0.5/128*2-1 ≈ -0.992, and pixel 127 lands at +0.992.
                        const Vec2 p{fx / float(cellW) * 2 - 1, fy / float(cellH) * 2 - 1};
                        const Rgba c = cells[i](p, pixel);
                        // Clamps the alpha before weighting, so a painter returning alpha above 1
                        // or below 0 cannot over-weight or cancel its colour.
                        const float ca = Clamp01(c.a);
                        // Alpha-weighted sums make the final colour the coverage-weighted mean. A
                        // nearly transparent sample barely shifts the hue of an opaque neighbour.
                        r += c.r * ca, g += c.g * ca, b += c.b * ca, a += ca;
                        cr += c.r, cg += c.g, cb += c.b;
                    }
                const float n = float(kSamples * kSamples);
                // Distance from the pixel centre to the nearest cell border. It is 0.5 for the
                // outermost pixel, 1.5 for the next, and so on.
                const float edge = std::min({float(x) + 0.5f, float(y) + 0.5f, float(cellW - x) - 0.5f, float(cellH - y) - 0.5f});
                // Smoothstep(2, 5, edge) gives zero alpha for the two outer pixel rings, a ramp
                // across the next three, and full alpha from the sixth pixel inward. This keeps
                // wrapped bilinear sampling from picking up the neighbouring cell.
                const float window = Smoothstep(kMargin - 1, kMargin + 2, edge);
                // Dividing by a turns the weighted sums back into straight colour. Where all
                // samples are transparent, the plain mean keeps the painter's colour under the
                // clear texels, so filtering at edges does not blend towards black.
                Rgba out = a > 1e-6f ? Rgba{r / a, g / a, b / a, 0} : Rgba{cr / n, cg / n, cb / n, 0};
                // Coverage is averaged over all n samples and then faded by the border window.
                out.a = a / n * window;
                sheet.Set(int(i) * cellW + x, y, out);
            }
    }
    WritePng(path, sheet, true);
}

float AngleDiff(float a, float b)
{
    float d = std::fmod(a - b, 2 * kPi);
    if (d > kPi) d -= 2 * kPi;
    if (d < -kPi) d += 2 * kPi;
    return d;
}

// Gaussian falloff: 1 at x=0, 1/e at x=width, and about 0.0001 at three widths.
float Gauss(float x, float width) { return std::exp(-(x / width) * (x / width)); }

// Soft anti-aliased line mask of half-width w around distance d (all in cell units).
float LineMask(float d, float w, float pixel) { return Clamp01((w - d) / pixel + 0.5f); }

// ---- enemy shot: violet flame puffs ----

Rgba EnemyFlame(Vec2 p, float radius, float heat)
{
    // Distance from the centre; together with the noise below it shapes a round puff with a ragged
    // rim.
    const float r = Length(p);
    const float n = Fbm(8001, p.x * 1.6f + 3, p.y * 1.6f, 4);
    // Noise moves the rim by up to about 30% of the radius, so the puff outline is irregular.
    const float edge = radius * (1 + 0.3f * n);
    // Full strength inside 20% of the rim radius, fading to zero at the rim.
    const float body = Smoothstep(edge, edge * 0.2f, r);
    const float swirl = Fbm(8002, p.x * 2.6f, p.y * 2.6f - 2, 3);
    const float i = Clamp01(body * (0.85f + 0.3f * swirl) * heat);
    const Gradient ramp{{0.0f, Hex(0x5A1A8C)}, {0.45f, Hex(0xC24BE8)}, {0.75f, Hex(0xFF9CF0)}, {1.0f, Hex(0xFFF2FF)}};
    // One intensity drives both the ramp colour and the alpha. Alpha reaches 1 at i ≈ 0.59, so
    // only the faint rim is translucent.
    return WithAlpha(ramp.At(i), Clamp01(i * 1.7f));
}

void WriteFireEnemyBullet(const std::string& path)
{
    // Cell 0, the flash, is a smaller but hotter puff (radius 0.6, heat 1.3) before the steady
    // 0.78 puff in cell 1.
    WriteSheet(path, 128, 128,
               {[](Vec2 p, float) { return EnemyFlame(p, 0.6f, 1.3f); },
                [](Vec2 p, float) { return EnemyFlame(p, 0.78f, 1.0f); }});
}

// ---- enemy charge: a converging magenta glow ----

Rgba Charge(Vec2 p, float pixel, float flash)
{
    const float r = Length(p), th = std::atan2(p.y, p.x);
    // Soft central glow, worth 0.8 at the centre and fading quickly outward.
    const float glow = std::exp(-r * r * 5.0f) * 0.8f;
    // A crisp ring at r=0.64 with eight bright lobes. cos(8θ) swings its strength between 0.1 and
    // 1, and a soft Gaussian halo is added around it.
    const float ring = LineMask(std::fabs(r - 0.64f), 0.025f, pixel) * (0.55f + 0.45f * std::cos(th * 8)) +
                       Gauss(r - 0.64f, 0.08f) * 0.35f;
    float streaks = 0;
    for (int k = 0; k < 12; ++k) {
        // Twelve evenly spaced streak angles, offset by 0.13 rad so none lies exactly on an axis.
        const float a = float(k) * 2 * kPi / 12 + 0.13f;
        const float along = Smoothstep(0.22f, 0.4f, r) * Smoothstep(0.92f, 0.6f, r);
        // |angle difference| * r approximates the arc distance to the streak. Its half-width
        // narrows outward: 0.022 at r=0.4 and 0.012 at r=0.9. The along factor keeps streaks
        // within roughly 0.22..0.92.
        streaks += LineMask(std::fabs(AngleDiff(th, a)) * r, 0.012f + 0.02f * (0.9f - r), pixel) * along;
    }
    const float core = std::exp(-r * r * 40.0f);
    // The final Smoothstep(0.98, 0.86, r) cuts everything off before the cell corners. flash adds
    // a broad extra glow for the first frame.
    const float a = Clamp01(glow + ring + streaks * 0.8f + core + flash * std::exp(-r * r * 3.0f)) * Smoothstep(0.98f, 0.86f, r);
    // Colour goes from magenta towards pale pink where the core, the flash or the glow dominate.
    return WithAlpha(Mix(Hex(0xC254FF), Hex(0xFFE0FF), Clamp01(core + flash * 0.5f + glow * 0.4f)), a);
}

void WriteStoreEnemyBullet(const std::string& path)
{
    // Cell 0 carries the full flash and cell 1 none.
    WriteSheet(path, 128, 128,
               {[](Vec2 p, float px) { return Charge(p, px, 1.0f); }, [](Vec2 p, float px) { return Charge(p, px, 0.0f); }});
}

// ---- hit: a white starburst, tinted red or blue by the billboards ----

Rgba Starburst(Vec2 p, float pixel, uint64_t seed, float size)
{
    // thread_local lets each worker thread reuse its own buffer across pixels without sharing it.
    static thread_local std::vector<std::pair<float, float>> spikes;
    spikes.clear();
    // Re-seeding on every call rebuilds the same 11 spikes for every pixel of a cell, so the burst
    // is consistent.
    Rng rng(seed);
    for (int k = 0; k < 11; ++k)
        spikes.push_back({float(k) * 2 * kPi / 11 + rng.Range(-0.2f, 0.2f), rng.Range(0.45f, 1.0f)});
    // Dividing r by size scales the whole burst; pixel/size below keeps the anti-aliasing one
    // pixel wide after scaling.
    const float r = Length(p) / size, th = std::atan2(p.y, p.x);
    float reach = 0.3f;
    for (const auto& [angle, length] : spikes)
        reach = std::max(reach, 0.3f + 0.62f * length * Gauss(AngleDiff(th, angle) * (0.6f + 2.5f * r), 0.16f));
    // A 1.5-pixel soft edge at the reach, with brightness from 0.55 at the rim up to 1 towards the
    // centre.
    const float burst = Clamp01((reach - r) / (pixel * 1.5f / size) + 0.5f) * (0.55f + 0.45f * Smoothstep(reach, 0.0f, r));
    const float ring = LineMask(std::fabs(r - 0.82f), 0.022f, pixel / size) * 0.8f + Gauss(r - 0.82f, 0.07f) * 0.3f;
    const float core = std::exp(-r * r * 9.0f);
    // The three layers are combined by maximum, so overlaps never exceed full white.
    return WithAlpha(kWhite, Clamp01(std::max({burst, ring, core})));
}

void WriteHit(const std::string& path)
{
    // The cell is not square (176x181), so one cell unit spans slightly different pixel counts on
    // the two axes.
    WriteSheet(path, 176, 181,
               {[](Vec2 p, float) {
                    const float r = Length(p);
                    // A soft disc, solid inside r=0.15, plus a 0.4 halo reaching to r=0.7, flashed
                    // for the first frame.
                    return WithAlpha(kWhite, Clamp01(Smoothstep(0.5f, 0.15f, r) + 0.4f * Smoothstep(0.7f, 0.3f, r)));
                },
                [](Vec2 p, float px) { return Starburst(p, px, 8101, 1.0f); }});
}

// ---- beam hitting an enemy tree: sparks (the billboards multiply by 2, 5, 5) ----

Rgba Sparks(Vec2 p, float pixel, float flash)
{
    // Built once on first use. Function-local static initialisation is thread-safe in C++, and
    // every call then shares the same 15 streaks of angle and length.
    static const auto streaks = [] {
        std::vector<std::array<float, 2>> v;
        Rng rng(8201);
        for (int k = 0; k < 15; ++k) v.push_back({float(k) * 2 * kPi / 15 + rng.Range(-0.18f, 0.18f), rng.Range(0.5f, 0.95f)});
        return v;
    }();
    const float r = Length(p), th = std::atan2(p.y, p.x);
    float lines = 0, tips = 0;
    for (const auto& s : streaks) {
        // Fraction along a streak, from 0 at r=0.12 to 1 at its tip.
        const float t = Clamp01((r - 0.12f) / (s[1] - 0.12f));
        // Skips streak work beyond 0.06 past the tip.
        if (r < s[1] + 0.06f) {
            // The half-width tapers from 0.032 at the base to 0.004 at the tip.
            const float width = 0.028f * (1 - t) + 0.004f;
            lines = std::max(lines, LineMask(std::fabs(AngleDiff(th, s[0])) * r, width, pixel) * std::sqrt(1 - t) *
                                        Smoothstep(0.08f, 0.16f, r));
        }
        const Vec2 tip{std::cos(s[0]) * s[1], std::sin(s[0]) * s[1]};
        const Vec2 d = p - tip;
        // Dot < 0.02 means within about 0.141 of the tip. Beyond that the Gaussian would be around
        // exp(-16), so skipping it changes nothing visible.
        if (Dot(d, d) < 0.02f) tips = std::max(tips, Gauss(Length(d), 0.035f));
    }
    // The flash lowers the falloff rate from 14 to 6, widening the hot core in cell 0.
    const float core = std::exp(-r * r * (14.0f - flash * 8));
    const float a = Clamp01(lines + tips * 0.8f + core * 0.95f);
    // The colours are dark because the billboards multiply by 2, 5 and 5. hot (0.5, 0.2, 0.2)
    // becomes white (1, 1, 1), and edge (0.24, 0.2, 0.2) becomes a cyan (0.48, 1, 1).
    const Rgba edge{0.24f, 0.2f, 0.2f, 1}, hot{0.5f, 0.2f, 0.2f, 1};
    return WithAlpha(Mix(edge, hot, Clamp01(core + flash * 0.3f)), a);
}

void WriteHitEnemyTree(const std::string& path)
{
    WriteSheet(path, 197, 201,
               {[](Vec2 p, float px) { return Sparks(p, px, 1.0f); }, [](Vec2 p, float px) { return Sparks(p, px, 0.0f); }});
}

// ---- enemy tree explosion pieces: fire inside a violet smoke puff ----

Rgba Fireball(Vec2 p, float flash)
{
    const float r = Length(p);
    const float n = Fbm(8301, p.x * 2.4f, p.y * 2.4f, 5);
    // Noise varies the radius between about 0.56 and 0.92, giving a lumpy outline.
    const float radius = 0.74f + 0.18f * n;
    const float mask = Smoothstep(radius, radius - 0.25f, r);
    // Heat falls from the centre to the rim, is roughened by noise, and is lifted by flash, which
    // pushes cell 0 towards the white end of the ramp.
    const float heat = Clamp01((1 - r / radius) * 1.15f + 0.4f * Fbm(8302, p.x * 3.4f, p.y * 3.4f, 4) - 0.05f + flash);
    const Gradient ramp{{0.0f, Hex(0x2E2142)}, {0.28f, Hex(0x5E2A55)}, {0.48f, Hex(0xC8402C)},
                        {0.68f, Hex(0xFF8A2A)}, {0.86f, Hex(0xFFDC86)}, {1.0f, Hex(0xFFFBEA)}};
    return WithAlpha(ramp.At(heat), mask * (0.88f + 0.12f * n));
}

void WriteExplosion(const std::string& path)
{
    // Cell 0 scales p by 1.15, drawing the flash ball about 13% smaller.
    WriteSheet(path, 128, 128,
               {[](Vec2 p, float) { return Fireball(p * 1.15f, 0.45f); }, [](Vec2 p, float) { return Fireball(p, 0.0f); }});
}

// ---- player's trail fire: a warm flame tongue (also tinted cyan for the beam) ----

Rgba Flame(Vec2 p, float flash)
{
    // A teardrop: round below its centre, narrowing to a tip above, with flickering edges.
    const float wx = p.x + 0.16f * Fbm(8401, p.x * 1.8f, p.y * 2.2f + 5, 3) * Smoothstep(0.6f, -0.8f, p.y);
    // Noise adds a small vertical wobble, so the edge is not a clean curve.
    const float wy = p.y + 0.1f * Fbm(8403, p.x * 2.2f + 7, p.y * 1.8f, 3);
    // The centre sits at y=0.28. With y down, a negative dy lies above the centre, where the
    // tongue narrows.
    const float dy = wy - 0.28f;
    // Above the centre the width shrinks to 0 at dy=-1.15, forming the tip. Below it the width
    // stays at 0.42.
    const float taper = dy < 0 ? std::pow(Clamp01(1 + dy / 1.15f), 1.25f) : 1.0f;
    // The max() keeps the division finite when taper reaches 0 at the tip.
    const float nx = wx / std::max(0.42f * taper, 1e-3f);
    // The shape is stretched 1.15 upward and 0.42 downward, so d=1 traces the teardrop outline.
    const float ny = dy < 0 ? dy / 1.15f : dy / 0.42f;
    const float d = std::sqrt(nx * nx + ny * ny);
    const float body = Smoothstep(1.0f, 0.25f, d);
    const float lick = 0.8f + 0.2f * Fbm(8402, p.x * 4, p.y * 3 + 1, 3);
    const float r = Length(p);
    const float i = Clamp01(body * lick + flash * Gauss(r, 0.45f) * Smoothstep(1.0f, 0.7f, r));
    // Stays fully orange for i below about 0.21 and turns cream from about 0.93 upward.
    const Rgba col = Mix(Hex(0xFF9A4C), Hex(0xFFF4D8), Clamp01(i * 1.4f - 0.3f));
    return WithAlpha(col, Clamp01(i * 1.5f));
}

void WriteFire(const std::string& path)
{
    WriteSheet(path, 128, 128, {[](Vec2 p, float) { return Flame(p, 0.6f); }, [](Vec2 p, float) { return Flame(p, 0.0f); }});
}

// ---- embers ----

Rgba Embers(Vec2 p, uint64_t seed, int count, float spread)
{
    // A fresh generator on each call places the embers identically for every pixel.
    Rng rng(seed);
    float a = 0, hot = 0;
    for (int k = 0; k < count; ++k) {
        // The sqrt spreads embers evenly over the disc area instead of bunching them at the
        // centre.
        const float ang = rng.Range(0, 2 * kPi), dist = spread * std::sqrt(rng.Float());
        const float size = rng.Range(0.07f, 0.17f);
        const Vec2 c{std::cos(ang) * dist, std::sin(ang) * dist};
        const float g = Gauss(Length(p - c), size);
        a = std::max(a, g);
        // A narrower Gaussian, at 40% of the size, marks each ember's white-hot centre.
        hot = std::max(hot, Gauss(Length(p - c), size * 0.4f));
    }
    return WithAlpha(Mix(Hex(0xFFD69A), kWhite, hot), Clamp01(a * 1.1f));
}

void WriteFireParticle(const std::string& path)
{
    WriteSheet(path, 128, 128,
               {[](Vec2 p, float) {
                    // Cell 0 is five tight embers with a white core; cell 1 is nine embers
                    // scattered wider.
                    const Rgba burst = Embers(p, 8501, 5, 0.45f);
                    const float core = Gauss(Length(p), 0.22f);
                    return WithAlpha(Mix(burst, kWhite, core), Clamp01(std::max(burst.a, core)));
                },
                [](Vec2 p, float) { return Embers(p, 8502, 9, 0.72f); }});
}

// ---- lead beam: a ring laid on the ground ----

Rgba LeadRing(Vec2 p, float pixel, float flash)
{
    const float r = Length(p), th = std::atan2(p.y, p.x);
    // The main ring at r=0.86, with a crisp line and a soft halo.
    const float outer = LineMask(std::fabs(r - 0.86f), 0.03f, pixel) + Gauss(r - 0.86f, 0.07f) * 0.5f;
    // 24 dashes around r=0.7, each lit for 60% of its slot. Adding 24 makes the phase positive for
    // negative angles.
    const float dashes = LineMask(std::fabs(r - 0.7f), 0.014f, pixel) * (std::fmod(th / (2 * kPi) * 24 + 24, 1.0f) < 0.6f ? 1.0f : 0.0f);
    float ticks = 0;
    for (int k = 0; k < 3; ++k) {
        // Three directions, starting at -90° (up, since y points down) and then every 120°.
        const float a = float(k) * 2 * kPi / 3 - kPi * 0.5f;
        const Vec2 dir{std::cos(a), std::sin(a)};
        const Vec2 side{-dir.y, dir.x};
        const float along = Dot(p, dir), off = std::fabs(Dot(p, side));
        // Small arrowheads pointing inward between the rings.
        const float head = (along > 0.5f && along < 0.62f) ? LineMask(off - (along - 0.5f) * 0.9f, 0.0f, pixel) : 0.0f;
        // The allowed offset grows with along, so each head is widest at along=0.62 and closes to
        // a point at 0.5, nearer the centre.
        ticks = std::max(ticks, head);
    }
    // A faint 0.12 fill inside the outer ring.
    const float fill = r < 0.86f ? 0.12f : 0.0f;
    const float a = Clamp01(outer + dashes * 0.8f + ticks + fill + flash * Smoothstep(0.9f, 0.0f, r));
    return WithAlpha(Mix(Hex(0x6DFFD6), kWhite, Clamp01(LineMask(std::fabs(r - 0.86f), 0.012f, pixel) + flash * 0.5f)), a);
}

void WriteLead(const std::string& path)
{
    // Two samples per axis, four per pixel, for the thin dashes and arrowheads.
    WriteSheet(path, 128, 128,
               {[](Vec2 p, float px) { return LeadRing(p, px, 0.6f); }, [](Vec2 p, float px) { return LeadRing(p, px, 0.0f); }}, 2);
}

// ---- sigil under people and enemy trees (tinted x3 warm, or dark violet) ----

Rgba Sigil(Vec2 p, float pixel)
{
    const float r = Length(p), th = std::atan2(p.y, p.x);
    float lines = 0;
    lines = std::max(lines, LineMask(std::fabs(r - 0.9f), 0.025f, pixel));
    lines = std::max(lines, LineMask(std::fabs(r - 0.78f), 0.013f, pixel));
    lines = std::max(lines, LineMask(std::fabs(r - 0.36f), 0.013f, pixel));
    // Runic ticks between the outer rings.
    const float tick = std::fmod(th / (2 * kPi) * 36 + 36, 1.0f);
    // Converts the phase gap to arc length at radius r, drawing thin radial ticks between the 0.78
    // and 0.9 rings.
    if (r > 0.8f && r < 0.88f) lines = std::max(lines, LineMask(std::fabs(tick - 0.5f) * r * 2 * kPi / 36, 0.008f, pixel));
    // Two interlaced triangles.
    for (int t = 0; t < 2; ++t) {
        const std::vector<Vec2> tri = RegularPolygon({0, 0}, 3, 0.77f, t * kPi);
        for (size_t i = 0; i < 3; ++i) lines = std::max(lines, LineMask(SdSegment(p, tri[i], tri[(i + 1) % 3]), 0.014f, pixel));
    }
    // Small circles of radius 0.055 centred on six points at radius 0.77.
    for (const Vec2& v : RegularPolygon({0, 0}, 6, 0.77f, kPi / 6))
        lines = std::max(lines, LineMask(std::fabs(Length(p - v) - 0.055f), 0.011f, pixel));
    const float fill = r < 0.9f ? 0.22f + 0.12f * Smoothstep(0.9f, 0.3f, r) : 0.0f;
    const float glow = Gauss(r - 0.9f, 0.06f) * 0.4f;
    // Dark warm grey because it is tinted x3: (0.33, 0.3, 0.22) becomes about (1, 0.9, 0.66).
    return WithAlpha({0.33f, 0.3f, 0.22f, 1}, Clamp01(std::max({lines, fill, glow})));
}

void WriteUnderEnemyTree(const std::string& path)
{
    // Cell 0 is the same sigil at 60% alpha.
    WriteSheet(path, 190, 174,
               {[](Vec2 p, float px) { Rgba c = Sigil(p, px); c.a *= 0.6f; return c; },
                [](Vec2 p, float px) { return Sigil(p, px); }});
}

// ---- a person led home: a winged emblem rising ----

Rgba LedEmblem(Vec2 p, float pixel, float flash)
{
    const float r = Length(p);
    const float halo = Gauss(r, 0.55f) * 0.5f * Smoothstep(1.0f, 0.7f, r);
    // Upward arrow.
    const std::vector<Vec2> arrow = {{0, -0.62f}, {0.3f, -0.26f}, {0.12f, -0.26f}, {0.12f, 0.38f},
                                     {-0.12f, 0.38f}, {-0.12f, -0.26f}, {-0.3f, -0.26f}};
    // The arrow points up (y down), with its tip at y=-0.62 and its shaft down to 0.38.
    const float dArrow = SdPolygon(p, arrow);
    // Wings: three feathers a side.
    float dWing = 1e9f;
    for (float side : {-1.0f, 1.0f})
        for (int f = 0; f < 3; ++f) {
            // Each further feather sits a little farther out and lower.
            const Vec2 c{side * (0.36f + 0.08f * float(f)), 0.02f + 0.13f * float(f)};
            // Mirrored rotation per side, fanning the feathers by 0.5, 0.75 and 1.0 rad.
            const Vec2 q = Rotate(p - c, side * (0.5f + 0.25f * float(f)));
            dWing = std::min(dWing, SdEllipse(q, {0, 0}, {0.3f - 0.06f * float(f), 0.07f}));
        }
    const float d = std::min(dArrow, dWing);
    // One-pixel anti-aliased fill where the combined distance crosses 0.
    const float shape = Clamp01(0.5f - d / pixel);
    // The same test shifted by 0.035 adds a band around the shape.
    const float outline = Clamp01(0.5f - (d - 0.035f) / pixel);
    const float a = Clamp01(std::max({shape, outline, halo + flash * Gauss(r, 0.6f) * Smoothstep(1.0f, 0.7f, r)}));
    Rgba col = kGold;
    // Darker gold only in the band outside the shape.
    col = Mix(col, Hex(0xB07A1E), outline * (1 - shape));
    // Inside the shape, the colour brightens from pale gold to white towards the top.
    col = Mix(col, Mix(kGoldPale, kWhite, Clamp01(-p.y)), shape);
    col = Mix(col, kWhite, flash * 0.7f);
    return WithAlpha(col, a);
}

void WriteLed(const std::string& path)
{
    WriteSheet(path, 192, 192,
               {[](Vec2 p, float px) { return LedEmblem(p, px, 0.8f); }, [](Vec2 p, float px) { return LedEmblem(p, px, 0.0f); }});
}

// ---- contamination: 11 frames of a miasma swirl that swells and thins out ----

Rgba Miasma(Vec2 p, float pixel, int frame)
{
    // Frames 0..10 map t onto 0..1.
    const float t = float(frame) / 10.0f;
    const float r = Length(p), th = std::atan2(p.y, p.x);
    const float spin = t * 1.6f;
    // Ring of blobs drifting outward.
    const float ringR = 0.2f + 0.6f * t;
    float blobs = 0;
    for (int k = 0; k < 9; ++k) {
        const float a = float(k) * 2 * kPi / 9 + spin + 0.3f * std::sin(float(k) * 2.1f);
        // Each of the 9 blobs gets its own fixed radius jitter from Hash01, and the ring grows
        // from 0.2 to 0.8.
        const float rr = ringR * (0.85f + 0.3f * Hash01(8601, k, 0));
        const Vec2 d = p - Vec2{std::cos(a) * rr, std::sin(a) * rr};
        const float width = (0.13f + 0.06f * Hash01(8602, k, 0)) * (1 - 0.35f * t);
        // Skips blobs more than three widths away, where the Gaussian is below exp(-9).
        if (Dot(d, d) < 9 * width * width) blobs = std::max(blobs, Gauss(Length(d), width));
    }
    // Spiral arms of smoke.
    const float smoke = Fbm(8603, p.x * 3 + t * 1.5f, p.y * 3 - t * 2.0f, 4);
    const float arm = 0.5f + 0.5f * std::sin(th * 3 + r * 7 - t * 7 + smoke * 1.5f);
    const float swirl = Mix(0.55f, arm, Smoothstep(0.05f, 0.3f, r));
    const float cloud = Smoothstep(0.1f, 1.0f, swirl * 0.6f + smoke * 0.5f + 0.3f) * Gauss(r, 0.3f + 0.35f * t);
    // Fade-in then fade-out: from 0.55 at t=0 up to 1.0 at t=0.15, then down to 0.25 at t=1.
    const float life = t < 0.15f ? 0.55f + 3.0f * t : 1.0f - 0.75f * std::pow(t, 1.6f);
    // The bright core disappears entirely by the last frame.
    const float core = Gauss(r, 0.18f + 0.1f * t) * (1 - t);
    const float a = Clamp01((blobs * 0.9f + cloud * 0.8f + core) * life) * Smoothstep(1.0f, 0.6f, r);
    (void)pixel;
    return WithAlpha(Mix(Hex(0xCFC4FF), kWhite, Clamp01(core + blobs * 0.3f)), a);
}

void WriteContaminated(const std::string& path)
{
    std::vector<CellPainter> cells;
    // f is captured by value, so each cell paints its own frame.
    for (int f = 0; f < 11; ++f) cells.push_back([f](Vec2 p, float px) { return Miasma(p, px, f); });
    WriteSheet(path, 192, 192, cells);
}

// ---- clouds ----

// Ambient cumulus, drawn additively at a tenth of its alpha.
Rgba Cumulus(Vec2 p, float strength)
{
    const float n = Fbm(8701, p.x * 1.7f + 2, p.y * 2.2f, 5);
    const float bumps = Fbm(8702, p.x * 4.0f, p.y * 4.0f, 3);
    // The ellipse is centred at y=0.12, with radius 0.86 across, 0.62 above the centre and 0.38
    // below, giving a flatter base.
    const Vec2 q{p.x / 0.86f, (p.y - 0.12f) / (p.y < 0.12f ? 0.62f : 0.38f)};
    const float d = Length(q) - 1 + 0.28f * n + 0.1f * bumps;
    const float density = Smoothstep(0.05f, -0.4f, d);
    // Lower parts shade towards grey-blue.
    const Rgba col = Mix(kWhite, Hex(0xC9D3EA), Smoothstep(-0.3f, 0.5f, p.y));
    return WithAlpha(col, density * strength);
}

void WriteCloud(const std::string& path)
{
    WriteSheet(path, 128, 128, {[](Vec2 p, float) { return Cumulus(p, 0.6f); }, [](Vec2 p, float) { return Cumulus(p, 1.0f); }});
}

// Small smoke puffs rising at enemy trees; their quad is twice as tall as wide.
Rgba Puff(Vec2 p, float strength)
{
    const float n = Fbm(8801, p.x * 2.5f, p.y * 1.6f + 4, 5);
    // Stretching x by 1.1 makes the puff slightly narrower than tall.
    const float r = Length({p.x * 1.1f, p.y});
    const float density = Smoothstep(0.85f, 0.15f, r + 0.35f * n);
    const float wisps = 0.75f + 0.25f * Fbm(8802, p.x * 6, p.y * 3, 3);
    // Whiter towards the top, lilac lower down.
    return WithAlpha(Mix(Hex(0xE6DEFF), kWhite, Smoothstep(0.3f, -0.6f, p.y)), Clamp01(density * wisps * strength));
}

void WriteSmallCloud(const std::string& path)
{
    WriteSheet(path, 128, 128, {[](Vec2 p, float) { return Puff(p, 0.6f); }, [](Vec2 p, float) { return Puff(p, 1.0f); }});
}

} // namespace

// The 11-cell contamination sheet is listed first, so the costliest job starts first.
std::vector<TextureJob> EffectTextureJobs()
{
    return {
        {"Contaminated.png", WriteContaminated},
        {"FireEnemyBullet.png", WriteFireEnemyBullet},
        {"StoreEnemyBullet.png", WriteStoreEnemyBullet},
        {"Hit.png", WriteHit},
        {"HitEnemyTree.png", WriteHitEnemyTree},
        {"Explosion.png", WriteExplosion},
        {"Fire.png", WriteFire},
        {"FireParticle.png", WriteFireParticle},
        {"Lead.png", WriteLead},
        {"UnderEnemyTree.png", WriteUnderEnemyTree},
        {"Led.png", WriteLed},
        {"Cloud.png", WriteCloud},
        {"cloud.png", WriteSmallCloud},
    };
}

} // namespace assetgen::textures
