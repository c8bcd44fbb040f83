// Mip chains with a 2x2 box filter, each level from the one above it.
#include "TexIOInternal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // Expands an IEEE 754 half (1 sign, 5 exponent and 10 mantissa bits) to a float by moving each
    // field into its float position and rebiasing the exponent from 15 to 127. Zeros, subnormals,
    // and infinities or NaNs each take their own branch.
    float HalfToFloat(uint16_t h)
    {
        // Moves the half's sign bit from bit 15 to the float's bit 31.
        const uint32_t sign = uint32_t(h & 0x8000) << 16;
        uint32_t exp = (h >> 10) & 0x1F;
        uint32_t man = h & 0x3FF;
        uint32_t bits;
        if (exp == 0)
        {
            if (man == 0)
                bits = sign;
            else
            {
                // Subnormal: normalise.
                exp = 127 - 15 + 1;
                // Shifts the mantissa left until its implicit leading bit (0x400) appears,
                // lowering the exponent once per shift from a start of 113. For example, mantissa
                // 1 needs ten shifts and ends at exponent 103, which is 2^-24, the smallest half.
                while ((man & 0x400) == 0)
                {
                    man <<= 1;
                    --exp;
                }
                // Drops the leading bit, which is now implicit, before packing.
                man &= 0x3FF;
                bits = sign | (exp << 23) | (man << 13);
            }
        }
        else if (exp == 31)
            bits = sign | 0x7F800000 | (man << 13);
        else
            bits = sign | ((exp - 15 + 127) << 23) | (man << 13);
        // Copies the bits rather than casting the pointer, so the reinterpretation stays defined.
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

    // Narrows a float to a half with round-to-nearest, ties to even. NaN stays NaN with the 0x200
    // mantissa bit set, and magnitudes too large become infinity.
    uint16_t FloatToHalf(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
        const uint32_t absBits = bits & 0x7FFFFFFF;
        if (absBits >= 0x7F800000)  // Inf or NaN
            return uint16_t(sign | 0x7C00 | (absBits > 0x7F800000 ? 0x200 : 0));
        if (absBits >= 0x477FF000)  // rounds past the largest half
            return uint16_t(sign | 0x7C00);
        if (absBits < 0x38800000)  // subnormal half or zero
        {
            // Magnitudes below 2^-25 are at most half the smallest subnormal half, so they round
            // to a signed zero.
            if (absBits < 0x33000000)
                return sign;
            // Restores the implicit leading bit so the shift below yields the subnormal mantissa
            // directly. For example, 2^-24 has exponent 103, so the shift is 23 and the result is
            // half 1.
            const uint32_t man = (absBits & 0x7FFFFF) | 0x800000;
            const int shift = 126 - int(absBits >> 23);  // 14..24
            uint32_t half = man >> shift;
            const uint32_t rem = man & ((1u << shift) - 1);
            const uint32_t mid = 1u << (shift - 1);
            // Rounds to nearest even: dropped bits above the midpoint round up, and an exact
            // midpoint rounds up only when the kept value is odd. A carry out of the mantissa
            // lands in the exponent field and gives the smallest normal half.
            if (rem > mid || (rem == mid && (half & 1)))
                ++half;
            return uint16_t(sign | half);
        }
        // Subtracting 0x38000000 takes 112 (127 - 15) off the exponent field in place, and the
        // shift drops the 13 low mantissa bits. For example, 1.0f is 0x3F800000 and becomes
        // 0x3C00.
        uint32_t half = ((absBits - 0x38000000) >> 13);
        const uint32_t rem = absBits & 0x1FFF;
        // Uses the same ties-to-even rounding, with 0x1000 as the midpoint of the 13 dropped bits.
        // The threshold check above keeps any carry from reaching infinity: 0x477FEFFF gives
        // 0x7BFF.
        if (rem > 0x1000 || (rem == 0x1000 && (half & 1)))
            ++half;
        return uint16_t(sign | half);
    }

    // Pixel storage classes that Downsample can average; every other format maps to Unsupported.
    enum class Kind
    {
        Unorm8,
        Half,
        Float,
        Unsupported
    };

    // Only the listed formats are accepted. Any other format, including sRGB and typeless ones,
    // yields Unsupported, and GenerateMipMaps then fails before allocating anything.
    Kind KindOf(DXGI_FORMAT fmt)
    {
        switch (fmt)
        {
        case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_R8_UNORM:
        case DXGI_FORMAT_R8G8_UNORM:
            return Kind::Unorm8;
        case DXGI_FORMAT_R16G16B16A16_FLOAT:
            return Kind::Half;
        case DXGI_FORMAT_R32G32B32A32_FLOAT:
            return Kind::Float;
        default:
            return Kind::Unsupported;
        }
    }

    // dst = box-filtered src; odd edges repeat the last row or column.
    void Downsample(const DirectX::Image& src, const DirectX::Image& dst, Kind kind)
    {
        // Unorm8 formats use one byte per channel, so the channel count comes from the pixel size:
        // 1 for R8, 2 for R8G8, 4 for RGBA and BGRA. Channels are averaged independently, so
        // channel order does not matter. Half and float formats always have four channels.
        const size_t channels = kind == Kind::Unorm8 ? DirectX::BitsPerPixel(src.format) / 8 : 4;
        for (size_t y = 0; y < dst.height; ++y)
        {
            // Each level is the one above halved and rounded down, so the clamp only changes a
            // value when the source extent is 1. For example, a 4x1 source gives 2x1, with y0 and
            // y1 both 0. With a 5-row source, destination rows 0 and 1 read source rows 0 to 3.
            const size_t y0 = std::min(y * 2, src.height - 1);
            const size_t y1 = std::min(y * 2 + 1, src.height - 1);
            const uint8_t* r0 = src.pixels + y0 * src.rowPitch;
            const uint8_t* r1 = src.pixels + y1 * src.rowPitch;
            uint8_t* out = dst.pixels + y * dst.rowPitch;
            for (size_t x = 0; x < dst.width; ++x)
            {
                const size_t x0 = std::min(x * 2, src.width - 1);
                const size_t x1 = std::min(x * 2 + 1, src.width - 1);
                for (size_t c = 0; c < channels; ++c)
                {
                    switch (kind)
                    {
                    case Kind::Unorm8:
                    {
                        const unsigned sum = r0[x0 * channels + c] + r0[x1 * channels + c]
                            + r1[x0 * channels + c] + r1[x1 * channels + c];
                        // Adding 2 before dividing rounds to nearest, with halves going up. For
                        // example, samples 1, 2, 2 and 2 sum to 7 and give 2.
                        out[x * channels + c] = uint8_t((sum + 2) / 4);
                        break;
                    }
                    case Kind::Half:
                    {
                        // Reads channel c of pixel px as a half (8 bytes per pixel, 2 per channel)
                        // and widens it, so the average is computed in float.
                        auto at = [&](const uint8_t* row, size_t px) {
                            uint16_t v;
                            std::memcpy(&v, row + (px * 4 + c) * 2, 2);
                            return HalfToFloat(v);
                        };
                        const float avg = (at(r0, x0) + at(r0, x1) + at(r1, x0) + at(r1, x1)) * 0.25f;
                        // The average is rounded once, when it is narrowed back to half.
                        const uint16_t v = FloatToHalf(avg);
                        std::memcpy(out + (x * 4 + c) * 2, &v, 2);
                        break;
                    }
                    case Kind::Float:
                    {
                        // Same as the half case with 32-bit channels, so 16 bytes per pixel.
                        auto at = [&](const uint8_t* row, size_t px) {
                            float v;
                            std::memcpy(&v, row + (px * 4 + c) * 4, 4);
                            return v;
                        };
                        const float avg = (at(r0, x0) + at(r0, x1) + at(r1, x0) + at(r1, x1)) * 0.25f;
                        std::memcpy(out + (x * 4 + c) * 4, &avg, 4);
                        break;
                    }
                    // GenerateMipMaps rejects Unsupported before calling this, so this case is
                    // never reached from there; it writes nothing.
                    case Kind::Unsupported:
                        break;
                    }
                }
            }
        }
    }
}

