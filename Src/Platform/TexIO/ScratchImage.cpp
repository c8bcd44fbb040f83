// ScratchImage, metadata and the helpers every reader shares.
#include "TexIOInternal.h"

#include <Win32/LxMemory.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>
#include <new>
#include <utility>

namespace DirectX
{
    // Returns bits per pixel for the listed formats and 0 for any other; Initialize and SetBytes
    // treat 0 as unsupported. Block-compressed entries give the per-pixel average of a 4x4 block
    // (64 or 128 bits), although Initialize refuses compressed formats.
    size_t BitsPerPixel(DXGI_FORMAT fmt) noexcept
    {
        switch (fmt)
        {
        case DXGI_FORMAT_R32G32B32A32_TYPELESS:
        case DXGI_FORMAT_R32G32B32A32_FLOAT:
        case DXGI_FORMAT_R32G32B32A32_UINT:
        case DXGI_FORMAT_R32G32B32A32_SINT:
            return 128;
        case DXGI_FORMAT_R32G32B32_TYPELESS:
        case DXGI_FORMAT_R32G32B32_FLOAT:
        case DXGI_FORMAT_R32G32B32_UINT:
        case DXGI_FORMAT_R32G32B32_SINT:
            return 96;
        case DXGI_FORMAT_R16G16B16A16_TYPELESS:
        case DXGI_FORMAT_R16G16B16A16_FLOAT:
        case DXGI_FORMAT_R16G16B16A16_UNORM:
        case DXGI_FORMAT_R16G16B16A16_UINT:
        case DXGI_FORMAT_R16G16B16A16_SNORM:
        case DXGI_FORMAT_R16G16B16A16_SINT:
        case DXGI_FORMAT_R32G32_TYPELESS:
        case DXGI_FORMAT_R32G32_FLOAT:
        case DXGI_FORMAT_R32G32_UINT:
        case DXGI_FORMAT_R32G32_SINT:
            return 64;
        case DXGI_FORMAT_R10G10B10A2_UNORM:
        case DXGI_FORMAT_R11G11B10_FLOAT:
        case DXGI_FORMAT_R8G8B8A8_TYPELESS:
        case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
        case DXGI_FORMAT_R8G8B8A8_UINT:
        case DXGI_FORMAT_R8G8B8A8_SNORM:
        case DXGI_FORMAT_R8G8B8A8_SINT:
        case DXGI_FORMAT_R16G16_FLOAT:
        case DXGI_FORMAT_R16G16_UNORM:
        case DXGI_FORMAT_R32_TYPELESS:
        case DXGI_FORMAT_D32_FLOAT:
        case DXGI_FORMAT_R32_FLOAT:
        case DXGI_FORMAT_R32_UINT:
        case DXGI_FORMAT_R24G8_TYPELESS:
        case DXGI_FORMAT_D24_UNORM_S8_UINT:
        case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_B8G8R8X8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
            return 32;
        case DXGI_FORMAT_R8G8_UNORM:
        case DXGI_FORMAT_R16_FLOAT:
        case DXGI_FORMAT_R16_UNORM:
        case DXGI_FORMAT_R16_TYPELESS:
        case DXGI_FORMAT_D16_UNORM:
        case DXGI_FORMAT_B5G6R5_UNORM:
        case DXGI_FORMAT_B5G5R5A1_UNORM:
            return 16;
        case DXGI_FORMAT_R8_UNORM:
        case DXGI_FORMAT_R8_UINT:
        case DXGI_FORMAT_A8_UNORM:
        case DXGI_FORMAT_BC2_UNORM:
        case DXGI_FORMAT_BC3_UNORM:
        case DXGI_FORMAT_BC5_UNORM:
        case DXGI_FORMAT_BC6H_UF16:
        case DXGI_FORMAT_BC7_UNORM:
            return 8;
        case DXGI_FORMAT_BC1_UNORM:
        case DXGI_FORMAT_BC4_UNORM:
            return 4;
        default:
            return 0;
        }
    }

