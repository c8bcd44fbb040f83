// Title and result screens: the title picture, prompts, the result background with its gauge
// window, the gauge and its cover, the rank list, rank names and marker.
#include "TextureSets.h"
#include "TextureStyle.h"

namespace assetgen::textures {
namespace {

// ---- helpers ----

void PaintText(Canvas& c, const char* font, const std::string& text, TextStyle st, Vec2 centre, float maxW,
               float maxH, const TextLook& look)
{
    // FitText fits the text to at most maxW by maxH around centre, and the result is painted with
    // look.
    PaintShape(c, FitText(Font::Get(font), text, st, centre, maxW, maxH), look);
}

// Paints everything below a height line, with an anti-aliased top edge.
template <class Line, class Colour>
void FillBelow(Canvas& c, Line line, Colour colour)
{
    // line(x) gives the top edge of the fill at each column centre, and the pixel holding that
    // edge gets partial coverage y + 1 - top. Example: for top = 10.3, row 9 gets -0.3 and is
    // skipped, row 10 gets 0.7, and rows 11 and below get 1.
    for (int x = 0; x < c.Width(); ++x) {
        const float top = line(float(x) + 0.5f);
        for (int y = std::max(0, int(top) - 1); y < c.Height(); ++y) {
            const float cov = Clamp01(float(y) + 1.0f - top);
            if (cov <= 0) continue;
            Rgba col = colour(float(x) + 0.5f, float(y) + 0.5f);
            col.a *= cov;
            c.Over(x, y, col);
        }
    }
}

// Hands FillShape the whole canvas and a colour that does not vary with position.
template <class SD>
void FillSd(Canvas& c, SD sd, Rgba colour)
{
    c.FillShape(0, 0, c.Width(), c.Height(), sd, [&](float, float) { return colour; });
}

// The same within a box around a centre, for small shapes on a large canvas.
template <class SD>
void FillSdNear(Canvas& c, Vec2 centre, float reach, SD sd, Rgba colour)
{
    // The +2 on the far corner makes up for int truncating the box edges, so the shape is not cut
    // off a pixel short.
    c.FillShape(int(centre.x - reach), int(centre.y - reach), int(centre.x + reach) + 2, int(centre.y + reach) + 2, sd,
                [&](float, float) { return colour; });
}

// A soft round light added onto the canvas.
void AddGlow(Canvas& c, Vec2 centre, Vec2 radii, Rgba colour)
{
    // Adds a Gaussian light exp(-(dx^2 + dy^2)), with dx and dy measured in radii, over a box 2.5
    // radii out. At that edge on an axis, k = exp(-6.25) = 0.0019, below the 0.002 cut-off, so the
    // box only clips what would be skipped anyway. Because the light goes through Add, overlapping
    // glows brighten each other.
    const int x0 = int(centre.x - radii.x * 2.5f), x1 = int(centre.x + radii.x * 2.5f) + 1;
    const int y0 = int(centre.y - radii.y * 2.5f), y1 = int(centre.y + radii.y * 2.5f) + 1;
    for (int y = std::max(y0, 0); y < std::min(y1, c.Height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, c.Width()); ++x) {
            const float dx = (float(x) + 0.5f - centre.x) / radii.x, dy = (float(y) + 0.5f - centre.y) / radii.y;
            const float k = std::exp(-(dx * dx + dy * dy));
            if (k > 0.002f) c.Add(x, y, WithAlpha(colour, colour.a * k));
        }
}

// Union of a body box standing on base and a triangular roof from height h up to 1.75 h. With y
// growing downward, the house rises above base.y. The roof is 1.24 w wide, so it overhangs the
// body.
float SdHouse(Vec2 p, Vec2 base, float w, float h)
{
    const float body = SdBox(p, {base.x, base.y - h * 0.5f}, {w * 0.5f, h * 0.5f}, 0);
    const std::vector<Vec2> roof = {{base.x - w * 0.62f, base.y - h}, {base.x, base.y - h * 1.75f},
                                    {base.x + w * 0.62f, base.y - h}};
    return std::min(body, SdPolygon(p, roof));
}

// Union of a trunk 1.2 r tall and three overlapping circles for the crown, whose top reaches 2.7 r
// above base.
float SdTree(Vec2 p, Vec2 base, float r)
{
    const float trunk = SdBox(p, {base.x, base.y - r * 0.6f}, {r * 0.14f, r * 0.6f}, 0);
    const float crown = std::min({SdCircle(p, {base.x, base.y - r * 1.7f}, r),
                                  SdCircle(p, {base.x - r * 0.55f, base.y - r * 1.25f}, r * 0.7f),
                                  SdCircle(p, {base.x + r * 0.6f, base.y - r * 1.3f}, r * 0.72f)});
    return std::min(trunk, crown);
}

// ---- title ----

void WriteTitle(const std::string& path)
{
    // The scene is built back to front and saved as BMP, so WriteBmp composites any leftover
    // transparency over black. Each random layer uses its own fixed seed, so every run draws the
    // same picture.
    constexpr int W = 640, H = 360;
    Canvas c(W, H, Hex(0x000000));
    const Gradient sky{{0.0f, Hex(0x0A1433)}, {0.3f, Hex(0x1D346F)}, {0.52f, Hex(0x5A5EA6)},
                       {0.66f, Hex(0xC98AA2)}, {0.74f, Hex(0xF6B68A)}, {0.79f, Hex(0xFFDCA6)}};
    // Past the last stop at 0.79, the gradient holds its last colour down to the bottom row.
    c.PaintAll([&](float, float y) { return sky.At(y / float(H)); });

    // Stars, fading toward the horizon.
    Rng rng(7001);
    for (int i = 0; i < 170; ++i) {
        const Vec2 p{rng.Range(0, W), rng.Range(0, 190)};
        const float bright = rng.Range(0.25f, 1.0f) * Smoothstep(200, 40, p.y);
        // About 12 percent of the stars get the larger radius.
        const float r = rng.Float() < 0.12f ? 1.6f : 0.8f;
        AddGlow(c, p, {r, r}, WithAlpha(Hex(0xEAF2FF), bright));
    }

    // Sunrise glow behind the horizon.
    AddGlow(c, {320, 276}, {190, 70}, WithAlpha(Hex(0xFFD7A0), 0.55f));
    AddGlow(c, {320, 280}, {70, 30}, WithAlpha(Hex(0xFFF1D0), 0.9f));

    // Thin clouds lit from below.
    c.PaintAll([&](float x, float y) {
        // Two horizontal Gaussian bands gate the cloud density, one at y = 214 and a weaker one at
        // y = 160. The noise is sampled stretched along x (x / 95 against y / 16), so the clouds
        // come out as long streaks.
        const float band = std::exp(-std::pow((y - 214) / 26.0f, 2.0f)) + 0.7f * std::exp(-std::pow((y - 160) / 14.0f, 2.0f));
        const float n = Fbm(7002, x / 95.0f, y / 16.0f, 5);
        // The +0.15 shift and the 2.2 scale before clamping leave gaps where the noise is low and
        // solid cloud where it is high.
        const float density = Clamp01((n + 0.15f) * 2.2f) * band;
        const float warm = Smoothstep(140, 250, y);
        const Rgba col = Mix(Hex(0x7F6CA8), Hex(0xFFC6A6), warm);
        return WithAlpha(col, 0.55f * density);
    });

    // Far hills in the haze.
    FillBelow(c, [](float x) { return 262 + 12 * Fbm(7003, x / 110.0f, 0.3f, 4); },
              [](float, float y) { return Mix(Hex(0x8C7DB6), Hex(0x5E5C9C), Smoothstep(250, 290, y)); });

    // Middle hills with houses and trees.
    auto midLine = [](float x) { return 288 + 14 * Fbm(7004, x / 90.0f, 4.7f, 4); };
    const Rgba mid = Hex(0x363B78);
    FillBelow(c, midLine, [&](float, float y) { return Mix(mid, Hex(0x272B62), Smoothstep(285, 330, y)); });
    struct Prop {
        float x;
        int kind;  // 0 house, 1 tree
        float size;
    };
    const Prop props[] = {{70, 1, 9},   {96, 0, 14},  {118, 1, 7},  {176, 1, 10}, {214, 0, 12}, {236, 0, 10},
                          {262, 1, 8},  {398, 1, 9},  {430, 0, 13}, {452, 1, 7},  {505, 0, 11}, {540, 1, 10},
                          {566, 1, 8},  {600, 0, 12}};
    for (const Prop& pr : props) {
        // Props stand 3 pixels below the hill line so their bases sink into the hill. They are
        // filled with the hill colour, so they merge with it as one silhouette.
        const Vec2 base{pr.x, midLine(pr.x) + 3};
        if (pr.kind == 0) {
            // Each reach covers its shape: a house's roof peaks 1.75 size above base, inside a box
            // of 2 size, and a tree's crown reaches 2.7 size, inside a box of 3 size.
            FillSdNear(c, base, pr.size * 2, [&](Vec2 p) { return SdHouse(p, base, pr.size * 1.4f, pr.size); }, mid);
            FillSdNear(c, base, pr.size, [&](Vec2 p) {
                return SdBox(p, {base.x - pr.size * 0.25f, base.y - pr.size * 0.55f}, {1.6f, 1.8f}, 0.3f);
            }, Hex(0xFFD27A));
            // The window glow is centred on the same point as the small window box.
            AddGlow(c, {base.x - pr.size * 0.25f, base.y - pr.size * 0.55f}, {5, 5}, WithAlpha(Hex(0xFFC060), 0.35f));
        } else {
            FillSdNear(c, base, pr.size * 3, [&](Vec2 p) { return SdTree(p, base, pr.size); }, mid);
        }
    }

    // Near hills with a fence.
    auto nearLine = [](float x) { return 314 + 12 * Fbm(7005, x / 70.0f, 9.1f, 4); };
    const Rgba nearCol = Hex(0x1A2150);
    FillBelow(c, nearLine, [&](float, float y) { return Mix(nearCol, Hex(0x0D1233), Smoothstep(310, 360, y)); });
    // Fence posts stand every 22 pixels. Each is 14 tall and centred 6 below top, so it spans top
    // - 1 to top + 13 and sinks into the hill.
    for (float x = 12; x < W; x += 22) {
        const float top = nearLine(x) - 10;
        FillSdNear(c, {x, top + 6}, 9, [&](Vec2 p) { return SdBox(p, {x, top + 6}, {1.3f, 7}, 0.5f); }, nearCol);
    }
    // Two rails follow the hill line, 4 and 8 pixels below the post tops. The coverage of |y - ly|
    // - 0.7 draws lines about 1.4 pixels thick, painted only from row 290 down.
    for (float yy : {4.0f, 8.0f}) {
        c.Paint(0, 290, W, H, [&](float x, float y) {
            const float ly = nearLine(x) - 10 + yy;
            return WithAlpha(nearCol, Coverage(std::fabs(y - ly) - 0.7f));
        });
    }

    // Framing trees in the foreground.
    auto leafy = [](Vec2 p, Vec2 base, float r) {
        // The noise displacement is scaled by a Smoothstep of height between 0.9 r and 1.2 r above
        // base, so only part of the tree's height gets a ragged outline.
        return SdTree(p, base, r) + 3.5f * Fbm(7008, p.x / 7.0f, p.y / 7.0f, 3) * Smoothstep(base.y - r * 0.9f, base.y - r * 1.2f, p.y);
    };
    FillSdNear(c, {18, 300}, 110, [&](Vec2 p) { return leafy(p, {18, 372}, 58); }, Hex(0x0B1030));
    FillSdNear(c, {628, 320}, 100, [&](Vec2 p) { return leafy(p, {628, 380}, 50); }, Hex(0x0B1030));

    // The hero's flight: a curved trail of light ending at a small winged figure.
    const Vec2 t0{70, 300}, t1{300, 150}, t2{500, 214};
    // Quadratic Bezier from t0, pulled toward t1, ending at t2 where the figure is drawn.
    auto bez = [&](float t) { const float u = 1 - t; return t0 * (u * u) + t1 * (2 * u * t) + t2 * (t * t); };
    for (int i = 0; i <= 420; ++i) {
        const float t = float(i) / 420.0f;
        const Vec2 p = bez(t);
        // Along t the trail's glow radius grows from 0.6 to 3.8 and its alpha from 0.06 to 0.16,
        // so it swells toward the figure; 421 steps keep neighbouring glows overlapping.
        const float w = 0.6f + 3.2f * t * t;
        AddGlow(c, p, {w, w}, WithAlpha(Hex(0xBFF6FF), 0.06f + 0.1f * t));
    }
    Rng motes(7006);
    for (int i = 0; i < 26; ++i) {
        const float t = motes.Range(0.15f, 0.95f);
        // Motes are scattered around points on the later part of the trail, t from 0.15 to 0.95,
        // within 14 pixels across and 12 down.
        const Vec2 p = bez(t) + Vec2{motes.Range(-14, 14), motes.Range(-12, 12)};
        const float r = motes.Range(0.7f, 1.6f);
        AddGlow(c, p, {r, r}, WithAlpha(Hex(0xFFFFFF), motes.Range(0.4f, 0.9f)));
    }
    AddGlow(c, t2, {26, 26}, WithAlpha(Hex(0x9FEFFF), 0.45f));
    const std::vector<Vec2> wingL = {{t2.x - 2, t2.y - 1}, {t2.x - 22, t2.y - 15}, {t2.x - 16, t2.y - 6}, {t2.x - 24, t2.y - 4},
                                     {t2.x - 5, t2.y + 3}};
    const std::vector<Vec2> wingR = {{t2.x + 2, t2.y - 1}, {t2.x + 16, t2.y - 18}, {t2.x + 12, t2.y - 8}, {t2.x + 21, t2.y - 7},
                                     {t2.x + 5, t2.y + 3}};
    // The figure is the union of two wing polygons, an elliptical body and a round head, all
    // placed relative to t2.
    auto hero = [&](Vec2 p) {
        return std::min({SdPolygon(p, wingL), SdPolygon(p, wingR), SdEllipse(p, {t2.x, t2.y + 2}, {3.2f, 6}),
                         SdCircle(p, {t2.x, t2.y - 6}, 2.6f)});
    };
    FillSdNear(c, t2, 30, hero, Hex(0xFFFFFF));

    // Floating motes over the fields.
    Rng field(7007);
    for (int i = 0; i < 40; ++i) {
        const Vec2 p{field.Range(0, W), field.Range(235, 345)};
        const float r = field.Range(0.6f, 1.5f);
        AddGlow(c, p, {r, r}, WithAlpha(Hex(0xFFE6A0), field.Range(0.3f, 0.8f)));
    }

    // The name.
    TextStyle st;
    st.size = 150, st.tracking = 4;
    TextLook look = LookGold(0.9f);
    look.glow = WithAlpha(Hex(0xFFD08A), 0.5f), look.glowRadius = 16;
    look.innerLine = WithAlpha(kWhite, 0.45f), look.innerLineWidth = 1.2f;
    // The name is fitted to a 450 by 112 box around (320, 112).
    const Shape name = FitText(Font::Get(kSerifBold), "Halcyra", st, {320, 112}, 450, 112);
    PaintShape(c, name, look);

    // Tag line with ornaments.
    TextLook small = LookWhite(0.3f);
    small.fill = Gradient{{0.0f, kWhite}, {1.0f, kCyanPale}};
    small.bevel = 0;
    TextStyle tag;
    tag.size = 18, tag.tracking = 5;
    const Shape line = FitText(Font::Get(kSansBold), "LEAD THEM HOME", tag, {320, 190}, 220, 14);
    PaintShape(c, line, small);
    // Each ornament line starts 16 pixels beyond an end of the tag line and runs 70 pixels
    // outward, fading away from the text. on cuts the line off outside that span.
    const float lx0 = line.Lo().x - 16, lx1 = line.Hi().x + 16;
    for (float sign : {-1.0f, 1.0f}) {
        const float xa = sign < 0 ? lx0 - 70 : lx1, xb = sign < 0 ? lx0 : lx1 + 70;
        c.PaintAll([&](float x, float y) {
            const float fade = sign < 0 ? Smoothstep(xa, xb, x) : Smoothstep(xb, xa, x);
            const float on = (x >= xa && x <= xb) ? 1.0f : 0.0f;
            return WithAlpha(kGold, on * fade * Coverage(std::fabs(y - 190) - 0.6f));
        });
        // Each diamond sits 10 pixels beyond an end of the text, in the gap before its line
        // starts.
        const Vec2 g{sign < 0 ? lx0 + 6 : lx1 - 6, 190};
        const std::vector<Vec2> gem = RegularPolygon(g, 4, 4, 0);
        FillSd(c, [&](Vec2 p) { return SdPolygon(p, gem); }, kGold);
    }
    WriteBmp(path, c);
}

void WriteTitle2(const std::string& path)
{
    Canvas c(640, 96);
    TextStyle st;
    st.size = 72, st.tracking = 6;
    const Shape s = FitText(Font::Get(kSansBold), "CLICK TO START", st, {320, 46}, 500, 56);
    PaintShape(c, s, LookWhite(0.85f));
    for (float sign : {-1.0f, 1.0f}) {
        // Each gem centre sits 34 pixels beyond half the fitted text's width, measured from x =
        // 320, the centre given to FitText.
        const Vec2 g{320 + sign * (s.Hi().x - s.Lo().x) * 0.5f + sign * 34, 46};
        const std::vector<Vec2> gem = RegularPolygon(g, 4, 13, 0);
        // The gem is first filled 4 pixels larger in ink, which outlines it. It is then filled
        // gold, lighter above its centre and darker below, for a faceted look.
        FillSd(c, [&](Vec2 p) { return SdPolygon(p, gem) - 4; }, kInk);
        c.FillShape(0, 0, 640, 96, [&](Vec2 p) { return SdPolygon(p, gem); },
                    [&](float, float py) { return Lighten(kGold, py < g.y ? 0.45f : -0.15f); });
    }
    WritePng(path, c);
}

// ---- result screen ----
// Screen space of the result scene: origin at the screen centre, +y up; the background is drawn
// at twice its size, so a texel (tx, ty) covers screen (2 tx - 640, 360 - 2 ty).

constexpr int kGaugeW = 56, kGaugeH = 240;      // QXGauge.png, drawn 2.5 x 1.7 about (180, -90)
constexpr int kCoverW = 56, kCoverH = 256;      // QXGaugeBack.bmp, same scale
// The window through which the gauge shows, in background texels (screen x 114..246, y -288..76).
constexpr float kWinX0 = 377, kWinX1 = 443, kWinY0 = 142, kWinY1 = 324;

// The top of the gauge cover, in background texels, after `points` points have been counted.
float FillLevelTexel(float points)
{
    // Converts points to the cover's lower edge in screen y, then to a texel row with ty = 180 -
    // sy / 2, the inverse of sy = 360 - 2 ty. Example: 0 points gives -73 - 217.6 = -290.6, which
    // is texel 325.3, just below the window's lower edge at 324. 100 points gives texel 246.3, and
    // 200 points gives 167.3.
    const float coverBottom = -73.0f - 0.85f * float(kCoverH) + 1.58f * points;  // screen y
    return 180.0f - coverBottom * 0.5f;
}

// Layers are drawn back to front. The cut-out of the gauge window must come after every layer that
// covers the window area, or those layers would stay in it.
void WriteResultBack(const std::string& path)
{
    constexpr int W = 640, H = 360;
    Canvas c(W, H);
    const Gradient back{{0.0f, Hex(0x0C1633)}, {0.55f, Hex(0x1A2858)}, {1.0f, Hex(0x251F4E)}};
    c.PaintAll([&](float, float y) { return back.At(y / float(H)); });
    // Diagonal rays from the upper left and a few soft lights.
    c.PaintAll([&](float x, float y) {
        // Rays fan out from (-80, -60), above and to the left of the canvas. sin(26 a) raised to
        // the 8th power turns the angle into narrow bright spokes, which fade as x + y approaches
        // 600.
        const float a = std::atan2(y + 60, x + 80);
        const float ray = std::pow(0.5f + 0.5f * std::sin(a * 26.0f), 8.0f) * Smoothstep(600, 0, x + y);
        return WithAlpha(Hex(0x9FB8FF), 0.07f * ray);
    });
    Rng rng(7101);
    for (int i = 0; i < 22; ++i) {
        const Vec2 p{rng.Range(0, W), rng.Range(0, H)};
        const float r = rng.Range(6, 22);
        AddGlow(c, p, {r, r}, WithAlpha(Hex(0x8FB0FF), rng.Range(0.04f, 0.1f)));
    }

    // Border with corner gems, open at the lower right where the click prompt sits.
    auto gap = [](Vec2 p) { return -SdBox(p, {490, 352}, {96, 14}, 4); };
    // |d| - 0.6 turns the box outline into a ring 1.2 pixels wide. Taking max with gap, the
    // negated distance to the box around (490, 352), removes the ring wherever that box lies.
    FillSd(c, [&](Vec2 p) { return std::max(std::fabs(SdBox(p, {320, 180}, {312, 172}, 6)) - 0.6f, gap(p)); },
           WithAlpha(kGold, 0.8f));
    // A second, fainter ring lies 4 pixels further in and leaves the same gap.
    FillSd(c, [&](Vec2 p) { return std::max(std::fabs(SdBox(p, {320, 180}, {308, 168}, 4)) - 0.4f, gap(p)); },
           WithAlpha(kSteel, 0.5f));
    for (Vec2 g : {Vec2{8, 8}, Vec2{632, 8}, Vec2{8, 352}, Vec2{632, 352}}) {
        const std::vector<Vec2> gem = RegularPolygon(g, 4, 5, 0);
        FillSd(c, [&](Vec2 p) { return SdPolygon(p, gem); }, kGold);
    }

    // Ribbon behind the heading (drawn at (-10, 230), that is texel (315, 65)).
    const std::vector<Vec2> ribbon = {{150, 46}, {480, 46}, {496, 65}, {480, 84}, {150, 84}, {134, 65}};
    // Filling the ribbon grown by 1.5 in gold, then the ribbon itself, leaves a 1.5-pixel gold
    // outline. The inner fill shades from y = 46 to y = 84, the ribbon's top and bottom.
    FillSd(c, [&](Vec2 p) { return SdPolygon(p, ribbon) - 1.5f; }, WithAlpha(kGold, 0.85f));
    c.FillShape(0, 0, W, H, [&](Vec2 p) { return SdPolygon(p, ribbon); },
                [](float, float y) { return Mix(Hex(0x22336A), Hex(0x121B3D), (y - 46) / 38); });

    // Shadow under the rank panel (drawn at (-160, -90), 300 x 340: texels 165..315, 140..310).
    {
        // The mask box spans texels 168..318 by 144..314, which is 3 right of and 4 below the
        // panel's 165..315 by 140..310, so the blurred shadow falls down and to the right.
        Grid shadow(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                shadow.At(x, y) = Coverage(SdBox({float(x) + 0.5f, float(y) + 0.5f}, {243, 229}, {75, 85}, 3));
        // GaussBlur(4) runs three box passes of radius 4.
        shadow.GaussBlur(4);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) c.Over(x, y, WithAlpha(kInkDeep, 0.7f * shadow.At(x, y)));
    }

    // The gauge tube: a glass rim around a window that lets the gauge behind show through.
    const Vec2 winC{(kWinX0 + kWinX1) * 0.5f, (kWinY0 + kWinY1) * 0.5f};
    const Vec2 winH{(kWinX1 - kWinX0) * 0.5f, (kWinY1 - kWinY0) * 0.5f};
    // The rim layers below use this same shape grown by 7.5, 6 and 1.5 pixels. They are drawn
    // outermost first, so each leaves a band of the one before.
    auto window = [&](Vec2 p) { return SdBox(p, winC, winH, 14); };
    AddGlow(c, winC, {winH.x + 10, winH.y + 6}, WithAlpha(Hex(0x4FD0FF), 0.12f));
    FillSd(c, [&](Vec2 p) { return window(p) - 7.5f; }, kInkDeep);
    // The steel band is lighter on the left and darker on the right, graded across the window's
    // width plus 6 pixels on each side.
    c.FillShape(0, 0, W, H, [&](Vec2 p) { return window(p) - 6; },
                [&](float x, float) { return Lighten(kSteel, 0.4f - 0.8f * Clamp01((x - kWinX0 + 6) / (winH.x * 2 + 12))); });
    FillSd(c, [&](Vec2 p) { return window(p) - 1.5f; }, kInk);
    // Each pixel inside the window is replaced, not composited, and its alpha moves from the
    // painted value toward 0.28 times the sheen, weighted by coverage. Example: a pixel fully
    // inside and off the sheen stripe gets alpha 0, while edge pixels keep part of their painted
    // alpha, so the window edge stays anti-aliased.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float inside = Coverage(window(p));
            if (inside <= 0) continue;
            // A faint glass sheen stays visible over the gauge; the rest of the window is clear.
            const float sheen = Coverage(std::fabs(p.x - (kWinX0 + 9)) - 2.0f) * Smoothstep(kWinY1, kWinY0 + 30, p.y);
            Rgba px = c.Get(x, y);
            const float a = px.a * (1 - inside) + inside * 0.28f * sheen;
            px = Mix(px, kWhite, inside * sheen);
            px.a = a;
            c.Set(x, y, px);
        }
    // Marks for the scores at which the rank changes.
    TextLook tickLook = LookWhite(0.15f);
    tickLook.bevel = 0, tickLook.shadow.a = 0;
    for (int points : {100, 200}) {
        // Because the marks use FillLevelTexel, each one sits where the cover's top stands at that
        // score: texel rows 246.3 and 167.3.
        const float ty = FillLevelTexel(float(points));
        FillSd(c, [&](Vec2 p) { return SdBox(p, {kWinX0 - 13, ty}, {5, 0.8f}, 0.4f); }, kGold);
        TextStyle st;
        st.size = 14;
        Shape s = FitText(Font::Get(kSansBold), std::to_string(points), st, {0, 0}, 40, 10);
        // The label is laid out around the origin, then moved so it is centred on ty with its
        // right edge at kWinX0 - 22, 4 pixels left of the tick spanning kWinX0 - 18 to kWinX0 - 8.
        s.Translate({kWinX0 - 22 - s.Hi().x, ty});
        PaintShape(c, s, tickLook);
    }
    WritePng(path, c);
}

void WriteQXGauge(const std::string& path)
{
    // Every texel is written opaque through Set, with the ramp running from top (v = 0) to bottom.
    // across is a cosine of the distance from u = 0.38: it gives a sharp highlight there, adding
    // 0.45 at across = 1, and darkens toward the sides, which shades the gauge as a round tube.
    Canvas c(kGaugeW, kGaugeH);
    const Gradient ramp{{0.0f, Hex(0xFFE27A)}, {0.22f, Hex(0xB8F4C0)}, {0.55f, Hex(0x3FD3E8)}, {1.0f, Hex(0x0D5E86)}};
    for (int y = 0; y < kGaugeH; ++y)
        for (int x = 0; x < kGaugeW; ++x) {
            const float u = (float(x) + 0.5f) / kGaugeW, v = (float(y) + 0.5f) / kGaugeH;
            Rgba col = ramp.At(v);
            const float across = std::cos((u - 0.38f) * kPi * 0.9f);  // round tube shading
            col = Lighten(col, 0.45f * std::pow(Clamp01(across), 12.0f) - 0.35f * (1 - Clamp01(across)));
            // The noise is sampled at 14 units down against 3 across, so its features are
            // stretched across the tube.
            const float shimmer = Fbm(7201, u * 3.0f, v * 14.0f, 3);
            col = Lighten(col, 0.08f * shimmer);
            col.a = 1;
            c.Set(x, y, col);
        }
    WritePng(path, c);
}

void WriteQXGaugeBack(const std::string& path)
{
    // Uses the same tube shading as the gauge with darker colours. Every 16 rows, at y % 16 == 8,
    // a faintly lighter line is drawn, stopping 12 rows above the bottom so it stays clear of the
    // surface band.
    Canvas c(kCoverW, kCoverH);
    for (int y = 0; y < kCoverH; ++y)
        for (int x = 0; x < kCoverW; ++x) {
            const float u = (float(x) + 0.5f) / kCoverW;
            Rgba col = Mix(Hex(0x0B1230), Hex(0x18224A), float(y) / kCoverH);
            const float across = std::cos((u - 0.38f) * kPi * 0.9f);
            col = Lighten(col, 0.12f * std::pow(Clamp01(across), 10.0f) - 0.3f * (1 - Clamp01(across)));
            if (y % 16 == 8 && y < kCoverH - 12) col = Lighten(col, 0.08f);
            // The lower edge is the surface of the rising fill.
            const float edge = float(kCoverH - 1 - y);
            // edge counts rows up from the bottom row. Rows within 10 of the bottom get a tint,
            // and the last 2.5 rows blend into a bright rim.
            col = Mix(col, Hex(0x2C7FA8), Smoothstep(10, 3, edge) * 0.5f);
            col = Mix(col, Hex(0xE6FFFF), Smoothstep(2.5f, 0.5f, edge));
            col.a = 1;
            c.Set(x, y, col);
        }
    WriteBmp(path, c);
}

// Rank panel, 300 x 340, drawn at (-160, -90); the rank names sit at panel rows 45, 125, 205
// and 290 (screen y 35, -45, -125, -210).
constexpr float kRankRows[4] = {45, 125, 205, 290};
// Indexed by rank - 1, like kRankRows and kRankNames.
const Rgba kRankColours[4] = {kGold, Hex(0xC9DDF2), Hex(0xD99056), Hex(0x8FB5A4)};

// Saved as BMP, so any transparency ends up over black. Four slots, each 268 by 60 with rounded
// corners, are centred on kRankRows, and each is outlined in its rank colour.
void WriteRankList(const std::string& path)
{
    constexpr int W = 300, H = 340;
    Canvas c(W, H, Hex(0x000000));
    c.PaintAll([&](float, float y) { return Mix(Hex(0x1C2A58), Hex(0x0E1632), y / float(H)); });
    FillSd(c, [](Vec2 p) { return std::fabs(SdBox(p, {150, 170}, {146, 166}, 6)) - 1.2f; }, kGold);
    FillSd(c, [](Vec2 p) { return std::fabs(SdBox(p, {150, 170}, {140, 160}, 4)) - 0.5f; }, WithAlpha(kSteel, 0.6f));
    for (int i = 0; i < 4; ++i) {
        const float y = kRankRows[i];
        auto slot = [&](Vec2 p) { return SdBox(p, {150, y}, {134, 30}, 10); };
        c.FillShape(0, 0, W, H, slot, [&](float, float py) { return Mix(Hex(0x2B3D78), Hex(0x1A2652), (py - y + 30) / 60); });
        // slot(p) + 1 moves the outline's centre 1 pixel inside the slot edge, and |...| - 0.9
        // makes it 1.8 pixels wide.
        FillSd(c, [&](Vec2 p) { return std::fabs(slot(p) + 1) - 0.9f; }, kRankColours[i]);
        // Medal with the rank number.
        const Vec2 m{31, y};
        // The medal is lighter above its centre and darker below. It is then ringed in ink, and
        // the rank number is fitted into 12 by 12 on it.
        c.FillShape(0, 0, W, H, [&](Vec2 p) { return SdCircle(p, m, 10); },
                    [&](float, float py) { return Lighten(kRankColours[i], py < m.y ? 0.3f : -0.25f); });
        FillSd(c, [&](Vec2 p) { return std::fabs(SdCircle(p, m, 10)) - 0.7f; }, kInk);
        TextLook num;
        num.fill = Gradient{{0.0f, kInk}, {1.0f, kInk}};
        TextStyle st;
        st.size = 18;
        PaintShape(c, FitText(Font::Get(kSansBold), std::to_string(i + 1), st, m, 12, 12), num);
    }
    // Chevrons between the slots: the marker climbs.
    for (float y : {85.0f, 165.0f, 247.5f}) {
        // The chevrons sit halfway between slot rows: (45 + 125) / 2 = 85, (125 + 205) / 2 = 165
        // and (205 + 290) / 2 = 247.5.
        const std::vector<Vec2> chevron = {{140, y + 4}, {150, y - 4}, {160, y + 4}, {160, y + 7}, {150, y - 1}, {140, y + 7}};
        FillSd(c, [&](Vec2 p) { return SdPolygon(p, chevron); }, WithAlpha(kSteel, 0.8f));
    }
    WriteBmp(path, c);
}

// Indexed by rank - 1. WriteRankName lays out all four names to choose one shared size.
constexpr const char* kRankNames[4] = {"DAWNBRINGER", "SKY WARDEN", "WAYFARER", "FLEDGLING"};

// All four names share one size: the largest at which the longest fits. The
// width leaves the list's number medals clear: drawn at 0.4 over the list,
// a name 460 wide ends about 15 px right of the medals.
void WriteRankName(const std::string& path, int rank, Gradient fill)
{
    Canvas c(600, 140);
    TextLook look = LookGold(1.0f);
    look.fill = fill;
    TextStyle st;
    st.size = 110, st.tracking = 5;
    const Font& font = Font::Get(kSansBold);
    // Because k starts at 1, the size never exceeds 110, and each name can shrink it to fit 460
    // wide and 92 tall. Example: a name 575 wide at size 110 gives k = 0.8, so the size becomes 88
    // and the tracking 4.
    float k = 1;
    for (const char* name : kRankNames) {
        const Shape s = LayoutText(font, name, st);
        k = std::min({k, 460 / (s.Hi().x - s.Lo().x), 92 / (s.Hi().y - s.Lo().y)});
    }
    // Tracking is scaled along with size so the spacing stays in proportion.
    st.size *= k, st.tracking *= k;
    // rank must be 1 to 4.
    Shape s = LayoutText(font, kRankNames[rank - 1], st);
    // Centre on the capital height so that every name sits on the same line.
    const Shape caps = LayoutText(font, "H", st);
    // The name is centred horizontally at x = 300, the middle of the 600-wide canvas. Vertically,
    // the middle of a capital H at this size is put at y = 68, rather than the middle of the
    // name's own bounds.
    s.Translate({300 - (s.Lo().x + s.Hi().x) * 0.5f, 68 - (caps.Lo().y + caps.Hi().y) * 0.5f});
    PaintShape(c, s, look);
    WritePng(path, c);
}

// Passes LookGold's own fill, where the other three ranks pass their own gradients.
void WriteRank1(const std::string& p) { WriteRankName(p, 1, LookGold(1).fill); }
void WriteRank2(const std::string& p)
{
    WriteRankName(p, 2, Gradient{{0.0f, kWhite}, {0.5f, Hex(0xCFE3F5)}, {1.0f, Hex(0x7E9CC2)}});
}
void WriteRank3(const std::string& p)
{
    WriteRankName(p, 3, Gradient{{0.0f, Hex(0xFFE6CC)}, {0.5f, Hex(0xE59A5C)}, {1.0f, Hex(0x9A5A2E)}});
}
void WriteRank4(const std::string& p)
{
    WriteRankName(p, 4, Gradient{{0.0f, Hex(0xE8F4EC)}, {0.5f, Hex(0xA3C6B4)}, {1.0f, Hex(0x5E8274)}});
}

// Rank marker: a glowing frame, drawn at 0.5 under the rank names (drawn at 0.4).
void WriteResultFrame(const std::string& path)
{
    constexpr int W = 580, H = 150;
    Canvas c(W, H);
    // Rounded rectangle 544 by 124, centred on the 580 by 150 canvas.
    auto box = [](Vec2 p) { return SdBox(p, {290, 75}, {272, 62}, 22); };
    c.PaintAll([&](float x, float y) {
        const float d = box({x, y});
        // Outside the 7-pixel line, the glow falls off as a Gaussian over 9 pixels. Inside the
        // box, a flat alpha of 0.2 applies wherever it is higher than the glow.
        const float glow = std::exp(-std::pow(std::max(std::fabs(d) - 3.5f, 0.0f) / 9.0f, 2.0f));
        const float fill = d < 0 ? 0.2f : 0.0f;
        return WithAlpha(Hex(0xFFC94A), std::max(glow * 0.75f, fill));
    });
    // The line itself is 7 pixels wide, from |d| - 3.5.
    FillSd(c, [&](Vec2 p) { return std::fabs(box(p)) - 3.5f; }, Hex(0xFFE9A8));
    // Heavier corner brackets.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            // Each bracket is a 13-pixel band along the outline (|d| - 6.5) intersected, through
            // max, with a 120 by 68 box around one corner, so it covers only the ends that meet at
            // that corner.
            const Vec2 k{290 + sx * 272, 75 + sy * 62};
            FillSd(c, [&](Vec2 p) {
                const float bracket = std::fabs(box(p)) - 6.5f;
                const float nearCorner = SdBox(p, k, {60, 34}, 0);
                return std::max(bracket, nearCorner);
            }, kWhite);
        }
    WritePng(path, c);
}

