// Vector outlines (glyphs from a TrueType font, or polygons) turned into exact signed-distance
// fields, from which text is painted with outlines, shadows, glows and bevels.
#pragma once

#include "Raster.h"

#include <memory>
#include <string>
#include <vector>

namespace assetgen::raster {

// Closed outlines grouped in parts (one part per glyph or polygon). Each part is filled by the
// non-zero rule; parts are united.
struct Shape {
    struct Part {
        std::vector<Vec2> a, b;  // segment ends
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    };
    std::vector<Part> parts;

    void AddContour(const std::vector<Vec2>& closedPoints);  // starts a new part
    void Append(const Shape& other);
    void Translate(Vec2 d);
    void Scale(float sx, float sy);  // about the origin
    bool Empty() const { return parts.empty(); }
    Vec2 Lo() const;  // ink bounds
    Vec2 Hi() const;
    // Moves the shape so that its ink bounds are centred on c.
    void CentreOn(Vec2 c);
};

class Font {
public:
    // fileName inside the DejaVu folder, e.g. "DejaVuSans-Bold.ttf". Fonts are loaded once.
    static const Font& Get(const std::string& fileName);
    ~Font();

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    explicit Font(const std::string& path);
    std::unique_ptr<Impl> impl_;
};

struct TextStyle {
    float size = 100;     // pixel height of ascent - descent
    float xScale = 1;     // horizontal stretch
    float skew = 0;       // italic lean: x += skew * height above the baseline
    float tracking = 0;   // extra pixels between letters
};

// Lays out one line of UTF-8 text with its baseline at y = 0 and the pen starting at x = 0
// (y grows downward, as in the canvas).
Shape LayoutText(const Font& font, const std::string& utf8, const TextStyle& style);

// Lays the text out at the largest size (at most style.size) whose ink fits in maxW x maxH and
// centres the ink on c.
Shape FitText(const Font& font, const std::string& utf8, TextStyle style, Vec2 c, float maxW,
              float maxH);

// Exact signed distance (pixels, negative inside) to the shape at every pixel centre of a
// w x h grid, clamped to +/- maxDist.
Grid DistanceField(const Shape& shape, int w, int h, float maxDist);

// How a piece of text (or any shape) is painted. Layers from the bottom: glow, shadow, outline,
// fill with bevel.
struct TextLook {
    Gradient fill;          // over the ink's height, top to bottom
    Rgba outline{};         // alpha 0 for none
    float outlineWidth = 0;
    Rgba shadow{};          // alpha 0 for none
    Vec2 shadowOffset{0, 0};
    float shadowSoftness = 1;
    Rgba glow{};            // alpha 0 for none; the alpha is the strength at the outline edge
    float glowRadius = 0;
    float bevel = 0;        // strength of the lit/shaded rim inside the fill
    float bevelWidth = 4;
    Rgba innerLine{};       // thin line just inside the outline, alpha 0 for none
    float innerLineWidth = 0;
};

void PaintShape(Canvas& canvas, const Shape& shape, const TextLook& look);

} // namespace assetgen::raster
