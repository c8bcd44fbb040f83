// Glyph outlines from stb_truetype, flattened to segments, and the exact distance fields that
// the text painting works from (see Font.h).
#include "Font.h"

#include <stb_truetype.h>

#include <cstdio>
#include <map>
#include <stdexcept>

#ifndef ASSETGEN_FONT_DIR
// Font::Get joins this directory, a "/" and the requested file name to build the path it loads; a
// build can supply its own directory by defining the macro first.
#define ASSETGEN_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace assetgen::raster {

// stbtt_InitFont keeps a pointer into the font bytes rather than copying them, so data must stay
// alive and unresized for as long as info is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// Reads the whole file into memory and parses the first font in it. It throws "cannot open" when
// fopen fails, and "cannot read" when the file is empty, the read comes up short, or stb_truetype
// rejects the data.
Font::Font(const std::string& path) : impl_(std::make_unique<Impl>())
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open font " + path);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // ftell returns -1 on failure; clamping to 0 avoids a huge resize, and size > 0 below then
    // makes ok false.
    impl_->data.resize(size > 0 ? size_t(size) : 0);
    const bool ok = size > 0 && std::fread(impl_->data.data(), 1, impl_->data.size(), f) == impl_->data.size();
    std::fclose(f);
    // Index 0 selects the first font of a collection; for a plain TrueType file the offset is 0.
    if (!ok || !stbtt_InitFont(&impl_->info, impl_->data.data(), stbtt_GetFontOffsetForIndex(impl_->data.data(), 0)))
        throw std::runtime_error("cannot read font " + path);
}

Font::~Font() = default;

// Loads each file name once and caches it for the life of the program. Callers may keep the
// returned reference because the map owns each Font through a unique_ptr, so its address stays
// fixed. If the constructor throws, nothing is inserted and a later call tries again.
const Font& Font::Get(const std::string& fileName)
{
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto it = fonts.find(fileName);
    if (it == fonts.end())
        it = fonts.emplace(fileName, std::unique_ptr<Font>(new Font(std::string(ASSETGEN_FONT_DIR) + "/" + fileName))).first;
    return *it->second;
}

// ---- Shape ----

static void Grow(Shape::Part& part, Vec2 p)
{
    // Widens the part's bounding box to include p; DistanceField uses this box to limit the pixels
    // it visits.
    part.lo.x = std::min(part.lo.x, p.x), part.lo.y = std::min(part.lo.y, p.y);
    part.hi.x = std::max(part.hi.x, p.x), part.hi.y = std::max(part.hi.y, p.y);
}

// Turns a closed polyline into segments a[i] to b[i], with the modulo adding the closing segment
// from the last point back to the first; three points give three segments. Fewer than two points
// add nothing. Only start points grow the box, which is enough because on a closed loop every end
// point is also the start of a following segment.
static void AddContourToPart(Shape::Part& part, const std::vector<Vec2>& pts)
{
    if (pts.size() < 2) return;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        // Zero-length segments are dropped so DistanceField never divides by a zero length; a
        // contour that repeats its first point at the end loses its closing segment here.
        if (a.x == b.x && a.y == b.y) continue;
        part.a.push_back(a), part.b.push_back(b);
        Grow(part, a);
    }
}

// Each contour becomes its own part, and a part that ends up with no segments is removed, so every
// stored part has at least one segment and a real box.
void Shape::AddContour(const std::vector<Vec2>& closedPoints)
{
    parts.emplace_back();
    AddContourToPart(parts.back(), closedPoints);
    if (parts.back().a.empty()) parts.pop_back();
}

void Shape::Append(const Shape& other) { parts.insert(parts.end(), other.parts.begin(), other.parts.end()); }

// Boxes are shifted along with the points, so translating needs no recomputation.
void Shape::Translate(Vec2 d)
{
    for (Part& p : parts) {
        for (Vec2& v : p.a) v = v + d;
        for (Vec2& v : p.b) v = v + d;
        p.lo = p.lo + d, p.hi = p.hi + d;
    }
}