    // Relies on DXGI_FORMAT numbering, in which the BC1 to BC5 values form one consecutive run and
    // the BC6H to BC7 values form another.
    bool IsCompressed(DXGI_FORMAT fmt) noexcept
    {
        return (fmt >= DXGI_FORMAT_BC1_TYPELESS && fmt <= DXGI_FORMAT_BC5_SNORM)
            || (fmt >= DXGI_FORMAT_BC6H_TYPELESS && fmt <= DXGI_FORMAT_BC7_UNORM_SRGB);
    }

    // Images are stored item-major, so item 2, mip 1 of a three-level texture is index 7.
    // size_t(-1) marks an invalid request so that GetImage's bound check rejects it. Only slice 0
    // of 1D or 2D textures can be addressed.
    size_t TexMetadata::ComputeIndex(size_t mip, size_t item, size_t slice) const noexcept
    {
        if (mip >= mipLevels || (dimension != TEX_DIMENSION_TEXTURE2D && dimension != TEX_DIMENSION_TEXTURE1D))
            return size_t(-1);
        if (item >= arraySize || slice > 0)
            return size_t(-1);
        return item * mipLevels + mip;
    }

    // Takes the other object's buffers and leaves it empty, so releasing the other object
    // afterwards frees nothing this one now owns.
    ScratchImage::ScratchImage(ScratchImage&& other) noexcept
        : m_nimages(other.m_nimages), m_size(other.m_size), m_metadata(other.m_metadata),
          m_image(other.m_image), m_memory(other.m_memory)
    {
        other.m_nimages = 0;
        other.m_size = 0;
        other.m_metadata = TexMetadata{};
        other.m_image = nullptr;
        other.m_memory = nullptr;
    }

    ScratchImage& ScratchImage::operator=(ScratchImage&& other) noexcept
    {
        if (this != &other)
        {
            // Frees this object's buffers first, so the swaps hand the moved-from object only
            // empty fields. The self-move check stops Release from destroying the data being
            // moved.
            Release();
            std::swap(m_nimages, other.m_nimages);
            std::swap(m_size, other.m_size);
            std::swap(m_metadata, other.m_metadata);
            std::swap(m_image, other.m_image);
            std::swap(m_memory, other.m_memory);
        }
        return *this;
    }

    void ScratchImage::Release() noexcept
    {
        // delete[] on null does nothing, so Release can run on an empty or already released
        // object.
        delete[] m_image;
        delete[] m_memory;
        m_image = nullptr;
        m_memory = nullptr;
        m_nimages = 0;
        m_size = 0;
        m_metadata = TexMetadata{};
    }

