/*
 * Finds, for each sprite-sheet cell, the part of a billboard quad whose texels can give non-zero
 * alpha, and cuts the quad down to it. NoteBillboardSheet turns a decoded image into a
 * one-byte-per-texel coverage map and keeps it in a table keyed by file path. BillboardCellSpan
 * later finds that entry, checks that the live texture still has the noted size and format, and
 * returns the span it cached for the cell rectangle or works one out with LiveCellSpan. TrimQuad
 * then interpolates the quad's positions and texture coordinates to that span. The table and the
 * trimming switch are globals shared by every caller.
 */
#include "Effect/BillboardCellBounds.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "LxTexture.h"

using DirectX::SimpleMath::Vector2;
using DirectX::SimpleMath::Vector3;

namespace {

// Read by BillboardCellSpan only; while false, every call returns the whole quad.
bool g_trimming = true;

// A modulo that stays in [0, n) for negative k, as a wrap address mode does: k = -1 with n = 128
// gives 127. n must be positive, which LiveCellSpan checks first.
int WrapIndex(long long k, int n)
{
    long long m = k % n;
    if (m < 0)
        m += n;
    return static_cast<int>(m);
}

// Clamp address mode: with n = 128, k = -3 gives 0 and k = 130 gives 127.
int ClampIndex(long long k, int n)
{
    return k < 0 ? 0 : (k >= n ? n - 1 : static_cast<int>(k));
}

template <class T>
T Lerp(const T& a, const T& b, float f)
{
    // Exact at both ends, so an untrimmed side keeps its corner bit for bit.
    return a * (1.0f - f) + b * f;
}

// The cell a quad shows, in texture coordinates, when its corners are laid out
// as BillboardEffect lays them.
struct CellRect
{
    float left, top, right, bottom;
    bool operator==(const CellRect&) const = default;
};

// Accepts only a quad whose corners 0 and 1 share a top v, 2 and 3 share a bottom v, 0 and 2 share
// a left u, and 1 and 3 share a right u. Any other layout returns false, so the caller draws the
// whole quad.
bool RectOf(const EffectVertex v[4], CellRect& rect)
{
    if (v[0].uv.y != v[1].uv.y || v[2].uv.y != v[3].uv.y || v[0].uv.x != v[2].uv.x || v[1].uv.x != v[3].uv.x)
        return false;
    rect = {v[0].uv.x, v[0].uv.y, v[1].uv.x, v[2].uv.y};
    return true;
}

// What is known of one sheet file: its coverage and the spans of the cells asked for so far.
struct SheetEntry
{
    // Compared with the live texture's format, so coverage noted from a differently encoded file
    // is not reused.
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    AlphaCoverage coverage;
    // Searched linearly with exact float equality on the rectangle.
    std::vector<std::pair<CellRect, QuadSpan>> cells;
};

// A sheet is cut into a dozen cells at most; past this the spans are still
// right, only worked out again each time.
constexpr size_t MaxCellsKept = 256;

std::unordered_map<std::string, SheetEntry> g_sheets;

} // namespace