void WriteResultHeading(const std::string& path)
{
    Canvas c(520, 110);
    TextStyle st;
    st.size = 110, st.tracking = 14;
    TextLook look = LookGold(1.0f);
    look.glow = WithAlpha(kGold, 0.45f), look.glowRadius = 12;
    // The heading is fitted to 470 by 84 around (260, 54) on the 520 by 110 canvas.
    PaintText(c, kSansBold, "RESULT", st, {260, 54}, 470, 84, look);
    WritePng(path, c);
}

// Shared by the SCORE and RANK labels, which differ only in their text.
void WriteLabel(const std::string& path, const char* text)
{
    Canvas c(300, 70);
    TextStyle st;
    st.size = 70, st.tracking = 6;
    PaintText(c, kSansBold, text, st, {150, 34}, 270, 48, LookWhite(0.75f));
    WritePng(path, c);
}

void WriteResultQX(const std::string& p) { WriteLabel(p, "SCORE"); }
void WriteRank(const std::string& p) { WriteLabel(p, "RANK"); }

void WriteResult2(const std::string& path)
{
    Canvas c(560, 64);
    TextStyle st;
    st.size = 56, st.tracking = 5;
    PaintText(c, kSansBold, "CLICK TO CONTINUE", st, {280, 31}, 520, 40, LookWhite(0.65f));
    WritePng(path, c);
}