namespace DirectX
{
    // Builds a new chain of `levels` levels (0 means down to 1x1) from the top level of each array
    // item. The filter flags are ignored, and any lower levels already in srcImages are never
    // read. srcImages is indexed item-major with mipLevels images per item, as in ComputeIndex, so
    // nimages must cover arraySize * mipLevels.
    HRESULT GenerateMipMaps(const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                            TEX_FILTER_FLAGS, size_t levels, ScratchImage& mipChain)
    {
        if (!srcImages || nimages == 0 || metadata.dimension != TEX_DIMENSION_TEXTURE2D || metadata.mipLevels == 0
            || metadata.arraySize == 0 || nimages < metadata.arraySize * metadata.mipLevels
            || metadata.width == 0 || metadata.height == 0)
            return E_INVALIDARG;
        const Kind kind = KindOf(metadata.format);
        if (kind == Kind::Unsupported)
            return LxTexIO::kNotSupported;
        // For example, 256x128 allows 9 levels; asking for more than fit fails.
        const size_t full = LxTexIO::CountMips(metadata.width, metadata.height);
        if (levels == 0)
            levels = full;
        if (levels > full)
            return E_INVALIDARG;

        // Every item's top level must be what the metadata says it is.
        for (size_t item = 0; item < metadata.arraySize; ++item)
        {
            const Image& top = srcImages[item * metadata.mipLevels];
            // For the supported formats bpp is a multiple of 8, so this equals the destination's
            // packed row size, and the row copy below reads that many bytes from each source row.
            const size_t minPitch = metadata.width * BitsPerPixel(metadata.format) / 8;
            if (top.width != metadata.width || top.height != metadata.height || top.format != metadata.format
                || !top.pixels || top.rowPitch < minPitch)
                return E_INVALIDARG;
        }

        // Only mipLevels differs from the caller's metadata, so array size, flags and format carry
        // over.
        TexMetadata md = metadata;
        md.mipLevels = levels;
        ScratchImage chain;
        HRESULT hr = chain.Initialize(md);
        if (FAILED(hr))
            return hr;

        for (size_t item = 0; item < metadata.arraySize; ++item)
        {
            const Image& top = srcImages[item * metadata.mipLevels];
            const Image* dst0 = chain.GetImage(0, item, 0);
            for (size_t y = 0; y < top.height; ++y)
                std::memcpy(dst0->pixels + y * dst0->rowPitch, top.pixels + y * top.rowPitch, dst0->rowPitch);
            // Each level is filtered from the level just written into the chain, so level 0 must
            // be copied first and levels must be built in increasing order.
            for (size_t mip = 1; mip < levels; ++mip)
                Downsample(*chain.GetImage(mip - 1, item, 0), *chain.GetImage(mip, item, 0), kind);
        }
        // mipChain is replaced only on success; on any failure it keeps its earlier contents.
        mipChain = std::move(chain);
        return S_OK;
    }

    // Wraps one image as a single-item, single-level 2D texture. The trailing bool is ignored, and
    // the image's fields are checked by the overload above.
    HRESULT GenerateMipMaps(const Image& baseImage, TEX_FILTER_FLAGS filter, size_t levels, ScratchImage& mipChain,
                            bool)
    {
        TexMetadata md;
        md.width = baseImage.width;
        md.height = baseImage.height;
        md.depth = 1;
        md.arraySize = 1;
        md.mipLevels = 1;
        md.format = baseImage.format;
        md.dimension = TEX_DIMENSION_TEXTURE2D;
        return GenerateMipMaps(&baseImage, 1, md, filter, levels, mipChain);
    }
}