// out is reset first, so a false result leaves an empty coverage, which LiveCellSpan answers with
// the whole quad.
bool AlphaCoverageFromImage(const DirectX::ScratchImage& image, AlphaCoverage& out)
{
    out = AlphaCoverage{};
    const DirectX::TexMetadata& meta = image.GetMetadata();
    if (meta.dimension != DirectX::TEX_DIMENSION_TEXTURE2D || meta.arraySize != 1 || meta.mipLevels != 1
        || meta.depth != 1 || meta.IsCubemap())
        return false;
    const DirectX::Image* level = image.GetImage(0, 0, 0);
    // The 65536 limit keeps both the int casts and width times height in range.
    if (!level || !level->pixels || level->width == 0 || level->height == 0 || level->width > 65536
        || level->height > 65536)
        return false;

    size_t texelBytes = 0;
    switch (level->format) {
    case DXGI_FORMAT_R8G8B8A8_UNORM: case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8A8_UNORM: case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
        texelBytes = 4;
        break;
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
        texelBytes = 8;
        break;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        texelBytes = 16;
        break;
    default:
        return false;
    }
    // Makes sure a row of texels never reads past its own pitch.
    if (level->rowPitch < level->width * texelBytes)
        return false;

    out.width = static_cast<int>(level->width);
    out.height = static_cast<int>(level->height);
    // Rows here are packed at width bytes, not at the image's row pitch.
    out.covered.assign(level->width * level->height, 0);
    for (size_t y = 0; y < level->height; ++y) {
        const uint8_t* row = level->pixels + y * level->rowPitch;
        uint8_t* flags = out.covered.data() + y * level->width;
        for (size_t x = 0; x < level->width; ++x) {
            const uint8_t* texel = row + x * texelBytes;
            bool covered = true;
            // Both four-byte orders keep alpha in the last byte.
            if (texelBytes == 4) {
                covered = texel[3] != 0;
            } else if (texelBytes == 8) {
                uint16_t a;
                std::memcpy(&a, texel + 6, sizeof(a));
                covered = (a & 0x7FFF) != 0;  // either zero; a negative or NaN alpha counts as covered
            } else {
                float a;
                std::memcpy(&a, texel + 12, sizeof(a));
                covered = !(a == 0.0f);
            }
            flags[x] = covered ? 1 : 0;
        }
    }
    return true;
}

QuadSpan LiveCellSpan(const AlphaCoverage& coverage, float x0, float y0, float x1, float y1, float margin)
{
    const QuadSpan whole;
    const int w = coverage.width;
    const int h = coverage.height;
    // A coverage of the wrong size, such as the empty one from a failed decode, gives no trimming.
    if (w <= 0 || h <= 0 || coverage.covered.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return whole;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1) || !(x1 > x0)
        || !(y1 > y0) || !(margin >= 0.0f))
        return whole;

    // The texels any sample inside the cell reads, with a little room for the
    // sampler's rounding of the coordinate.
    constexpr double slack = 1.0 / 64.0;
    // Worked example for a cell spanning texels 128 to 256: kx0 = floor(127.484) = 127 and kx1 =
    // floor(255.516) + 1 = 256. The scan therefore includes one texel of each neighbour, since a
    // sample at x = 128 reads texels 127 and 128.
    const long long kx0 = static_cast<long long>(std::floor(double(x0) - 0.5 - slack));
    const long long kx1 = static_cast<long long>(std::floor(double(x1) - 0.5 + slack)) + 1;
    const long long ky0 = static_cast<long long>(std::floor(double(y0) - 0.5 - slack));
    const long long ky1 = static_cast<long long>(std::floor(double(y1) - 0.5 + slack)) + 1;
    // Cells are a few hundred texels a side; a larger one is not worth the scan.
    if (kx1 - kx0 > 4096 || ky1 - ky0 > 4096)
        return whole;

    bool any = false;
    long long minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Each index is tested under both wrap and clamp addressing, because the sampler's mode is not
    // known here. The box keeps the unwrapped indices, so it stays in the cell's own texel space.
    for (long long ky = ky0; ky <= ky1; ++ky) {
        const uint8_t* wrapRow = coverage.covered.data() + static_cast<size_t>(WrapIndex(ky, h)) * w;
        const uint8_t* clampRow = coverage.covered.data() + static_cast<size_t>(ClampIndex(ky, h)) * w;
        for (long long kx = kx0; kx <= kx1; ++kx) {
            if (!wrapRow[WrapIndex(kx, w)] && !clampRow[ClampIndex(kx, w)])
                continue;
            if (!any) {
                any = true;
                minX = maxX = kx;
                minY = maxY = ky;
            } else {
                minX = kx < minX ? kx : minX;
                maxX = kx > maxX ? kx : maxX;
                minY = ky < minY ? ky : minY;
                maxY = ky > maxY ? ky : maxY;
            }
        }
    }
    if (!any) {
        QuadSpan none;
        none.empty = true;
        return none;
    }

    // Texel k covers [k, k + 1]; a sample reaches it from half a texel
    // further out, the margin keeps well clear of that.
    auto fraction = [](double at, double from, double to) {
        if (at <= from)
            return 0.0f;
        if (at >= to)
            return 1.0f;
        return static_cast<float>((at - from) / (to - from));
    };
    QuadSpan span;
    span.s0 = fraction(double(minX) - margin, x0, x1);
    span.s1 = fraction(double(maxX) + 1.0 + margin, x0, x1);
    span.t0 = fraction(double(minY) - margin, y0, y1);
    span.t1 = fraction(double(maxY) + 1.0 + margin, y0, y1);
    return span;
}

