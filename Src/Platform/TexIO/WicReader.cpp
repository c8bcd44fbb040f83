// The imaging component's formats: PNG, BMP, JPEG and GIF, told apart by
// their signatures. Everything decodes to R8G8B8A8_UNORM; our data are
// authored for that, so no sRGB format is ever reported.
#include "TexIOInternal.h"

namespace
{
    // Recognises PNG by its eight-byte signature, JPEG by its start-of-image marker followed by a
    // marker byte, and GIF by either version tag. BMP is recognised by BM followed by an
    // info-header size at offset 14 of 12, 40, 56, 108 or 124.
    bool IsWicFormat(const uint8_t* p, size_t size)
    {
        static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (size >= 8 && std::memcmp(p, png, 8) == 0)
            return true;
        if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
            return true;
        if (size >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
            return true;
        // BITMAPFILEHEADER followed by a known info-header size.
        if (size >= 18 && p[0] == 'B' && p[1] == 'M')
        {
            const uint32_t hsz = LxTexIO::ReadLE32(p + 14);
            return hsz == 12 || hsz == 40 || hsz == 56 || hsz == 108 || hsz == 124;
        }
        return false;
    }
}

namespace DirectX
{
    HRESULT LoadFromWICMemory(const void* pSource, size_t size, WIC_FLAGS flags, TexMetadata* metadata,
                              ScratchImage& image, std::function<void(IWICMetadataQueryReader*)>)
    {
        image.Release();
        if (!pSource || size == 0)
            return E_INVALIDARG;
        const uint8_t* data = static_cast<const uint8_t*>(pSource);
        // Only buffers that match a signature reach the decoder, so unknown data returns
        // kUnknownFormat. A recognised file that fails to decode returns kBadImage instead.
        if (!IsWicFormat(data, size))
            return LxTexIO::kUnknownFormat;

        LxTexIO::Decoded8 decoded;
        if (!LxTexIO::DecodeRGBA8(data, size, (flags & WIC_FLAGS_ALL_FRAMES) != 0, decoded))
            return LxTexIO::kBadImage;

        // Each decoded frame becomes one array slice of a single mip. Without WIC_FLAGS_ALL_FRAMES
        // only the first frame is decoded, so there is one slice.
        HRESULT hr = image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, static_cast<size_t>(decoded.width),
                                        static_cast<size_t>(decoded.height), static_cast<size_t>(decoded.frames), 1);
        if (FAILED(hr))
            return hr;
        // A 64 x 32 frame is 8192 bytes, and frame f starts f times that far into the decoded
        // pixels.
        const size_t frameBytes = static_cast<size_t>(decoded.width) * decoded.height * 4;
        for (int f = 0; f < decoded.frames; ++f)
        {
            const Image* img = image.GetImage(0, static_cast<size_t>(f), 0);
            std::memcpy(img->pixels, decoded.pixels.data() + frameBytes * f, frameBytes);
        }
        if (metadata)
            *metadata = image.GetMetadata();
        return S_OK;
    }

    HRESULT LoadFromWICFile(const wchar_t* szFile, WIC_FLAGS flags, TexMetadata* metadata, ScratchImage& image,
                            std::function<void(IWICMetadataQueryReader*)> getMQR)
    {
        image.Release();
        std::vector<uint8_t> bytes;
        HRESULT hr = LxTexIO::ReadWholeFile(szFile, bytes);
        if (FAILED(hr))
            return hr;
        return LoadFromWICMemory(bytes.data(), bytes.size(), flags, metadata, image, std::move(getMQR));
    }
}
