// The part of a sprite-sheet cell that can show anything. The effect shader
// discards every fragment whose sampled alpha is zero, and most cells are
// largely transparent (a cloud cell is about two thirds empty), so a billboard
// hands the rasteriser only the quad over the live part of its cell, with the
// same texture coordinates at every pixel it still covers.
#pragma once

#include <DirectXTex.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Shader/EffectShader/LxEffectShader.h"

class LxTexture;

// One flag per texel, row by row: alpha above zero (or unknown, which counts as above).
struct AlphaCoverage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> covered;
};

// From the single level-0 image of a decoded file. False for an array, a mip
// chain or a format whose alpha is not read here.
bool AlphaCoverageFromImage(const DirectX::ScratchImage& image, AlphaCoverage& out);

// A sub-rectangle of a quad as fractions along its two edges: s from the
// left column of corners to the right one, t from the top row to the bottom.
struct QuadSpan
{
    float s0 = 0.0f;
    float s1 = 1.0f;
    float t0 = 0.0f;
    float t1 = 1.0f;
    bool empty = false;  // no sample in the cell can have alpha
};

// The live part of the cell [x0, x1] x [y0, y1] (texel units: u times the
// width). A bilinear sample at x reads texels floor(x - 0.5) and the next,
// wrapped or clamped at the image's edges (both are counted), so alpha can
// only come from texels in the box of the covered ones read; that box is
// widened by `margin` texels and clamped to the cell.
QuadSpan LiveCellSpan(const AlphaCoverage& coverage, float x0, float y0, float x1, float y1, float margin = 2.0f);

// The quad of `in` (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right,
// as BillboardEffect lays it out) cut to `span`: positions and texture
// coordinates move together, so each remaining point keeps its coordinates.
// An empty span gives a quad of no area.
void TrimQuad(const EffectVertex in[4], const QuadSpan& span, EffectVertex out[4]);

// Keeps the coverage of a sheet from the image its texture is loaded from (an
// LxTextureDecoded for TextureCache::GetTexture), so that no frame reads the
// file again; a later note of the same path replaces it.
void NoteBillboardSheet(const std::string& path, const DirectX::ScratchImage& image);

// The live span of the cell a billboard's vertices show, from the coverage
// noted for the texture's file; each cell's span is kept for the run. The
// whole quad (no trimming) when the texture has other than one level and one
// slice, its file was loaded without a note or no longer matches it, or the
// quad is not laid out as BillboardEffect lays it.
QuadSpan BillboardCellSpan(const LxTexture* texture, const EffectVertex vertices[4]);

// For tests comparing pictures: off makes every billboard draw its whole quad.
void SetBillboardTrimming(bool on);
bool BillboardTrimming();