void TrimQuad(const EffectVertex in[4], const QuadSpan& span, EffectVertex out[4])
{
    if (span.empty) {
        // Every corner takes corner 0's position and coordinates, keeping its own colour, so the
        // quad has no area and rasterises nothing.
        for (int i = 0; i < 4; ++i) {
            out[i] = in[0];
            out[i].color = in[i].color;
        }
        return;
    }
    const float s[2] = {span.s0, span.s1};
    const float t[2] = {span.t0, span.t1};
    // i & 1 picks the left or right column and i >> 1 the top or bottom row, matching the corner
    // order 0 TL, 1 TR, 2 BL, 3 BR.
    for (int i = 0; i < 4; ++i) {
        const float sf = s[i & 1];
        const float tf = t[i >> 1];
        const Vector3 top = Lerp(in[0].pos, in[1].pos, sf);
        const Vector3 bottom = Lerp(in[2].pos, in[3].pos, sf);
        const Vector2 topUv = Lerp(in[0].uv, in[1].uv, sf);
        const Vector2 bottomUv = Lerp(in[2].uv, in[3].uv, sf);
        out[i].pos = Lerp(top, bottom, tf);
        out[i].uv = Lerp(topUv, bottomUv, tf);
        out[i].color = in[i].color;
    }
}

void NoteBillboardSheet(const std::string& path, const DirectX::ScratchImage& image)
{
    SheetEntry entry;
    // A failed decode drops any older entry for the path, so stale coverage is never matched. A
    // successful note replaces the entry, along with its cached cells.
    if (!AlphaCoverageFromImage(image, entry.coverage)) {
        g_sheets.erase(path);
        return;
    }
    entry.format = image.GetMetadata().format;
    g_sheets[path] = std::move(entry);
}

QuadSpan BillboardCellSpan(const LxTexture* texture, const EffectVertex vertices[4])
{
    const QuadSpan whole;
    if (!g_trimming || !texture || texture->FilePath.empty() || !texture->SRV)
        return whole;
    // Lower levels spread alpha beyond the level-0 bounds.
    if (texture->Desc.MipLevels != 1 || texture->Desc.ArraySize != 1 || texture->Desc.Width == 0
        || texture->Desc.Height == 0)
        return whole;
    CellRect rect;
    if (!RectOf(vertices, rect))
        return whole;

    const auto found = g_sheets.find(texture->FilePath);
    if (found == g_sheets.end())
        return whole;
    SheetEntry& entry = found->second;
    // Guards against a path now loaded at another size or format than the one noted.
    if (entry.coverage.width != static_cast<int>(texture->Desc.Width)
        || entry.coverage.height != static_cast<int>(texture->Desc.Height) || entry.format != texture->Desc.Format)
        return whole;

    // A cached span is returned as stored, empty spans included.
    for (const auto& cell : entry.cells)
        if (cell.first == rect)
            return cell.second;
    const float w = static_cast<float>(entry.coverage.width);
    const float h = static_cast<float>(entry.coverage.height);
    // Converts the uv rectangle to texel units and uses the default margin.
    const QuadSpan span = LiveCellSpan(entry.coverage, rect.left * w, rect.top * h, rect.right * w, rect.bottom * h);
    if (entry.cells.size() < MaxCellsKept)
        entry.cells.emplace_back(rect, span);
    return span;
}

void SetBillboardTrimming(bool on)
{
    g_trimming = on;
}

bool BillboardTrimming()
{
    return g_trimming;
}