    // Validates the metadata, sizes and allocates one zeroed block holding every level of every
    // item, then points each Image at its part of that block. A failure found before allocation
    // leaves the previous contents intact; an allocation failure leaves the object empty.
    HRESULT ScratchImage::Initialize(const TexMetadata& mdata)
    {
        if (mdata.dimension != TEX_DIMENSION_TEXTURE2D || mdata.depth != 1)
            return LxTexIO::kNotSupported;
        if (mdata.width == 0 || mdata.height == 0 || mdata.arraySize == 0)
            return E_INVALIDARG;
        if (mdata.IsCubemap() && mdata.arraySize % 6 != 0)
            return E_INVALIDARG;
        // A mipLevels of 0 requests the full chain; for example, 256x128 gets 9 levels.
        size_t mips = mdata.mipLevels == 0 ? LxTexIO::CountMips(mdata.width, mdata.height) : mdata.mipLevels;
        if (mips > LxTexIO::CountMips(mdata.width, mdata.height))
            return E_INVALIDARG;
        // Block-compressed and unknown formats are refused, because the pitch formula below works
        // per pixel.
        if (IsCompressed(mdata.format) || BitsPerPixel(mdata.format) == 0)
            return LxTexIO::kNotSupported;

        uint64_t bytes = 0;
        // SetBytes also enforces the dimension, array and total-size limits, so a failure in any
        // of those, not only overflow, is reported as kArithmeticOverflow.
        if (!LxTexIO::SetBytes(mdata.format, mdata.width, mdata.height, mdata.arraySize, mips, bytes))
            return LxTexIO::kArithmeticOverflow;

        // Previous contents are dropped only after the new layout has passed every check.
        Release();
        const size_t nimages = mdata.arraySize * mips;
        // nothrow new returns null instead of throwing. Both results are checked together, and
        // Release undoes a half-finished allocation.
        m_image = new (std::nothrow) Image[nimages];
        m_memory = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
        if (!m_image || !m_memory)
        {
            Release();
            return E_OUTOFMEMORY;
        }
        // Pages mapped in one call before the zeroing, not faulted in one by one.
        lxplat::PrefaultForWrite(m_memory, static_cast<size_t>(bytes));
        // A newly initialized texture starts all zero.
        std::memset(m_memory, 0, static_cast<size_t>(bytes));
        m_nimages = nimages;
        m_size = static_cast<size_t>(bytes);
        m_metadata = mdata;
        // Stores the resolved level count rather than a 0 the caller may have passed.
        m_metadata.mipLevels = mips;

        const size_t bpp = BitsPerPixel(mdata.format);
        uint8_t* p = m_memory;
        size_t index = 0;
        for (size_t item = 0; item < mdata.arraySize; ++item)
        {
            size_t w = mdata.width;
            size_t h = mdata.height;
            for (size_t mip = 0; mip < mips; ++mip)
            {
                Image& img = m_image[index++];
                img.width = w;
                img.height = h;
                img.format = mdata.format;
                // Rows are packed with no padding, with bits rounded up to whole bytes. For
                // example, a 5x3 RGBA8 item takes 20-byte rows (60 bytes), then 2x1 (8 bytes),
                // then 1x1 (4 bytes), 72 bytes in all. This is the same sum SetBytes computed, so
                // p ends exactly at the end of m_memory.
                img.rowPitch = (w * bpp + 7) / 8;
                img.slicePitch = img.rowPitch * h;
                img.pixels = p;
                p += img.slicePitch;
                // Halving rounds down and stops at 1, matching CountMips and SetBytes.
                w = w > 1 ? w / 2 : 1;
                h = h > 1 ? h / 2 : 1;
            }
        }
        return S_OK;
    }

    HRESULT ScratchImage::Initialize2D(DXGI_FORMAT fmt, size_t width, size_t height, size_t arraySize,
                                       size_t mipLevels)
    {
        TexMetadata md;
        md.width = width;
        md.height = height;
        md.depth = 1;
        md.arraySize = arraySize;
        md.mipLevels = mipLevels;
        md.format = fmt;
        md.dimension = TEX_DIMENSION_TEXTURE2D;
        return Initialize(md);
    }

    HRESULT ScratchImage::InitializeCube(DXGI_FORMAT fmt, size_t width, size_t height, size_t nCubes,
                                         size_t mipLevels)
    {
        // Bounding nCubes keeps nCubes * 6 from overflowing and within the array limit. The cube
        // flag makes Initialize require a multiple of six, which this count always is.
        if (nCubes == 0 || nCubes > LxTexIO::kMaxArraySize / 6)
            return E_INVALIDARG;
        TexMetadata md;
        md.width = width;
        md.height = height;
        md.depth = 1;
        md.arraySize = nCubes * 6;
        md.mipLevels = mipLevels;
        md.miscFlags = TEX_MISC_TEXTURECUBE;
        md.format = fmt;
        md.dimension = TEX_DIMENSION_TEXTURE2D;
        return Initialize(md);
    }

    // Returns null for an empty object or for any index ComputeIndex rejects. The pointer refers
    // into m_image, so it is invalid after Release, Initialize, or a move out of this object.
    const Image* ScratchImage::GetImage(size_t mip, size_t item, size_t slice) const noexcept
    {
        if (!m_image)
            return nullptr;
        size_t index = m_metadata.ComputeIndex(mip, item, slice);
        return index < m_nimages ? &m_image[index] : nullptr;
    }
}

