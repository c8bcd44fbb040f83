// DirectDraw Surface files: uncompressed 2D textures with mip chains, arrays
// and cube maps, in the formats the device samples. Block-compressed, 1D and
// volume files are refused.
#include "TexIOInternal.h"

namespace
{
    // The four-byte magic plus the fixed 124-byte header; the optional extended header adds 20
    // more bytes, and pixel data starts at whichever of the two ends applies.
    constexpr size_t kHeaderEnd = 4 + 124;
    constexpr size_t kDx10End = kHeaderEnd + 20;

    constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
    constexpr uint32_t DDPF_FOURCC = 0x4;
    constexpr uint32_t DDPF_RGB = 0x40;
    constexpr uint32_t DDPF_LUMINANCE = 0x20000;
    constexpr uint32_t DDSD_DEPTH = 0x800000;
    constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
    constexpr uint32_t DDSCAPS2_ALLFACES = 0xFC00;
    constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

    // Packs four characters little-endian, the first in the lowest byte, so the result compares
    // equal to a 32-bit code read from the file with ReadLE32.
    constexpr uint32_t FourCC(char a, char b, char c, char d)
    {
        return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16)
            | (uint32_t(uint8_t(d)) << 24);
    }

    enum class Fixup
    {
        None,
        OpaqueAlpha,  // 32-bit formats whose fourth byte is padding
    };

    // Fields in the order they are read from the header's pixel-format block: flags, code, bit
    // count, then the red, green, blue and alpha masks.
    struct PixelFormat
    {
        uint32_t flags, fourCC, bits, r, g, b, a;
    };

    // Formats accepted from the extended header; anything else is refused before any metadata is
    // built from it.
    bool IsSupportedDxgi(uint32_t f)
    {
        switch (f)
        {
        case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_R8_UNORM:
        case DXGI_FORMAT_R8G8_UNORM:
        case DXGI_FORMAT_R16G16B16A16_FLOAT:
        case DXGI_FORMAT_R32G32B32A32_FLOAT:
            return true;
        default:
            return false;
        }
    }

    // The legacy pixel formats we can take, by their masks.
    HRESULT LegacyFormat(const PixelFormat& pf, DXGI_FORMAT& fmt, Fixup& fixup)
    {
        // Reset first so every successful return that sets no fixup reports none; failing returns
        // leave fmt untouched.
        fixup = Fixup::None;
        auto masks = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
            return pf.r == r && pf.g == g && pf.b == b && pf.a == a;
        };
        // A code in the pixel format takes precedence over the masks, and only the two numeric
        // codes below are taken.
        if (pf.flags & DDPF_FOURCC)
        {
            switch (pf.fourCC)
            {
            case 113: fmt = DXGI_FORMAT_R16G16B16A16_FLOAT; return S_OK;
            case 116: fmt = DXGI_FORMAT_R32G32B32A32_FLOAT; return S_OK;
            default: return LxTexIO::kNotSupported;  // block-compressed and the rest
            }
        }
        if (pf.flags & DDPF_RGB)
        {
            if (pf.bits == 32)
            {
                if (masks(0xFF, 0xFF00, 0xFF0000, 0xFF000000)) { fmt = DXGI_FORMAT_R8G8B8A8_UNORM; return S_OK; }
                if (masks(0xFF0000, 0xFF00, 0xFF, 0xFF000000)) { fmt = DXGI_FORMAT_B8G8R8A8_UNORM; return S_OK; }
                // The same byte layouts with an empty alpha mask: the fourth byte is padding, and
                // the caller overwrites it with 0xFF after copying.
                if (masks(0xFF, 0xFF00, 0xFF0000, 0)) { fmt = DXGI_FORMAT_R8G8B8A8_UNORM; fixup = Fixup::OpaqueAlpha; return S_OK; }
                if (masks(0xFF0000, 0xFF00, 0xFF, 0)) { fmt = DXGI_FORMAT_B8G8R8A8_UNORM; fixup = Fixup::OpaqueAlpha; return S_OK; }
            }
            else if (pf.bits == 16 && masks(0xFF, 0xFF00, 0, 0)) { fmt = DXGI_FORMAT_R8G8_UNORM; return S_OK; }
            else if (pf.bits == 8 && masks(0xFF, 0, 0, 0)) { fmt = DXGI_FORMAT_R8_UNORM; return S_OK; }
            return LxTexIO::kNotSupported;
        }
        if (pf.flags & DDPF_LUMINANCE)
        {
            // One-byte luminance with no alpha flag loads as a single channel; 16-bit luminance
            // with alpha in the high byte maps to two channels.
            if (pf.bits == 8 && pf.r == 0xFF && (pf.flags & DDPF_ALPHAPIXELS) == 0) { fmt = DXGI_FORMAT_R8_UNORM; return S_OK; }
            if (pf.bits == 16 && masks(0xFF, 0, 0, 0xFF00)) { fmt = DXGI_FORMAT_R8G8_UNORM; return S_OK; }
            return LxTexIO::kNotSupported;
        }
        return LxTexIO::kNotSupported;
    }
}