// Boxes are rebuilt from the scaled points instead of scaled directly, because a negative factor
// would swap lo and hi.
void Shape::Scale(float sx, float sy)
{
    for (Part& p : parts) {
        p.lo = {1e9f, 1e9f}, p.hi = {-1e9f, -1e9f};
        for (Vec2& v : p.a) v = {v.x * sx, v.y * sy}, Grow(p, v);
        for (Vec2& v : p.b) v = {v.x * sx, v.y * sy}, Grow(p, v);
    }
}

// Returns the union of the part boxes; with no parts it returns the {1e9, 1e9} sentinel, and Hi
// returns {-1e9, -1e9}.
Vec2 Shape::Lo() const
{
    Vec2 lo{1e9f, 1e9f};
    for (const Part& p : parts) lo.x = std::min(lo.x, p.lo.x), lo.y = std::min(lo.y, p.lo.y);
    return lo;
}

Vec2 Shape::Hi() const
{
    Vec2 hi{-1e9f, -1e9f};
    for (const Part& p : parts) hi.x = std::max(hi.x, p.hi.x), hi.y = std::max(hi.y, p.hi.y);
    return hi;
}

// Moves the centre of the overall box onto c; for example, lo (10, 0) and hi (30, 20) with c at
// the origin translate by (-20, -10).
void Shape::CentreOn(Vec2 c)
{
    if (Empty()) return;
    const Vec2 lo = Lo(), hi = Hi();
    Translate({c.x - (lo.x + hi.x) * 0.5f, c.y - (lo.y + hi.y) * 0.5f});
}

// ---- text layout ----