namespace LxTexIO
{
    // Encodes each wide character as UTF-8, stopping at the first zero; a null path gives an empty
    // string.
    std::string WideToUtf8(const wchar_t* path)
    {
        std::string out;
        if (!path)
            return out;
        for (const wchar_t* p = path; *p; ++p)
        {
            uint32_t c = static_cast<uint32_t>(*p);
            // Surrogate pairs, should the wide text be UTF-16.
            if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
            {
                // Combines a high and a low surrogate; for example, 0xD800 0xDC00 becomes 0x10000.
                // Reading p[1] stays in bounds, since at worst it is the terminator, which fails
                // the range test.
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
                ++p;
            }
            // Lone surrogates and values above the Unicode range become U+FFFD, so every output
            // sequence is well formed.
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                c = 0xFFFD;
            // Emits 1 to 4 bytes depending on range; for example, U+00E9 gives 0xC3 0xA9.
            if (c < 0x80)
                out += static_cast<char>(c);
            else if (c < 0x800)
            {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            else if (c < 0x10000)
            {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
            else
            {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    // Reads a whole regular file into out, and leaves out empty whenever it returns a failure.
    // Open, type and read errors all report kFileNotFound; a file larger than kMaxFileBytes
    // reports kNotSupported.
    HRESULT ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& out)
    {
        out.clear();
        if (!path || !*path)
            return E_INVALIDARG;
        const std::string utf8 = WideToUtf8(path);
        // Only plain files: a device or a pipe named as a texture could block or
        // never end. Opened without waiting, as a pipe with no writer would make
        // a plain open wait.
        const int fd = open(utf8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return kFileNotFound;
        struct stat st;
        FILE* f = nullptr;
        // Once fdopen succeeds, the FILE owns the descriptor and fclose closes it; until then the
        // descriptor is closed here.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(f = fdopen(fd, "rb")))
        {
            close(fd);
            return kFileNotFound;
        }
        HRESULT hr = S_OK;
        // Reads in 64 KiB chunks through a buffer on the stack.
        uint8_t chunk[65536];
        for (;;)
        {
            size_t n = std::fread(chunk, 1, sizeof(chunk), f);
            if (n > 0)
            {
                // Checked before appending, so out never grows beyond kMaxFileBytes.
                if (out.size() + n > kMaxFileBytes)
                {
                    hr = kNotSupported;
                    break;
                }
                out.insert(out.end(), chunk, chunk + n);
            }
            // A short read means end of file or an error; ferror tells the two apart.
            if (n < sizeof(chunk))
            {
                if (std::ferror(f))
                    hr = kFileNotFound;
                break;
            }
        }
        std::fclose(f);
        if (FAILED(hr))
            out.clear();
        return hr;
    }

    // Counts levels from width x height down to 1x1, halving each side with rounding down. For
    // example, 5x3 goes 5x3, 2x1, 1x1 for 3 levels, and 1x1 gives 1.
    size_t CountMips(size_t width, size_t height) noexcept
    {
        size_t mips = 1;
        while (width > 1 || height > 1)
        {
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
            ++mips;
        }
        return mips;
    }

    // Adds up the packed bytes of every level of one item, using the same pitch and halving as
    // Initialize, then multiplies by arraySize. Returns false for any out-of-range input or a
    // total above kMaxSetBytes. For example, RGBA8 4x4 with 3 levels is 64 + 16 + 4 = 84 bytes per
    // item.
    bool SetBytes(DXGI_FORMAT fmt, size_t width, size_t height, size_t arraySize, size_t mipLevels,
                  uint64_t& bytes) noexcept
    {
        const size_t bpp = DirectX::BitsPerPixel(fmt);
        if (bpp == 0 || width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension
            || arraySize == 0 || arraySize > kMaxArraySize || mipLevels == 0 || mipLevels > CountMips(width, height))
            return false;
        uint64_t perItem = 0;
        uint64_t w = width, h = height;
        for (size_t mip = 0; mip < mipLevels; ++mip)
        {
            perItem += (w * bpp + 7) / 8 * h;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        // perItem <= 16384^2 * 16 * 4/3, arraySize <= 2048: no 64-bit overflow.
        bytes = perItem * arraySize;
        // bytes holds the computed total even when this returns false.
        return bytes <= kMaxSetBytes;
    }
}
