// Shared pieces of the texture readers.
#pragma once

#include <DirectXTex.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace LxTexIO
{
    // Status codes as the Windows kit reports them.
    constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);     // ERROR_FILE_NOT_FOUND
    constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x8007000D);      // ERROR_INVALID_DATA
    constexpr HRESULT kEndOfFile = static_cast<HRESULT>(0x80070026);        // ERROR_HANDLE_EOF
    constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80070032);     // ERROR_NOT_SUPPORTED
    constexpr HRESULT kArithmeticOverflow = static_cast<HRESULT>(0x80070216);
    constexpr HRESULT kUnknownFormat = static_cast<HRESULT>(0x88982F50);    // WINCODEC_ERR_COMPONENTNOTFOUND
    constexpr HRESULT kBadImage = static_cast<HRESULT>(0x88982F60);         // WINCODEC_ERR_BADIMAGE

    // The device's limits: nothing larger can become a texture anyway.
    constexpr size_t kMaxDimension = 16384;
    constexpr size_t kMaxArraySize = 2048;
    // One decoded set may not exceed this many bytes (a 8192x8192 RGBA image).
    constexpr uint64_t kMaxSetBytes = 256ull * 1024 * 1024;
    // Files are read whole; anything bigger than a decoded set could be is refused.
    constexpr uint64_t kMaxFileBytes = 1024ull * 1024 * 1024;

    // Wide path (UTF-32 or UTF-16 units in wchar_t) to the UTF-8 the file system takes.
    std::string WideToUtf8(const wchar_t* path);

    // Reads a whole file; kFileNotFound when it cannot be opened.
    HRESULT ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& out);

    // Size of a full mip chain for the given extent.
    size_t CountMips(size_t width, size_t height) noexcept;

    // Bytes of a tightly packed set; false when it overflows or passes kMaxSetBytes.
    bool SetBytes(DXGI_FORMAT fmt, size_t width, size_t height, size_t arraySize, size_t mipLevels,
                  uint64_t& bytes) noexcept;

    inline uint32_t ReadLE32(const uint8_t* p) noexcept
    {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    inline uint16_t ReadLE16(const uint8_t* p) noexcept
    {
        return uint16_t(p[0] | (p[1] << 8));
    }

    // Decodes PNG, BMP, JPEG and GIF: 8-bit RGBA of the first frame, or of
    // every frame of a GIF when allFrames. False for anything malformed,
    // truncated or past the limits above.
    struct Decoded8
    {
        int width = 0;
        int height = 0;
        int frames = 0;
        std::vector<uint8_t> pixels;  // width*height*4*frames
    };
    bool DecodeRGBA8(const uint8_t* data, size_t size, bool allFrames, Decoded8& out);
    // Frames of a GIF whose block structure is complete up to its trailer; 0 otherwise.
    size_t CountGifFrames(const uint8_t* data, size_t size);
}