static std::vector<uint32_t> DecodeUtf8(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int extra = 0;
        // The lead byte sets how many continuation bytes follow and keeps only its payload bits;
        // bytes below 0xC0, ASCII or stray continuations alike, become code points on their own.
        // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        if (c >= 0xF0) cp = c & 0x07, extra = 3;
        else if (c >= 0xE0) cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0) cp = c & 0x1F, extra = 1;
        ++i;
        // A sequence cut short by the end of the string stops early with the bits read so far;
        // continuation bytes are not checked for their 10 prefix.
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// Lays the glyphs along a pen on baseline y = 0 and flattens each glyph's outline into one part.
// Font units point y up, so y is negated and ink sits mostly at negative y. Skew shifts x by skew
// * y, which leans the tops to the right for a positive skew.
Shape LayoutText(const Font& font, const std::string& utf8, const TextStyle& style)
{
    const stbtt_fontinfo* info = &font.impl().info;
    // stb_truetype scales so that ascent to descent spans style.size pixels.
    const float scale = stbtt_ScaleForPixelHeight(info, style.size);
    auto toPixels = [&](float penX, float x, float y) {
        return Vec2{penX + x * scale * style.xScale + style.skew * y * scale, -y * scale};
    };
    constexpr float kTolerance = 0.04f;  // pixels of curve flattening error

    Shape shape;
    float pen = 0;
    // Glyph 0 doubles as "no previous glyph", so no kerning is applied before the first glyph or
    // after a code point the font lacks.
    int previous = 0;
    for (uint32_t cp : DecodeUtf8(utf8)) {
        const int glyph = stbtt_FindGlyphIndex(info, int(cp));
        if (previous) pen += float(stbtt_GetGlyphKernAdvance(info, previous, glyph)) * scale * style.xScale;
        stbtt_vertex* verts = nullptr;
        // A glyph with no outline, such as a space, yields n = 0 and an empty part that is not
        // stored, but the pen still advances.
        const int n = stbtt_GetGlyphShape(info, glyph, &verts);
        Shape::Part part;
        std::vector<Vec2> contour;
        // Holds the previous vertex, which is the start point of the next line or curve.
        Vec2 last{};
        for (int i = 0; i < n; ++i) {
            const stbtt_vertex& v = verts[i];
            const Vec2 p = toPixels(pen, v.x, v.y);
            // A move begins a new contour, so the one gathered so far is closed into the part
            // first; on the first move it is empty and ignored.
            if (v.type == STBTT_vmove) {
                AddContourToPart(part, contour);
                contour.clear();
                contour.push_back(p);
            } else if (v.type == STBTT_vline) {
                contour.push_back(p);
            } else if (v.type == STBTT_vcurve) {
                const Vec2 c = toPixels(pen, v.cx, v.cy);
                // For a quadratic, (P0 - 2C + P2) / 4 is the gap between the curve's midpoint and
                // its chord, and splitting into n pieces cuts that gap by n squared. A 1 px gap
                // gives sqrt(1 / 0.04) = 5 steps.
                const Vec2 dev = (last - c * 2.0f + p) * 0.25f;
                const int steps = std::clamp(int(std::ceil(std::sqrt(Length(dev) / kTolerance))), 1, 64);
                for (int s = 1; s <= steps; ++s) {
                    const float t = float(s) / float(steps), u = 1 - t;
                    // t starts at 1/steps because the start point is already in the contour.
                    contour.push_back(last * (u * u) + c * (2 * u * t) + p * (t * t));
                }
            } else if (v.type == STBTT_vcubic) {
                const Vec2 c1 = toPixels(pen, v.cx, v.cy), c2 = toPixels(pen, v.cx1, v.cy1);
                // The length of the control polygon bounds the cubic's size; a length of 16 px
                // gives sqrt(400) * 0.5 = 10 steps, and at least 2 are always used.
                const float len = Length(c1 - last) + Length(c2 - c1) + Length(p - c2);
                const int steps = std::clamp(int(std::ceil(std::sqrt(len / kTolerance) * 0.5f)), 2, 64);
                for (int s = 1; s <= steps; ++s) {
                    const float t = float(s) / float(steps), u = 1 - t;
                    contour.push_back(last * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p * (t * t * t));
                }
            }
            // This updates last for every vertex type, including moves, so each curve starts where
            // the previous vertex ended.
            last = p;
        }
        AddContourToPart(part, contour);
        stbtt_FreeShape(info, verts);
        if (!part.a.empty()) shape.parts.push_back(std::move(part));

        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(info, glyph, &advance, &lsb);
        // Tracking is added in plain pixels after every glyph and is not scaled by xScale; kerning
        // above is scaled.
        pen += float(advance) * scale * style.xScale + style.tracking;
        previous = glyph;
    }
    return shape;
}

// Shrinks the size for up to three passes until the ink fits maxW by maxH, then centres it on c;
// it never enlarges. For example, ink 800 wide against maxW 600 gives k = 0.75, and size 180
// becomes 180 * 0.75 * 0.998 ≈ 134.7.
Shape FitText(const Font& font, const std::string& utf8, TextStyle style, Vec2 c, float maxW, float maxH)
{
    Shape shape = LayoutText(font, utf8, style);
    for (int pass = 0; pass < 3 && !shape.Empty(); ++pass) {
        const Vec2 size = shape.Hi() - shape.Lo();
        // The 1e-3 floor keeps a zero-width or zero-height ink from dividing by zero.
        const float k = std::min({1.0f, maxW / std::max(size.x, 1e-3f), maxH / std::max(size.y, 1e-3f)});
        if (k >= 0.999f) break;
        style.size *= k * 0.998f;
        style.tracking *= k;
        shape = LayoutText(font, utf8, style);
    }
    shape.CentreOn(c);
    return shape;
}

// ---- distance field ----

