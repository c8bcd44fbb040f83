// The house style of Halcyra's screen art: one palette and a few text looks shared by the HUD,
// the banners, the title and the result screen.
#pragma once

#include "Font.h"
#include "Raster.h"

#include <string>

namespace assetgen::textures {

using namespace assetgen::raster;

inline const char* const kSansBold = "DejaVuSans-Bold.ttf";
inline const char* const kSerifBold = "DejaVuSerif-Bold.ttf";

// Palette.
constexpr Rgba kInk = Hex(0x0E1630);        // outlines, panel fills
constexpr Rgba kInkDeep = Hex(0x080C1E);
constexpr Rgba kShadow = Hex(0x03060F, 0.55f);
constexpr Rgba kWhite = Hex(0xFFFFFF);
constexpr Rgba kCyanPale = Hex(0xCDF5FF);
constexpr Rgba kCyan = Hex(0x45D8F0);
constexpr Rgba kTeal = Hex(0x1690B5);
constexpr Rgba kGoldPale = Hex(0xFFF7D6);
constexpr Rgba kGold = Hex(0xFFC94A);
constexpr Rgba kAmber = Hex(0xEE8522);
constexpr Rgba kRedPale = Hex(0xFFE0D8);
constexpr Rgba kRed = Hex(0xFF4B5E);
constexpr Rgba kCrimson = Hex(0xA3163D);
constexpr Rgba kViolet = Hex(0x9A4DFF);
constexpr Rgba kGreen = Hex(0x56E07C);
constexpr Rgba kSteel = Hex(0x8FA9D8);

// Text looks; `k` scales every width (1 = drawn for a 100 px high line).
inline TextLook LookWhite(float k)
{
    TextLook l;
    l.fill = Gradient{{0.0f, kWhite}, {0.55f, kWhite}, {1.0f, kCyanPale}};
    l.outline = kInk, l.outlineWidth = 6 * k;
    l.shadow = kShadow, l.shadowOffset = {2.5f * k, 4 * k}, l.shadowSoftness = 2 * k;
    l.bevel = 0.35f, l.bevelWidth = 5 * k;
    return l;
}

inline TextLook LookGold(float k)
{
    TextLook l;
    l.fill = Gradient{{0.0f, kGoldPale}, {0.45f, kGold}, {1.0f, kAmber}};
    l.outline = kInk, l.outlineWidth = 6 * k;
    l.shadow = kShadow, l.shadowOffset = {2.5f * k, 4 * k}, l.shadowSoftness = 2 * k;
    l.bevel = 0.55f, l.bevelWidth = 6 * k;
    return l;
}

inline TextLook LookCyan(float k)
{
    TextLook l;
    l.fill = Gradient{{0.0f, kWhite}, {0.35f, kCyanPale}, {0.7f, kCyan}, {1.0f, kTeal}};
    l.outline = kInk, l.outlineWidth = 6 * k;
    l.shadow = kShadow, l.shadowOffset = {2.5f * k, 4 * k}, l.shadowSoftness = 2 * k;
    l.bevel = 0.5f, l.bevelWidth = 6 * k;
    return l;
}

inline TextLook LookRed(float k)
{
    TextLook l;
    l.fill = Gradient{{0.0f, kRedPale}, {0.45f, kRed}, {1.0f, kCrimson}};
    l.outline = Hex(0x1A0612), l.outlineWidth = 6 * k;
    l.shadow = kShadow, l.shadowOffset = {2.5f * k, 4 * k}, l.shadowSoftness = 2 * k;
    l.bevel = 0.5f, l.bevelWidth = 6 * k;
    return l;
}

} // namespace assetgen::textures
