// HUD art: fades, banners, digit atlases, the score label and marker, and the gauges.
#include "TextureSets.h"
#include "TextureStyle.h"

#include <stdexcept>

namespace assetgen::textures {
namespace {

// ---- shared pieces ----

struct Cell {
    // One digit's slot in an atlas: its left edge x and width w in pixels.
    int x, w;
};

// Paints the digits 0-9 into their cells of an atlas, each centred in its own cell on a common
// baseline, at the largest size whose ink is at most inkHeight high and fits every cell with its
// outline. Each digit is drawn on a canvas of its cell's size, so nothing reaches a neighbour.
void PaintDigitAtlas(Canvas& atlas, const Cell (&cells)[10], float inkHeight, float xScale, const TextLook& look)
{
    const Font& font = Font::Get(kSansBold);
    TextStyle style;
    // Glyphs are measured at size 100 and then scaled, since ink size grows in proportion to size.
    style.size = 100, style.xScale = xScale;
    float k = 1e9f, zeroH = 0;
    for (int d = 0; d < 10; ++d) {
        const Shape s = LayoutText(font, std::string(1, char('0' + d)), style);
        const float w = s.Hi().x - s.Lo().x;
        if (d == 0) zeroH = s.Hi().y - s.Lo().y;
        // Each cell's usable width is its width minus the outline on both sides minus 1.5 px, and
        // the smallest ratio over the ten digits sets one size for all. For example, a 90 px cell
        // with a 2 px outline leaves 84.5 px.
        k = std::min(k, (float(cells[d].w) - 2 * look.outlineWidth - 1.5f) / w);
    }
    // The height limit is taken from the zero alone, which is assumed to be as tall as the other
    // digits.
    k = std::min(k, inkHeight / zeroH);
    style.size = 100 * k;
    const int h = atlas.Height();
    const Shape zero = LayoutText(font, "0", style);
    const float inkH = zero.Hi().y - zero.Lo().y;
    // Centres the zero's ink vertically with room for the shadow offset below; h 114, ink 90 and
    // offset 4 give top = 10. Subtracting Lo().y then places the baseline, because layout puts ink
    // above y = 0.
    const float top = (float(h) - inkH - look.shadowOffset.y) * 0.5f;
    const float baseline = top - zero.Lo().y;
    for (int d = 0; d < 10; ++d) {
        Shape s = LayoutText(font, std::string(1, char('0' + d)), style);
        const float cx = (s.Lo().x + s.Hi().x) * 0.5f;
        // Each digit is centred on its own cell horizontally, but all share one baseline.
        s.Translate({float(cells[d].w) * 0.5f - cx, baseline});
        // A canvas the size of the cell clips glow and shadow to the cell before it is drawn into
        // the atlas at the cell's x.
        Canvas cell(cells[d].w, h);
        PaintShape(cell, s, look);
        atlas.Draw(cell, cells[d].x, 0);
    }
}

// A soft horizontal band of light behind a banner.
void PaintStreak(Canvas& c, float cy, float halfHeight, float x0, float x1, Rgba colour)
{
    c.PaintAll([&](float px, float py) {
        // dy is in units of halfHeight, so alpha falls to e^-1 ≈ 0.37 of the peak at halfHeight;
        // ends fades the band over the outer 30% of x0 to x1 at each end.
        const float dy = (py - cy) / halfHeight;
        const float ends = Smoothstep(x0, x0 + (x1 - x0) * 0.3f, px) * Smoothstep(x1, x1 - (x1 - x0) * 0.3f, px);
        return WithAlpha(colour, colour.a * std::exp(-dy * dy) * ends);
    });
}

// A four-pointed sparkle with a soft halo.
void PaintSparkle(Canvas& c, Vec2 centre, float radius, Rgba colour)
{
    const int x0 = int(centre.x - radius) - 2, y0 = int(centre.y - radius) - 2;
    const int x1 = int(centre.x + radius) + 3, y1 = int(centre.y + radius) + 3;
    c.Paint(x0, y0, x1, y1, [&](float px, float py) {
        // Distances are in units of radius, so an arm ends at 1.
        const float dx = std::fabs(px - centre.x) / radius, dy = std::fabs(py - centre.y) / radius;
        // An arm along u, tapering from 0.16 of the radius wide at the centre to a point.
        auto arm = [&](float u, float v) {
            if (u >= 1) return 0.0f;
            // The 0.01 keeps a thin sliver at the tip instead of a zero width.
            const float halfWidth = 0.16f * (1 - u) + 0.01f;
            // Multiplying by radius turns the width margin back into pixels, giving about a
            // one-pixel antialiased edge; sqrt(1 - u) dims the arm toward its tip.
            return Clamp01((halfWidth - v) * radius + 0.5f) * std::sqrt(1 - u);
        };
        const float r = std::sqrt(dx * dx + dy * dy);
        const float halo = 0.45f * std::exp(-r * r * 12.0f);
        // The horizontal arm, the vertical arm (the same function with its axes swapped) and the
        // halo combine by max.
        const float a = Clamp01(std::max({arm(dx, dy), arm(dy, dx), halo}));
        // The colour is lightened near the centre, and the lightening reaches zero at 0.4 of the
        // radius.
        return WithAlpha(Lighten(colour, Clamp01(1 - r * 2.5f)), colour.a * a);
    });
}

// A gauge bar: vertical colour ramp, a glossy top, a shaded bottom and faint diagonal bands.
Canvas MakeBar(int w, int h, Rgba top, Rgba mid, Rgba bottom, float bandStrength, int bandPeriod)
{
    Canvas c(w, h);
    const Gradient ramp{{0.0f, top}, {0.45f, mid}, {1.0f, bottom}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // v runs from 0 at the top to 1 at the bottom, sampled at pixel centres.
            const float v = (float(y) + 0.5f) / float(h);
            Rgba col = ramp.At(v);
            const float gloss = Smoothstep(0.42f, 0.12f, v) * (1 - Smoothstep(0.12f, 0.0f, v) * 0.5f);
            col = Lighten(col, 0.32f * gloss);
            // The lowest quarter of the bar darkens toward the bottom edge.
            col = Lighten(col, -0.35f * Smoothstep(0.75f, 1.0f, v));
            // x + (h - y) is constant along 45-degree lines, which makes the bands diagonal; the
            // double modulo keeps the result in [0, bandPeriod), and bandPeriod must not be zero.
            // The first half of each period is lightened.
            const int band = ((x + (h - y)) % bandPeriod + bandPeriod) % bandPeriod;
            col = Lighten(col, band < bandPeriod / 2 ? bandStrength : 0.0f);
            // The bar is fully opaque regardless of the ramp's alpha.
            col.a = 1;
            c.Set(x, y, col);
        }
    return c;
}

// Cuts a rounded window out of a frame (alpha falls to 0 inside).
void CutWindow(Canvas& c, Vec2 centre, Vec2 half, float radius)
{
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            // Alpha is multiplied by 1 - coverage, so pixels fully inside the window become
            // transparent, edge pixels partly so, and uncovered pixels are left alone.
            const float cov = Coverage(SdBox({float(x) + 0.5f, float(y) + 0.5f}, centre, half, radius));
            if (cov <= 0) continue;
            Rgba p = c.Get(x, y);
            p.a *= 1 - cov;
            c.Set(x, y, p);
        }
}

// A dark panel with a light rim, as a signed-distance shape.
template <class SD>
void PaintPanel(Canvas& c, SD sd, Rgba fillTop, Rgba fillBottom, Rgba rim, float rimWidth)
{
    const float h = float(c.Height());
    // The fill runs from fillTop at the top row to fillBottom at the bottom.
    c.FillShape(0, 0, c.Width(), c.Height(), sd, [&](float, float py) { return Mix(fillTop, fillBottom, py / h); });
    // The rim band holds where sd lies between -rimWidth - 1 and -1: a ring rimWidth wide,
    // starting one pixel inside the edge. With rimWidth 2.5 that is sd from -3.5 to -1.
    c.FillShape(0, 0, c.Width(), c.Height(),
                [&](Vec2 p) { return std::fabs(sd(p) + rimWidth * 0.5f + 1.0f) - rimWidth * 0.5f; },
                [&](float, float) { return rim; });
}

void PaintGem(Canvas& c, Vec2 centre, float r, Rgba colour)
{
    // The upper half of the gem is lightened and the lower half darkened, giving a lit top.
    const std::vector<Vec2> diamond = RegularPolygon(centre, 4, r, 0);
    c.FillShape(int(centre.x - r) - 2, int(centre.y - r) - 2, int(centre.x + r) + 3, int(centre.y + r) + 3,
                [&](Vec2 p) { return SdPolygon(p, diamond); },
                [&](float, float py) { return Lighten(colour, py < centre.y ? 0.45f : -0.2f); });
}

// ---- fades ----

void WriteBlackBack(const std::string& path) { WritePng(path, Canvas(1280, 720, Hex(0x000000))); }
void WriteWhiteBack(const std::string& path) { WritePng(path, Canvas(1280, 720, Hex(0xFFFFFF))); }

// ---- banners ----

void WriteStart(const std::string& path)
{
    Canvas c(720, 200);
    // A wide, soft cyan band with a thin, bright core runs behind the text line.
    PaintStreak(c, 104, 22, 10, 710, WithAlpha(kCyan, 0.55f));
    PaintStreak(c, 104, 5, 40, 680, WithAlpha(kWhite, 0.8f));
    TextStyle st;
    st.size = 180, st.skew = 0.16f, st.tracking = 6;
    const Shape s = FitText(Font::Get(kSansBold), "START", st, {360, 100}, 600, 128);
    TextLook look = LookCyan(1.2f);
    look.glow = WithAlpha(kCyan, 0.6f), look.glowRadius = 16;
    look.innerLine = WithAlpha(kWhite, 0.55f), look.innerLineWidth = 1.5f;
    PaintShape(c, s, look);
    WritePng(path, c);
}

void WriteFinish(const std::string& path)
{
    Canvas c(800, 220);
    PaintStreak(c, 114, 24, 10, 790, WithAlpha(kGold, 0.5f));
    PaintStreak(c, 114, 5, 50, 750, WithAlpha(kGoldPale, 0.85f));
    TextStyle st;
    st.size = 190, st.skew = 0.16f, st.tracking = 8;
    const Shape s = FitText(Font::Get(kSansBold), "FINISH", st, {400, 110}, 640, 136);
    TextLook look = LookGold(1.2f);
    look.glow = WithAlpha(kGold, 0.55f), look.glowRadius = 18;
    look.innerLine = WithAlpha(kWhite, 0.5f), look.innerLineWidth = 1.5f;
    PaintShape(c, s, look);
    // The sparkles sit at the corners of the text area, outside the 640 by 136 fit box.
    PaintSparkle(c, {118, 46}, 26, kGoldPale);
    PaintSparkle(c, {690, 168}, 22, kGoldPale);
    PaintSparkle(c, {716, 40}, 14, kGoldPale);
    WritePng(path, c);
}

void WriteGameOver(const std::string& path)
{
    Canvas c(900, 200);
    // A dark ribbon with red edges keeps the banner readable over any scene.
    const std::vector<Vec2> ribbon = {{40, 56}, {860, 56}, {890, 100}, {860, 144}, {40, 144}, {10, 100}};
    // The ribbon is a hexagon with pointed ends at x 10 and 890.
    c.FillShape(0, 0, 900, 200, [&](Vec2 p) { return SdPolygon(p, ribbon); },
                [](float, float) { return WithAlpha(kInkDeep, 0.6f); });
    c.FillShape(0, 0, 900, 200, [&](Vec2 p) { return std::fabs(SdPolygon(p, ribbon) + 4) - 1.2f; },
                [](float, float) { return WithAlpha(kRed, 0.85f); });
    TextStyle st;
    st.size = 160, st.tracking = 12;
    const Shape s = FitText(Font::Get(kSansBold), "GAME OVER", st, {450, 98}, 800, 118);
    TextLook look = LookRed(1.2f);
    look.glow = WithAlpha(kCrimson, 0.6f), look.glowRadius = 16;
    PaintShape(c, s, look);
    WritePng(path, c);
}

void WriteGameOver2(const std::string& path)
{
    Canvas c(1000, 100);
    TextStyle st;
    st.size = 80, st.tracking = 8;
    const Shape s = FitText(Font::Get(kSansBold), "CLICK TO RETURN TO TITLE", st, {500, 48}, 940, 62);
    PaintShape(c, s, LookWhite(0.9f));
    WritePng(path, c);
}

void WriteMinusNum(const std::string& path)
{
    Canvas c(360, 170);
    const Font& font = Font::Get(kSansBold);
    TextStyle big;
    big.size = 150;
    Shape s = LayoutText(font, "\xE2\x88\x92" "5", big);  // minus sign, five
    TextStyle small;
    small.size = 62, small.tracking = 2;
    Shape unit = LayoutText(font, "SEC", small);
    // The unit starts 10 px past the right edge of the large glyphs, on the same baseline, since
    // both layouts put it at y = 0.
    unit.Translate({s.Hi().x + 10, 0});
    s.Append(unit);
    const Vec2 size = s.Hi() - s.Lo();
    // Uniform scaling to fit 320 by 128, which, unlike FitText, can also enlarge; ink 400 by 100
    // gives k = min(0.8, 1.28) = 0.8.
    const float k = std::min(320 / size.x, 128 / size.y);
    s.Scale(k, k);
    s.CentreOn({180, 84});
    TextLook look = LookRed(1.0f);
    look.glow = WithAlpha(kRed, 0.45f), look.glowRadius = 12;
    PaintShape(c, s, look);
    WritePng(path, c);
}

// ---- countdown and time digits ----

void WriteCount(const std::string& path)
{
    Canvas atlas(300, 150);
    // Digits 1, 2 and 3 sit in cells at x 0, 100 and 200, 97 wide; other digits are unused.
    Canvas strip(97, 150);
    const Font& font = Font::Get(kSansBold);
    TextLook look = LookCyan(1.15f);
    TextStyle style;
    style.size = 100;
    const Shape probe = LayoutText(font, "0", style);
    const float zeroH = probe.Hi().y - probe.Lo().y;
    float widest = 0;
    for (char d : {'1', '2', '3'}) {
        const Shape s = LayoutText(font, std::string(1, d), style);
        widest = std::max(widest, s.Hi().x - s.Lo().x);
    }
    // The height limit is 110 px of zero ink; the width limit is the widest of 1, 2 and 3 fitting
    // 97 px less both outlines and 4 px.
    const float k = std::min(110.0f / zeroH, (97 - 2 * look.outlineWidth - 4) / widest);
    style.size = 100 * k;
    const Shape zero = LayoutText(font, "0", style);
    // The same baseline rule as PaintDigitAtlas, for a 150 px atlas.
    const float baseline = (150 - (zero.Hi().y - zero.Lo().y) - look.shadowOffset.y) * 0.5f - zero.Lo().y;
    for (int i = 0; i < 3; ++i) {
        Shape s = LayoutText(font, std::string(1, char('1' + i)), style);
        // 48.5 is half the 97 px cell width.
        s.Translate({48.5f - (s.Lo().x + s.Hi().x) * 0.5f, baseline});
        Canvas cell(97, 150);
        PaintShape(cell, s, look);
        atlas.Draw(cell, i * 100, 0);
    }
    WritePng(path, atlas);
}

// One cell layout serves both TimeNum and CountNum, so the two atlases line up digit for digit.
constexpr Cell kTimeCells[10] = {{0, 100},   {100, 100}, {200, 90}, {310, 90}, {420, 90},
                                 {530, 90},  {640, 90},  {745, 90}, {850, 90}, {950, 100}};

void WriteTimeNum(const std::string& path)
{
    Canvas atlas(1050, 114);
    TextLook look = LookWhite(0.85f);
    PaintDigitAtlas(atlas, kTimeCells, 90, 1.0f, look);
    WritePng(path, atlas);
}

// Warning digits: the same glyphs as TimeNum with a wider outline, so that drawn over the
// normal digits they cover them completely.
void WriteCountNum(const std::string& path)
{
    Canvas atlas(1050, 114);
    TextLook look = LookWhite(0.85f);
    look.fill = Gradient{{0.0f, Hex(0xFFF6A8)}, {0.45f, Hex(0xFFB03A)}, {1.0f, Hex(0xFF3A3A)}};
    look.outline = Hex(0x3A0710);
    // PaintDigitAtlas subtracts twice the outline width from each cell, so the extra 1.5 px keeps
    // these digits the same size as TimeNum's only while the 90 px height limit is the tighter
    // one.
    look.outlineWidth += 1.5f;
    look.bevel = 0.5f;
    look.glow = WithAlpha(Hex(0xFF3A3A), 0.5f), look.glowRadius = 3;
    PaintDigitAtlas(atlas, kTimeCells, 90, 1.0f, look);
    WritePng(path, atlas);
}

// ---- score ----

void WriteQX(const std::string& path)
{
    Canvas c(300, 84);
    TextStyle st;
    st.size = 70, st.tracking = 5;
    // Kept short on the right: the hundreds digit is drawn just past the label's right end.
    const Shape s = FitText(Font::Get(kSansBold), "SCORE", st, {166, 42}, 196, 50);
    PaintShape(c, s, LookWhite(0.75f));
    // The sparkle fills the space left of the label, whose fit box spans x 68 to 264.
    PaintSparkle(c, {44, 40}, 22, kGoldPale);
    WritePng(path, c);
}

// Ten 48 px cells across the 930 px score atlas.
constexpr Cell kScoreCells[10] = {{80, 48},  {167, 48}, {255, 48}, {342, 48}, {430, 48},
                                  {517, 48}, {602, 48}, {690, 48}, {780, 48}, {870, 48}};

void WriteQXNum(const std::string& path)
{
    Canvas atlas(930, 73);
    // xScale 0.9 narrows the glyphs so they fit the 48 px cells at 62 px of ink.
    PaintDigitAtlas(atlas, kScoreCells, 62, 0.9f, LookGold(0.6f));
    WritePng(path, atlas);
}

// A glowing four-pointed star in a ring: drawn additively, so the background stays clear.
void WriteBeamPoint(const std::string& path)
{
    Canvas c(128, 128);
    const Vec2 centre{64, 64};
    c.PaintAll([&](float px, float py) {
        // p is in units of 60 px, so r = 1 lies 60 px from the centre.
        const Vec2 p = (Vec2{px, py} - centre) * (1.0f / 60.0f);
        const float r = Length(p);
        const float ax = std::fabs(p.x), ay = std::fabs(p.y);
        // sqrt|x| + sqrt|y| <= 1 is a four-pointed shape whose thin arms run along the axes out to
        // r = 1.
        const float star = Clamp01(1.0f - (std::sqrt(ax) + std::sqrt(ay)) / 1.0f);
        // The same shape in axes turned 45 degrees (0.7071 ≈ 1/sqrt 2), shorter: along a diagonal
        // it needs sqrt(r) <= 0.75, so it reaches r ≈ 0.56, about 34 px.
        const float diag = Clamp01(1.0f - (std::sqrt(std::fabs(ax - ay) * 0.7071f + 1e-6f) +
                                          std::sqrt((ax + ay) * 0.7071f)) / 0.75f);
        // A thin ring about 43 px out (0.72 of 60) with a Gaussian width near 2.7 px.
        const float ring = std::exp(-std::pow((r - 0.72f) / 0.045f, 2.0f));
        const float halo = std::exp(-r * r * 5.0f) * 0.55f;
        const float core = std::exp(-r * r * 60.0f);
        // The outer fade runs from r 0.9 to 1.05 (63 px), which keeps the 128 px canvas's edges
        // clear.
        const float a = Clamp01(star * 2.2f + diag * 1.5f + ring * 0.9f + halo + core) * Smoothstep(1.05f, 0.9f, r);
        const Rgba col = Mix(kCyan, kWhite, Clamp01(star * 2.5f + core + diag));
        return WithAlpha(col, a);
    });
    WritePng(path, c);
}

// ---- gauges ----

void WriteEnemyTreeGauge(const std::string& path)
{
    // 476 by 36 matches the window cut in EnemyTreeGaugeFrame.
    WritePng(path, MakeBar(476, 36, Hex(0xEFB8FF), Hex(0xA64CF2), Hex(0x4E1796), 0.06f, 28));
}

void WritePlayerHPGauge(const std::string& path)
{
    WritePng(path, MakeBar(476, 36, Hex(0xD4FFBE), Hex(0x4FD86A), Hex(0x1A7A3E), 0.06f, 28));
}

void WriteFollowPlayerHPGauge(const std::string& path)
{
    // Band strength 0 leaves this bar without diagonal bands.
    WritePng(path, MakeBar(476, 36, Hex(0xFFF6CF), Hex(0xFFB443), Hex(0xC4501A), 0.0f, 28));
}

void WritePlayerBeamGauge(const std::string& path)
{
    // 500 by 28 matches the window of PlayerBeamGaugeFrame, with stronger and shorter-period
    // bands.
    WritePng(path, MakeBar(500, 28, Hex(0xE6FFFF), Hex(0x3ED2F2), Hex(0x135FB8), 0.12f, 20));
}

// Frame around a 476 x 36 bar whose lower-left corner lies 238 left of and 18 below the frame's
// centre: the bar fills x 12..488, y 12..48 of this 500 x 60 picture.
void WriteEnemyTreeGaugeFrame(const std::string& path)
{
    Canvas c(500, 60);
    // The outer panel spans x 2 to 498 and y 2 to 58.
    auto outer = [](Vec2 p) { return SdBox(p, {250, 30}, {248, 28}, 13); };
    PaintPanel(c, outer, Hex(0x26335E, 0.95f), Hex(0x0E1630, 0.95f), kSteel, 2.5f);
    // Dark lip around the window.
    c.FillShape(0, 0, 500, 60, [](Vec2 p) { return SdBox(p, {250, 30}, {241, 21}, 5); },
                [](float, float) { return kInkDeep; });
    // Half size 238 by 18 gives the 476 by 36 window at x 12 to 488; the lip's half size of 241 by
    // 21 leaves a 3 px dark border around it.
    CutWindow(c, {250, 30}, {238, 18}, 3);
    // The gem spans x 2 to 9, exactly the gap between the panel's outer edge and the lip.
    PaintGem(c, {5.5f, 30}, 3.5f, kGold);
    PaintGem(c, {494.5f, 30}, 3.5f, kGold);
    WritePng(path, c);
}

// Badge that caps the left end of the HP gauge.
void WritePlayerHP(const std::string& path)
{
    Canvas c(128, 96);
    // Points at x 4 and 124, with flat top and bottom edges at y 6 and 90.
    const std::vector<Vec2> hexagon = {{4, 48}, {30, 6}, {98, 6}, {124, 48}, {98, 90}, {30, 90}};
    auto sd = [&](Vec2 p) { return SdPolygon(p, hexagon); };
    PaintPanel(c, sd, Hex(0x2A3A6A), Hex(0x0E1630), kGold, 4);
    TextStyle st;
    st.size = 70, st.tracking = 2;
    const Shape s = FitText(Font::Get(kSansBold), "HP", st, {64, 47}, 74, 48);
    TextLook look = LookWhite(0.6f);
    look.fill = Gradient{{0.0f, Hex(0xF2FFE8)}, {0.5f, Hex(0xA6F5A0)}, {1.0f, kGreen}};
    PaintShape(c, s, look);
    WritePng(path, c);
}

// Beam gauge housing: the 500 x 28 bar's lower-left corner lies 258 left of and 42 below the
// centre of this 540 x 96 picture, so the bar fills x 12..512, y 62..90.
void WritePlayerBeamGaugeFrame(const std::string& path)
{
    Canvas c(540, 96);
    auto housing = [](Vec2 p) {
        // body spans x 2 to 538 and y 52 to 95, and the label tab spans x 8 to 176 and y 16 to 60;
        // taking the min of the two distances joins them into one outline.
        const float body = SdBox(p, {270, 73.5f}, {268, 21.5f}, 10);
        const float tab = SdBox(p, {92, 38}, {84, 22}, 10);
        return std::min(body, tab);
    };
    PaintPanel(c, housing, Hex(0x26335E, 0.95f), Hex(0x0E1630, 0.95f), kSteel, 2.5f);
    // The lip spans x 9 to 515 and y 59 to 93, 3 px beyond the window on each side.
    c.FillShape(0, 0, 540, 96, [](Vec2 p) { return SdBox(p, {262, 76}, {253, 17}, 5); },
                [](float, float) { return kInkDeep; });
    // Quarter marks above the window.
    for (int i = 1; i < 4; ++i) {
        // x = 137, 262 and 387 mark the quarter points of the 500 px bar that starts at x 12.
        const float x = 12 + 125.0f * float(i);
        c.FillShape(0, 0, 540, 96, [&](Vec2 p) { return SdBox(p, {x, 57}, {1.2f, 2.5f}, 0.5f); },
                    [](float, float) { return kSteel; });
    }
    CutWindow(c, {262, 76}, {250, 14}, 3);
    // The gem spans x 519 to 533, right of the window and inside the body.
    PaintGem(c, {526, 75}, 7, kCyan);
    TextStyle st;
    st.size = 40, st.tracking = 4;
    // The label is fitted inside the tab, whose centre is (92, 38).
    const Shape s = FitText(Font::Get(kSansBold), "BEAM", st, {92, 36}, 140, 28);
    PaintShape(c, s, LookCyan(0.45f));
    WritePng(path, c);
}

} // namespace