Grid DistanceField(const Shape& shape, int w, int h, float maxDist)
{
    // For each part, every pixel centre within maxDist of the part's box gets the exact distance
    // to the nearest segment plus a winding count along a ray toward +x. A nonzero winding marks
    // the pixel as inside and makes the distance negative. Parts combine by min, so overlapping
    // glyphs form a union.
    Grid field(w, h, maxDist);
    for (const Shape::Part& part : shape.parts) {
        // A pixel outside the box grown by maxDist cannot lie nearer than maxDist, so skipping it
        // changes nothing.
        const int x0 = std::max(0, int(std::floor(part.lo.x - maxDist)));
        const int y0 = std::max(0, int(std::floor(part.lo.y - maxDist)));
        const int x1 = std::min(w, int(std::ceil(part.hi.x + maxDist)) + 1);
        const int y1 = std::min(h, int(std::ceil(part.hi.y + maxDist)) + 1);
        const size_t n = part.a.size();
        for (int y = y0; y < y1; ++y) {
            const float py = float(y) + 0.5f;
            for (int x = x0; x < x1; ++x) {
                const float px = float(x) + 0.5f;
                float best = maxDist * maxDist;
                int winding = 0;
                for (size_t i = 0; i < n; ++i) {
                    const Vec2 a = part.a[i], b = part.b[i];
                    const float ex = b.x - a.x, ey = b.y - a.y;
                    const float wx = px - a.x, wy = py - a.y;
                    const float len2 = ex * ex + ey * ey;
                    // This is the projection onto the segment, clamped to its ends; len2 is never
                    // zero because zero-length segments were dropped.
                    const float t = Clamp01((wx * ex + wy * ey) / len2);
                    const float dx = wx - ex * t, dy = wy - ey * t;
                    best = std::min(best, dx * dx + dy * dy);
                    // The half-open test counts a vertex shared by two segments once, and
                    // horizontal segments never pass it, so ey below is never zero.
                    if ((a.y <= py) != (b.y <= py)) {
                        const float xi = a.x + (py - a.y) * ex / ey;
                        // Upward and downward crossings count with opposite signs, so with the
                        // nonzero rule a hole wound the other way cancels back to outside.
                        if (xi > px) winding += (b.y > a.y) ? 1 : -1;
                    }
                }
                const float d = std::sqrt(best);
                // Inside values are left unclamped here; outside values are capped at maxDist.
                const float signedD = winding != 0 ? -d : std::min(d, maxDist);
                float& cell = field.At(x, y);
                // Inside any part wins over outside; between two outside values, the nearer part
                // wins.
                cell = std::min(cell, signedD);
            }
        }
    }
    // Deep interior values are clamped at -maxDist, so the field stays within plus or minus
    // maxDist.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) field.At(x, y) = std::max(field.At(x, y), -maxDist);
    return field;
}

// ---- painting ----

