// Every texture through the game's texture cache, then its size, opacity and
// cell layout as the sprites and billboards cut and place it.
#include "DataFiles.h"
#include "DataTestSupport.h"

#include "LxTexture.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <cstring>

namespace datatest {
namespace {

// Loaded once per process through the cache, as the game does.
const Image& Texels(const std::string& path)
{
    static std::map<std::string, Image> images;
    auto found = images.find(path);
    if (found != images.end())
        return found->second;
    Image image;
    if (ReadyDevice())
        image = ReadTexels(*TextureCache::GetInstance().GetTexture(path));
    return images.emplace(path, std::move(image)).first->second;
}

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

TEST(TextureData, EveryTextureLoadsThroughTheCacheAtTheSizeItsSpriteNeeds)
{
    ASSERT_TRUE(ReadyDevice());
    for (const TextureFile& file : kTextures) {
        SCOPED_TRACE(file.path);
        LxTexture* texture = TextureCache::GetInstance().GetTexture(file.path);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->SRV, nullptr) << "did not load";
        EXPECT_EQ(texture->FilePath, file.path);
        EXPECT_TRUE(file.width.Holds(float(texture->Desc.Width))) << "width " << texture->Desc.Width;
        EXPECT_TRUE(file.height.Holds(float(texture->Desc.Height))) << "height " << texture->Desc.Height;

        const Image& image = Texels(file.path);
        ASSERT_EQ(image.width, int(texture->Desc.Width));
        EXPECT_GT(image.CountVisible(0, 0, image.width, image.height), 0) << "nothing to see";
        if (file.opaque) {
            int seeThrough = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    seeThrough += image.Alpha(x, y) != 255 ? 1 : 0;
            EXPECT_EQ(seeThrough, 0) << "texels that are not opaque";
        }
    }
}

// BMPs must read as opaque whatever the reader: 24-bit and uncompressed.
TEST(TextureData, BitmapsAre24BitUncompressedAndListedOpaque)
{
    for (const TextureFile& file : kTextures) {
        if (!EndsWith(file.path, ".bmp"))
            continue;
        SCOPED_TRACE(file.path);
        EXPECT_TRUE(file.opaque);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(file.path, bytes));
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(bytes[28] | (bytes[29] << 8), 24) << "bits per pixel";
        EXPECT_EQ(bytes[30] | (bytes[31] << 8) | (bytes[32] << 16) | (bytes[33] << 24), 0) << "compression";
    }
}

TEST(TextureData, FadesAreFlatInTheirColour)
{
    struct Case {
        const char* path;
        int lo, hi;  // every RGB channel within
    };
    const Case cases[] = {{"Data/Texture/BlackBack.png", 0, 8}, {"Data/Texture/WhiteBack.png", 247, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Image& image = Texels(c.path);
        ASSERT_GT(image.width, 0);
        int off = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int k = 0; k < 3; ++k)
                    off += (image.At(x, y)[k] < c.lo || image.At(x, y)[k] > c.hi) ? 1 : 0;
        EXPECT_EQ(off, 0);
    }
}

Rect Footprint(const Placement& p)
{
    const Image& image = Texels(p.path);
    const float w = float(p.cropWidth ? p.cropWidth : image.width) * p.scaleX;
    const float h = float(image.height) * p.scaleY;
    const float left = p.x - p.px * w, bottom = p.y - p.py * h;
    return {left, bottom, left + w, bottom + h};
}

TEST(TextureData, SpritesStayInsideTheAreaTheyAreDrawnIn)
{
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(std::string(p.path) + " at y " + std::to_string(p.y));
        ASSERT_GT(Texels(p.path).width, 0);
        const Rect quad = Footprint(p);
        std::vector<Rect> areas = {p.inside};
        if (p.onTopOf) {
            const Placement* under = nullptr;
            for (const Placement& q : kPlacements)
                if (std::string(q.path) == p.onTopOf)
                    under = &q;
            ASSERT_NE(under, nullptr) << p.onTopOf << " has no placement";
            areas.push_back(Footprint(*under));
        }
        const float tolerance = 0.5f;
        for (const Rect& area : areas) {
            EXPECT_GE(quad.left, area.left - tolerance);
            EXPECT_LE(quad.right, area.right + tolerance);
            EXPECT_GE(quad.bottom, area.bottom - tolerance);
            EXPECT_LE(quad.top, area.top + tolerance);
        }
    }
}