// A small emblem, shown by billboards of an unknown type.
void WriteIcon(const std::string& path)
{
    // A disc of radius 58 with a gold ring 5 pixels wide, centred 3 pixels inside the disc's edge,
    // from |d + 3| - 2.5.
    Canvas c(128, 128);
    auto disc = [](Vec2 p) { return SdCircle(p, {64, 64}, 58); };
    c.FillShape(0, 0, 128, 128, disc, [](float, float y) { return Mix(Hex(0x2A3B73), Hex(0x0E1630), y / 128); });
    FillSd(c, [&](Vec2 p) { return std::fabs(disc(p) + 3) - 2.5f; }, kGold);
    TextLook look = LookGold(0.5f);
    TextStyle st;
    st.size = 100;
    // The letter is fitted to 70 by 70 and set 2 pixels below the disc centre.
    PaintText(c, kSerifBold, "H", st, {64, 66}, 70, 70, look);
    WritePng(path, c);
}

} // namespace

// Pairs each output file name with the function that writes it. Each extension matches its
// writer's format, so the three .bmp entries go through WriteBmp and carry no alpha.
std::vector<TextureJob> ScreenTextureJobs()
{
    return {
        {"Title.bmp", WriteTitle},
        {"Title2.png", WriteTitle2},
        {"ResultBack.png", WriteResultBack},
        {"Result.png", WriteResultHeading},
        {"ResultQX.png", WriteResultQX},
        {"QXGauge.png", WriteQXGauge},
        {"QXGaugeBack.bmp", WriteQXGaugeBack},
        {"Rank.png", WriteRank},
        {"RankList.bmp", WriteRankList},
        {"Rank1.png", WriteRank1},
        {"Rank2.png", WriteRank2},
        {"Rank3.png", WriteRank3},
        {"Rank4.png", WriteRank4},
        {"ResultFrame.png", WriteResultFrame},
        {"Result2.png", WriteResult2},
        {"icon.png", WriteIcon},
    };
}

} // namespace assetgen::textures