void PaintShape(Canvas& canvas, const Shape& shape, const TextLook& look)
{
    // Paints glow, shadow, outline and fill in that order. Effects are measured from the outer
    // edge of the outline (field minus ow), and maxDist is sized to the widest effect so the field
    // is not clamped where an effect still shows. For example, outline 3 and glow radius 16 give
    // glowReach 19 and maxDist 21.
    if (shape.Empty()) return;
    const float ow = look.outline.a > 0 ? look.outlineWidth : 0.0f;
    const float shadowReach = look.shadow.a > 0
                                  ? Length(look.shadowOffset) + look.shadowSoftness * 2 + ow
                                  : 0.0f;
    const float glowReach = look.glow.a > 0 ? look.glowRadius + ow : 0.0f;
    const float maxDist = std::max({ow + 1.0f, shadowReach, glowReach, look.bevelWidth}) + 2.0f;
    const int w = canvas.Width(), h = canvas.Height();
    const Grid field = DistanceField(shape, w, h, maxDist);
    const Vec2 lo = shape.Lo(), hi = shape.Hi();
    // The floor of 1 keeps a flat shape from dividing by zero; the fill gradient runs from 0 at
    // the top of the ink to 1 at its bottom.
    const float inkH = std::max(hi.y - lo.y, 1.0f);

    const int x0 = std::max(0, int(lo.x - maxDist) - 1), y0 = std::max(0, int(lo.y - maxDist) - 1);
    const int x1 = std::min(w, int(hi.x + maxDist) + 2), y1 = std::min(h, int(hi.y + maxDist) + 2);

    if (look.glow.a > 0 && look.glowRadius > 0) {
        canvas.Paint(x0, y0, x1, y1, [&](float px, float py) {
            const float e = field.At(int(px), int(py)) - ow;
            // Glow fades from full at the outline edge to nothing at glowRadius beyond it, and
            // squaring k gives a softer tail.
            const float k = 1.0f - Smoothstep(0.0f, look.glowRadius, std::max(e, 0.0f));
            return WithAlpha(look.glow, look.glow.a * k * k);
        });
    }
    if (look.shadow.a > 0) {
        const float soft = std::max(1.0f, 2.0f * look.shadowSoftness);
        canvas.Paint(x0, y0, x1, y1, [&](float px, float py) {
            const float d = field.Sample(px - look.shadowOffset.x, py - look.shadowOffset.y, maxDist) - ow;
            // Sampling at the pixel minus the offset draws the shape moved by shadowOffset. Alpha
            // is half at the edge and reaches zero soft/2 outside it; soft is at least 1 px so
            // even a hard shadow keeps a one-pixel ramp.
            return WithAlpha(look.shadow, look.shadow.a * Clamp01(0.5f - d / soft));
        });
    }
    if (ow > 0) {
        canvas.Paint(x0, y0, x1, y1, [&](float px, float py) {
            // The outline is the shape grown by ow.
            return WithAlpha(look.outline, look.outline.a * Coverage(field.At(int(px), int(py)) - ow));
        });
    }
    const float lx = -0.45f, ly = -0.89f;  // light from above, a little from the left
    canvas.Paint(x0, y0, x1, y1, [&](float px, float py) {
        const int ix = int(px), iy = int(py);
        const float d = field.At(ix, iy);
        const float cov = Coverage(d);
        if (cov <= 0) return Rgba{};
        Rgba c = look.fill.At((py - lo.y) / inkH);
        if (look.bevel != 0) {
            // Central differences of the field give its outward gradient. shade is the cosine
            // between that gradient and the light direction, so edges facing up and left brighten.
            // rim limits the bevel to the outer bevelWidth pixels of depth, and darkening is
            // scaled by 0.6.
            const float gx = field.Get(ix + 1, iy, maxDist) - field.Get(ix - 1, iy, maxDist);
            const float gy = field.Get(ix, iy + 1, maxDist) - field.Get(ix, iy - 1, maxDist);
            const float gl = std::sqrt(gx * gx + gy * gy);
            // Where the field is flat, as in the clamped deep interior, there is no normal to
            // shade.
            if (gl > 1e-4f) {
                const float shade = (gx * lx + gy * ly) / gl;
                const float rim = 1.0f - Smoothstep(0.0f, look.bevelWidth, -d);
                const float k = look.bevel * shade * rim;
                c = Lighten(c, k > 0 ? k : k * 0.6f);
            }
        }
        if (look.innerLine.a > 0) {
            const float lw = look.innerLineWidth;
            // |d + 1.5 lw| - 0.5 lw <= 0 selects depths from lw to 2 lw inside the edge; with lw =
            // 1.5 that is 1.5 to 3 px. WithAlpha(..., c.a) keeps the line from changing the fill's
            // opacity.
            const float lc = Coverage(std::fabs(d + lw * 1.5f) - lw * 0.5f) * look.innerLine.a;
            c = Mix(c, WithAlpha(look.innerLine, c.a), lc);
        }
        // Edge coverage is applied last, after all colour changes.
        c.a *= cov;
        return c;
    });
}

} // namespace assetgen::raster