namespace DirectX
{
    HRESULT LoadFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS, TexMetadata* metadata, ScratchImage& image)
    {
        // Released first so that every failure return leaves the image empty.
        image.Release();
        if (!pSource || size == 0)
            return E_INVALIDARG;
        const uint8_t* p = static_cast<const uint8_t*>(pSource);
        // Requiring at least kHeaderEnd bytes keeps every header read below in bounds, since the
        // last field read starts at byte 112.
        if (size < kHeaderEnd || LxTexIO::ReadLE32(p) != FourCC('D', 'D', 'S', ' '))
            return E_FAIL;
        const uint8_t* h = p + 4;
        // The header size field must read 124 and the pixel-format block size 32; other values
        // fail as not a DDS file.
        if (LxTexIO::ReadLE32(h) != 124 || LxTexIO::ReadLE32(h + 72) != 32)
            return E_FAIL;

        const uint32_t flags = LxTexIO::ReadLE32(h + 4);
        const uint32_t height = LxTexIO::ReadLE32(h + 8);
        const uint32_t width = LxTexIO::ReadLE32(h + 12);
        const uint32_t depth = LxTexIO::ReadLE32(h + 20);
        uint32_t mipCount = LxTexIO::ReadLE32(h + 24);
        PixelFormat pf{LxTexIO::ReadLE32(h + 76), LxTexIO::ReadLE32(h + 80), LxTexIO::ReadLE32(h + 84),
                       LxTexIO::ReadLE32(h + 88), LxTexIO::ReadLE32(h + 92), LxTexIO::ReadLE32(h + 96),
                       LxTexIO::ReadLE32(h + 100)};
        const uint32_t caps2 = LxTexIO::ReadLE32(h + 108);
        // A zero count means no mip chain, so it is treated as a single level.
        if (mipCount == 0)
            mipCount = 1;

        TexMetadata md;
        md.width = width;
        md.height = height;
        md.depth = 1;
        md.mipLevels = mipCount;
        md.dimension = TEX_DIMENSION_TEXTURE2D;
        Fixup fixup = Fixup::None;
        // Pixel data follows the basic header unless the extended header is present, which moves
        // it 20 bytes on.
        size_t offset = kHeaderEnd;

        if ((pf.flags & DDPF_FOURCC) && pf.fourCC == FourCC('D', 'X', '1', '0'))
        {
            if (size < kDx10End)
                return LxTexIO::kEndOfFile;
            const uint8_t* x = p + kHeaderEnd;
            const uint32_t dxgi = LxTexIO::ReadLE32(x);
            const uint32_t dim = LxTexIO::ReadLE32(x + 4);
            const uint32_t misc = LxTexIO::ReadLE32(x + 8);
            const uint32_t arraySize = LxTexIO::ReadLE32(x + 12);
            if (dim != 3)
                return LxTexIO::kNotSupported;  // 1D and volume textures
            if (!IsSupportedDxgi(dxgi))
                return LxTexIO::kNotSupported;
            if (arraySize == 0)
                return LxTexIO::kInvalidData;
            md.format = static_cast<DXGI_FORMAT>(dxgi);
            md.arraySize = arraySize;
            // For a cube the stored array size counts cubes, each of six faces, so it is scaled
            // after checking that the product cannot exceed kMaxArraySize; two cubes become 12
            // items.
            if (misc & TEX_MISC_TEXTURECUBE)
            {
                if (arraySize > LxTexIO::kMaxArraySize / 6)
                    return LxTexIO::kNotSupported;
                md.arraySize = size_t(arraySize) * 6;
                md.miscFlags = TEX_MISC_TEXTURECUBE;
            }
            offset = kDx10End;
        }
        else
        {
            // Legacy files mark volumes either with the caps bit or with the depth flag and a
            // depth above 1; a depth of 1 is accepted as plain 2D.
            if ((caps2 & DDSCAPS2_VOLUME) || ((flags & DDSD_DEPTH) && depth > 1))
                return LxTexIO::kNotSupported;
            HRESULT hr = LegacyFormat(pf, md.format, fixup);
            if (FAILED(hr))
                return hr;
            md.arraySize = 1;
            if (caps2 & DDSCAPS2_CUBEMAP)
            {
                // All six face bits must be set; the faces become six array items in the order
                // stored.
                if ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES)
                    return LxTexIO::kNotSupported;  // partial cube maps
                md.arraySize = 6;
                md.miscFlags = TEX_MISC_TEXTURECUBE;
            }
        }

        // Extents and counts are bounded before any byte total is computed, and the level count
        // may not exceed what CountMips allows for these extents.
        if (width == 0 || height == 0 || width > LxTexIO::kMaxDimension || height > LxTexIO::kMaxDimension
            || md.arraySize > LxTexIO::kMaxArraySize || mipCount > LxTexIO::CountMips(width, height))
            return LxTexIO::kNotSupported;

        uint64_t need = 0;
        // SetBytes yields the packed byte total for all items and levels, and false is treated as
        // unsupported; the total must fit in what follows the headers so the copy below reads only
        // inside the source.
        if (!LxTexIO::SetBytes(md.format, md.width, md.height, md.arraySize, md.mipLevels, need))
            return LxTexIO::kNotSupported;
        if (need > size - offset)
            return LxTexIO::kEndOfFile;

        HRESULT hr = image.Initialize(md);
        if (FAILED(hr))
            return hr;
        // Both sides are tightly packed in the same order: item by item, mip by mip.
        std::memcpy(image.GetPixels(), p + offset, image.GetPixelsSize());
        // Every fourth byte of these 32-bit pixels is padding, and forcing it to 0xFF makes such
        // files load as opaque.
        if (fixup == Fixup::OpaqueAlpha)
        {
            uint8_t* px = image.GetPixels();
            for (size_t i = 3; i < image.GetPixelsSize(); i += 4)
                px[i] = 0xFF;
        }
        // Metadata is taken from the initialized image rather than from md, so callers see what
        // Initialize recorded.
        if (metadata)
            *metadata = image.GetMetadata();
        return S_OK;
    }

    HRESULT LoadFromDDSFile(const wchar_t* szFile, DDS_FLAGS flags, TexMetadata* metadata, ScratchImage& image)
    {
        // Cleared here too, so a failed file read also leaves the image empty, matching the memory
        // loader.
        image.Release();
        std::vector<uint8_t> bytes;
        HRESULT hr = LxTexIO::ReadWholeFile(szFile, bytes);
        if (FAILED(hr))
            return hr;
        return LoadFromDDSMemory(bytes.data(), bytes.size(), flags, metadata, image);
    }
}