// The marker (drawn at 0.5) frames a rank picture (drawn at 0.4).
TEST(TextureData, RankMarkerIsLargerThanEveryRankPicture)
{
    const Image& marker = Texels("Data/Texture/ResultFrame.png");
    ASSERT_GT(marker.width, 0);
    for (const char* rank : {"Data/Texture/Rank1.png", "Data/Texture/Rank2.png", "Data/Texture/Rank3.png",
                             "Data/Texture/Rank4.png"}) {
        SCOPED_TRACE(rank);
        const Image& picture = Texels(rank);
        ASSERT_GT(picture.width, 0);
        EXPECT_GT(marker.width * 0.5f, picture.width * 0.4f);
        EXPECT_GT(marker.height * 0.5f, picture.height * 0.4f);
    }
}

// The names are drawn at 0.4 centred at x -160 over the list (300 wide, also
// centred at -160), whose number medals end 41 px into it: a name must start
// clear of them, not touch them.
TEST(TextureData, RankNamesKeepClearOfTheListsMedals)
{
    constexpr float medalRight = -160.0f - 150.0f + 41.0f;
    for (const char* rank : {"Data/Texture/Rank1.png", "Data/Texture/Rank2.png", "Data/Texture/Rank3.png",
                             "Data/Texture/Rank4.png"}) {
        SCOPED_TRACE(rank);
        const Image& picture = Texels(rank);
        ASSERT_GT(picture.width, 0);
        int left = picture.width;
        for (int x = 0; x < picture.width && left == picture.width; ++x)
            if (picture.CountVisible(x, 0, x + 1, picture.height) > 0)
                left = x;
        ASSERT_LT(left, picture.width) << "nothing to see";
        const float screenLeft = -160.0f + (float(left) - picture.width * 0.5f) * 0.4f;
        EXPECT_GE(screenLeft, medalRight + 8.0f);
    }
}

int MaxAlpha(const Image& image, int x0, int y0, int x1, int y1)
{
    int a = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            a = std::max(a, int(image.Alpha(x, y)));
    return a;
}

TEST(TextureData, DigitCellsHoldOneWholeGlyphEach)
{
    for (const Atlas& atlas : kAtlases) {
        SCOPED_TRACE(atlas.path);
        const Image& image = Texels(atlas.path);
        ASSERT_GT(image.width, 0);
        std::set<std::vector<bool>> shapes;
        for (size_t i = 0; i < atlas.cells.size(); ++i) {
            const Cell& cell = atlas.cells[i];
            SCOPED_TRACE("cell " + std::to_string(i));
            const int right = cell.left + cell.width;
            ASSERT_LE(right + atlas.extraWidth, image.width);
            const int ink = image.CountVisible(cell.left, 0, right, image.height);
            EXPECT_GE(ink, cell.width * image.height / 50) << "no glyph";
            // Solid ink in an edge column is a glyph cut by the crop (a soft
            // shadow fading out there is not).
            EXPECT_LT(MaxAlpha(image, cell.left, 0, cell.left + 1, image.height), 192) << "cut on the left";
            EXPECT_LT(MaxAlpha(image, right - 1, 0, right, image.height), 192) << "cut on the right";
            EXPECT_EQ(image.CountVisible(right, 0, right + atlas.extraWidth, image.height), 0)
                << "ink in the wider crop";
            std::vector<bool> shape;
            for (int y = 0; y < image.height; ++y)
                for (int x = cell.left; x < right; ++x)
                    shape.push_back(image.Visible(x, y));
            EXPECT_TRUE(shapes.insert(shape).second) << "same picture as an earlier cell";
        }
    }
}