// Each entry pairs an output file name with the function that writes that picture.
std::vector<TextureJob> HudTextureJobs()
{
    return {
        {"BlackBack.png", WriteBlackBack},
        {"WhiteBack.png", WriteWhiteBack},
        {"Finish.png", WriteFinish},
        {"GameOver.png", WriteGameOver},
        {"GameOver2.png", WriteGameOver2},
        {"MinusNum.png", WriteMinusNum},
        {"Count.png", WriteCount},
        {"START.png", WriteStart},
        {"TimeNum.png", WriteTimeNum},
        {"CountNum.png", WriteCountNum},
        {"QX.png", WriteQX},
        {"QXNum.png", WriteQXNum},
        {"BeamPoint.png", WriteBeamPoint},
        {"EnemyTreeGauge.png", WriteEnemyTreeGauge},
        {"EnemyTreeGaugeFrame.png", WriteEnemyTreeGaugeFrame},
        {"PlayerHPGauge.png", WritePlayerHPGauge},
        {"FollowPlayerHPGauge.png", WriteFollowPlayerHPGauge},
        {"PlayerHP.png", WritePlayerHP},
        {"PlayerBeamGauge.png", WritePlayerBeamGauge},
        {"PlayerBeamGaugeFrame.png", WritePlayerBeamGaugeFrame},
    };
}

} // namespace assetgen::textures
