// Texture files and texture creation: the readers (PNG, BMP, JPEG, GIF as the
// imaging component's formats; DDS; TGA; Radiance HDR), mip generation and
// Direct3D 11 texture creation, implemented in Src/Platform/TexIO.
//
// Every reader recognises its own format by content and fails with a negative
// HRESULT on anything else, truncated or malformed input included. Formats
// produced: R8G8B8A8_UNORM for PNG/BMP/JPEG/GIF/TGA, R32G32B32A32_FLOAT for
// HDR; DDS files keep their own format when it is one of R8G8B8A8_UNORM,
// B8G8R8A8_UNORM, R8_UNORM, R8G8_UNORM, R16G16B16A16_FLOAT or
// R32G32B32A32_FLOAT (block-compressed files are refused).
#pragma once

#include <windows.h>
#include <dxgiformat.h>
#include <d3d11.h>

#include <cstddef>
#include <cstdint>
#include <functional>

struct IWICMetadataQueryReader;

namespace DirectX
{
    enum TEX_DIMENSION : uint32_t
    {
        TEX_DIMENSION_TEXTURE1D = 2,
        TEX_DIMENSION_TEXTURE2D = 3,
        TEX_DIMENSION_TEXTURE3D = 4,
    };

    enum TEX_MISC_FLAG : uint32_t
    {
        TEX_MISC_TEXTURECUBE = 0x4,
    };

    enum TEX_ALPHA_MODE : uint32_t
    {
        TEX_ALPHA_MODE_UNKNOWN = 0,
        TEX_ALPHA_MODE_STRAIGHT = 1,
        TEX_ALPHA_MODE_PREMULTIPLIED = 2,
        TEX_ALPHA_MODE_OPAQUE = 3,
        TEX_ALPHA_MODE_CUSTOM = 4,
    };

    struct TexMetadata
    {
        size_t width = 0;
        size_t height = 0;     // 1 for 1D textures
        size_t depth = 0;      // 1 for 1D and 2D textures
        size_t arraySize = 0;  // a cube map counts its six faces
        size_t mipLevels = 0;
        uint32_t miscFlags = 0;
        uint32_t miscFlags2 = 0;
        DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
        TEX_DIMENSION dimension = TEX_DIMENSION_TEXTURE2D;

        // Position of an image in a ScratchImage; size_t(-1) when out of range.
        size_t ComputeIndex(size_t mip, size_t item, size_t slice) const noexcept;

        bool IsCubemap() const noexcept { return (miscFlags & TEX_MISC_TEXTURECUBE) != 0; }
        bool IsVolumemap() const noexcept { return dimension == TEX_DIMENSION_TEXTURE3D; }
    };

    struct Image
    {
        size_t width;
        size_t height;
        DXGI_FORMAT format;
        size_t rowPitch;
        size_t slicePitch;
        uint8_t* pixels;
    };

    // Owns every image (mip level and array slice) of one texture in a single
    // block; images are ordered by array item, then by mip level.
    class ScratchImage
    {
    public:
        ScratchImage() noexcept = default;
        ScratchImage(ScratchImage&& other) noexcept;
        ScratchImage& operator=(ScratchImage&& other) noexcept;
        ~ScratchImage() { Release(); }

        ScratchImage(const ScratchImage&) = delete;
        ScratchImage& operator=(const ScratchImage&) = delete;

        HRESULT Initialize(const TexMetadata& mdata);
        HRESULT Initialize2D(DXGI_FORMAT fmt, size_t width, size_t height, size_t arraySize, size_t mipLevels);
        HRESULT InitializeCube(DXGI_FORMAT fmt, size_t width, size_t height, size_t nCubes, size_t mipLevels);

        void Release() noexcept;

        const TexMetadata& GetMetadata() const noexcept { return m_metadata; }
        const Image* GetImage(size_t mip, size_t item, size_t slice) const noexcept;
        const Image* GetImages() const noexcept { return m_image; }
        size_t GetImageCount() const noexcept { return m_nimages; }
        uint8_t* GetPixels() const noexcept { return m_memory; }
        size_t GetPixelsSize() const noexcept { return m_size; }

    private:
        size_t m_nimages = 0;
        size_t m_size = 0;
        TexMetadata m_metadata{};
        Image* m_image = nullptr;
        uint8_t* m_memory = nullptr;
    };

    // ---- readers ----

    enum WIC_FLAGS : uint32_t
    {
        WIC_FLAGS_NONE = 0x0,
        WIC_FLAGS_FORCE_RGB = 0x1,
        WIC_FLAGS_NO_X2_BIAS = 0x2,
        WIC_FLAGS_NO_16BPP = 0x4,
        WIC_FLAGS_ALLOW_MONO = 0x8,
        WIC_FLAGS_ALL_FRAMES = 0x10,  // a multi-frame file becomes an array, one slice per frame
        WIC_FLAGS_IGNORE_SRGB = 0x20,
        WIC_FLAGS_FORCE_SRGB = 0x40,
        WIC_FLAGS_FORCE_LINEAR = 0x80,
        WIC_FLAGS_DEFAULT_SRGB = 0x100,
    };