// In the last five seconds the warning digits are drawn over the normal ones.
TEST(TextureData, WarningDigitsCoverTheNormalOnes)
{
    const Image& normal = Texels("Data/Texture/TimeNum.png");
    const Image& warning = Texels("Data/Texture/CountNum.png");
    ASSERT_GT(normal.width, 0);
    ASSERT_EQ(warning.height, normal.height);
    int uncovered = 0;
    for (const Cell& cell : kTimeCells)
        for (int y = 0; y < normal.height; ++y)
            for (int x = cell.left; x < cell.left + cell.width; ++x)
                uncovered += (normal.Visible(x, y) && !warning.Visible(x, y)) ? 1 : 0;
    EXPECT_EQ(uncovered, 0);
}

// Texels of `image` in the rectangle, as the fraction that is see-through.
float ClearFraction(const Image& image, int x0, int y0, int x1, int y1)
{
    const int area = std::max(0, x1 - x0) * std::max(0, y1 - y0);
    return area > 0 ? 1.0f - float(image.CountVisible(x0, y0, x1, y1)) / float(area) : 0.0f;
}

TEST(TextureData, GaugeBarsFillTheWindowsOfTheirFrames)
{
    for (const GaugeFit& gauge : kGauges) {
        SCOPED_TRACE(gauge.bar);
        const Image& bar = Texels(gauge.bar);
        const Image& frame = Texels(gauge.frame);
        ASSERT_GT(bar.width, 0);
        ASSERT_GT(frame.width, 0);
        // The bar's rectangle in frame texels (rows counted from the top).
        const float left = frame.width / 2.0f + gauge.offsetX;
        const float bottom = frame.height / 2.0f - gauge.offsetY;
        const float right = left + bar.width, top = bottom - bar.height;
        EXPECT_GE(left, -0.5f);
        EXPECT_LE(right, frame.width + 0.5f);
        EXPECT_GE(top, -0.5f);
        EXPECT_LE(bottom, frame.height + 0.5f);
        // The frame is drawn over the bar: its window must let the bar show.
        const int x0 = int(std::ceil(left)) + 1, x1 = int(std::floor(right)) - 1;
        const int y0 = int(std::ceil(top)) + 1, y1 = int(std::floor(bottom)) - 1;
        EXPECT_GE(ClearFraction(frame, x0, y0, x1, y1), 0.98f) << "the frame hides the bar";
        // Cropped from the right, the bar must show in every column it is cut at.
        int emptyColumns = 0;
        for (int x = 0; x < bar.width; ++x)
            emptyColumns += bar.CountVisible(x, 0, x + 1, bar.height) == 0 ? 1 : 0;
        EXPECT_EQ(emptyColumns, 0);
    }
}

// The trailing bar shows the last loss beside the HP bar: it must look different.
TEST(TextureData, TrailingHpBarHasItsOwnColour)
{
    auto mean = [](const Image& image) {
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.Visible(x, y)) {
                    for (int k = 0; k < 3; ++k)
                        sum[k] += image.At(x, y)[k] / 255.0;
                    ++n;
                }
        return std::array<double, 3>{sum[0] / std::max(n, 1), sum[1] / std::max(n, 1), sum[2] / std::max(n, 1)};
    };
    const auto hp = mean(Texels("Data/Texture/PlayerHPGauge.png"));
    const auto trail = mean(Texels("Data/Texture/FollowPlayerHPGauge.png"));
    const double distance = std::sqrt((hp[0] - trail[0]) * (hp[0] - trail[0]) + (hp[1] - trail[1]) * (hp[1] - trail[1])
                                      + (hp[2] - trail[2]) * (hp[2] - trail[2]));
    EXPECT_GT(distance, 0.2);
}

// The result background, drawn x2, is see-through only over the score gauge
// (x2.5, x1.7 at (180, -90)), which its cover (same scale, starting at y -73)
// hides until the count begins.
TEST(TextureData, ResultBackgroundShowsTheGaugeThroughItsWindowOnly)
{
    const Image& back = Texels("Data/Texture/ResultBack.png");
    const Image& gauge = Texels("Data/Texture/QXGauge.png");
    const Image& cover = Texels("Data/Texture/QXGaugeBack.bmp");
    ASSERT_EQ(back.width, 640);
    ASSERT_GT(gauge.width, 0);
    ASSERT_GT(cover.width, 0);
    const float gx = 180, gy = -90, sx = 2.5f, sy = 1.7f, coverStartY = -73;

    // Screen position of the centre of a background texel.
    auto screenX = [](int x) { return (x + 0.5f) * 2.0f - 640.0f; };
    auto screenY = [](int y) { return 360.0f - (y + 0.5f) * 2.0f; };

    EXPECT_FALSE(back.Visible(int((gx + 640) / 2), int((360 - gy) / 2))) << "the gauge's centre is covered";
    int clear = 0, outsideGauge = 0, gaugeMissing = 0, notCovered = 0;
    for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x) {
            if (back.Visible(x, y))
                continue;
            ++clear;
            const float u = (screenX(x) - gx) / sx + gauge.width / 2.0f;
            const float v = (gy - screenY(y)) / sy + gauge.height / 2.0f;
            if (u < 0 || v < 0 || u >= gauge.width || v >= gauge.height) {
                ++outsideGauge;
                continue;
            }
            gaugeMissing += gauge.Visible(int(u), int(v)) ? 0 : 1;
            const float cu = (screenX(x) - gx) / sx + cover.width / 2.0f;
            const float cv = (coverStartY - screenY(y)) / sy + cover.height / 2.0f;
            notCovered += (cu < 0 || cv < 0 || cu >= cover.width || cv >= cover.height) ? 1 : 0;
        }
    EXPECT_GT(clear, 0);
    EXPECT_EQ(outsideGauge, 0) << "see-through texels beside the gauge";
    EXPECT_EQ(gaugeMissing, 0) << "window texels over holes in the gauge";
    EXPECT_EQ(notCovered, 0) << "window texels the cover does not hide at the start";
}

// Count of visible texels in the one-texel ring along a rectangle's edges;
// for additive sprites a black texel is as invisible as a clear one.
int RingInk(const Image& image, int x0, int y0, int x1, int y1, bool additive)
{
    auto shows = [&](int x, int y) {
        const uint8_t* t = image.At(x, y);
        return image.Visible(x, y) && !(additive && std::max({t[0], t[1], t[2]}) <= 10);
    };
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += (shows(x, y0) ? 1 : 0) + (shows(x, y1 - 1) ? 1 : 0);
    for (int y = y0 + 1; y < y1 - 1; ++y)
        n += (shows(x0, y) ? 1 : 0) + (shows(x1 - 1, y) ? 1 : 0);
    return n;
}

// Cell i of a sheet sits at column i % (W / w), row i / (W / w); cell 1 is the
// one right of cell 0 and shows for the whole life of all but type 15.
TEST(TextureData, EffectSheetsHoldEveryCellTheBillboardsShow)
{
    for (const Billboard& b : kBillboards) {
        SCOPED_TRACE("type " + std::to_string(b.type) + " " + b.path);
        const Image& image = Texels(b.path);
        ASSERT_GT(image.width, 0);
        const int columns = image.width / b.cellWidth;
        const int rows = image.height / b.cellHeight;
        ASSERT_GE(columns, 2);
        ASSERT_GE(columns * rows, b.cells);
        for (int i = 0; i < b.cells; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            const int x0 = (i % columns) * b.cellWidth, y0 = (i / columns) * b.cellHeight;
            const int x1 = x0 + b.cellWidth, y1 = y0 + b.cellHeight;
            const int area = b.cellWidth * b.cellHeight;
            EXPECT_GE(image.CountVisible(x0, y0, x1, y1), area / (i == 1 ? 20 : 100)) << "too little to see";
            // A visible edge would show the quad's square outline.
            EXPECT_EQ(RingInk(image, x0, y0, x1, y1, b.additive), 0);
        }
    }
}

TEST(TextureData, AdditiveMarkerHasNoVisibleEdge)
{
    const Image& image = Texels("Data/Texture/BeamPoint.png");
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(RingInk(image, 0, 0, image.width, image.height, true), 0);
    EXPECT_GT(image.CountVisible(0, 0, image.width, image.height), image.width * image.height / 20);
}

} // namespace
} // namespace datatest