    enum DDS_FLAGS : uint32_t
    {
        DDS_FLAGS_NONE = 0x0,
    };

    enum TGA_FLAGS : uint32_t
    {
        TGA_FLAGS_NONE = 0x0,
    };

    constexpr WIC_FLAGS operator|(WIC_FLAGS a, WIC_FLAGS b) noexcept
    {
        return static_cast<WIC_FLAGS>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
    }

    // metadata may be null; on failure image is left empty.
    HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags,
                              TexMetadata* metadata, ScratchImage& image,
                              std::function<void(IWICMetadataQueryReader*)> getMQR = nullptr);
    HRESULT LoadFromWICFile(const wchar_t* szFile, WIC_FLAGS flags,
                            TexMetadata* metadata, ScratchImage& image,
                            std::function<void(IWICMetadataQueryReader*)> getMQR = nullptr);

    HRESULT LoadFromDDSMemory(const void* pSource, size_t size, DDS_FLAGS flags,
                              TexMetadata* metadata, ScratchImage& image);
    HRESULT LoadFromDDSFile(const wchar_t* szFile, DDS_FLAGS flags,
                            TexMetadata* metadata, ScratchImage& image);

    HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TGA_FLAGS flags,
                              TexMetadata* metadata, ScratchImage& image);
    HRESULT LoadFromTGAMemory(const void* pSource, size_t size,
                              TexMetadata* metadata, ScratchImage& image);
    HRESULT LoadFromTGAFile(const wchar_t* szFile, TGA_FLAGS flags,
                            TexMetadata* metadata, ScratchImage& image);
    HRESULT LoadFromTGAFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image);

    HRESULT LoadFromHDRMemory(const void* pSource, size_t size,
                              TexMetadata* metadata, ScratchImage& image);
    HRESULT LoadFromHDRFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image);

    // ---- mipmaps ----

    enum TEX_FILTER_FLAGS : uint32_t
    {
        TEX_FILTER_DEFAULT = 0,
        TEX_FILTER_WRAP_U = 0x1,
        TEX_FILTER_WRAP_V = 0x2,
        TEX_FILTER_WRAP_W = 0x4,
        TEX_FILTER_WRAP = 0x7,
        TEX_FILTER_MIRROR_U = 0x10,
        TEX_FILTER_MIRROR_V = 0x20,
        TEX_FILTER_MIRROR_W = 0x40,
        TEX_FILTER_MIRROR = 0x70,
        TEX_FILTER_SEPARATE_ALPHA = 0x100,
        TEX_FILTER_POINT = 0x100000,
        TEX_FILTER_LINEAR = 0x200000,
        TEX_FILTER_CUBIC = 0x300000,
        TEX_FILTER_BOX = 0x400000,
        TEX_FILTER_FANT = 0x400000,
        TEX_FILTER_TRIANGLE = 0x500000,
    };

    // Builds levels from mip 0 of every array item (box filter); levels 0 means
    // the full chain down to 1x1.
    HRESULT GenerateMipMaps(const Image& baseImage, TEX_FILTER_FLAGS filter, size_t levels,
                            ScratchImage& mipChain, bool allow1D = false);
    HRESULT GenerateMipMaps(const Image* srcImages, size_t nimages, const TexMetadata& metadata,
                            TEX_FILTER_FLAGS filter, size_t levels, ScratchImage& mipChain);

    // ---- texture creation ----

    enum CREATETEX_FLAGS : uint32_t
    {
        CREATETEX_DEFAULT = 0,
        CREATETEX_FORCE_SRGB = 0x1,
        CREATETEX_IGNORE_SRGB = 0x2,
    };

    // 2D textures only (arrays and cubes included); a cube map gets
    // D3D11_RESOURCE_MISC_TEXTURECUBE added, anything else has it removed.
    HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages,
                            const TexMetadata& metadata, D3D11_USAGE usage, unsigned int bindFlags,
                            unsigned int cpuAccessFlags, unsigned int miscFlags,
                            CREATETEX_FLAGS flags, ID3D11Resource** ppResource);
    HRESULT CreateTextureEx(ID3D11Device* pDevice, const Image* srcImages, size_t nimages,
                            const TexMetadata& metadata, D3D11_USAGE usage, unsigned int bindFlags,
                            unsigned int cpuAccessFlags, unsigned int miscFlags,
                            bool forceSRGB, ID3D11Resource** ppResource);
    HRESULT CreateTexture(ID3D11Device* pDevice, const Image* srcImages, size_t nimages,
                          const TexMetadata& metadata, ID3D11Resource** ppResource);

    // ---- format helpers ----

    size_t BitsPerPixel(DXGI_FORMAT fmt) noexcept;
    bool IsCompressed(DXGI_FORMAT fmt) noexcept;
}
