// The one copy of stb_image in the program (tinygltf's image loading uses it
// too), and the decoding of the imaging component's formats through it.
// stb fills missing bytes with zeros, so each format's structure is checked
// first: a truncated file must fail, not decode into a partly black image.
#include "TexIOInternal.h"

#define STB_IMAGE_IMPLEMENTATION
// stb_image refuses images wider or taller than this.
#define STBI_MAX_DIMENSIONS 16384
#define STBI_NO_STDIO
#include "StbImageImpl.h"

#include <climits>

namespace LxTexIO
{
    // Walks a GIF's block structure and counts image descriptors. Anything truncated or malformed
    // returns 0, so 0 also means failure. The first 13 bytes are the signature and the logical
    // screen descriptor, whose packed byte at offset 10 describes the global colour table.
    size_t CountGifFrames(const uint8_t* data, size_t size)
    {
        if (size < 13)
            return 0;
        size_t pos = 13;
        const uint8_t packed = data[10];
        if (packed & 0x80)
            pos += 3u * (2u << (packed & 7));
        size_t frames = 0;
        // Skips data sub-blocks (a length byte followed by that many bytes) up to the zero-length
        // terminator, and returns false if the data ends first.
        auto skipSubBlocks = [&]() -> bool {
            while (pos < size)
            {
                const uint8_t len = data[pos++];
                if (len == 0)
                    return true;
                pos += len;
            }
            return false;
        };
        while (pos < size)
        {
            const uint8_t tag = data[pos++];
            // 0x3B is the trailer, 0x21 an extension and 0x2C an image descriptor; any other tag
            // fails.
            if (tag == 0x3B)
                return frames;
            if (tag == 0x21)
            {
                if (pos >= size)
                    return 0;
                ++pos;  // label
                if (!skipSubBlocks())
                    return 0;
            }
            else if (tag == 0x2C)
            {
                // The image descriptor after the separator is 9 bytes long, with its packed flags
                // in the last byte.
                if (pos + 9 > size)
                    return 0;
                const uint8_t local = data[pos + 8];
                pos += 9;
                if (local & 0x80)
                    pos += 3u * (2u << (local & 7));
                if (pos >= size)
                    return 0;
                ++pos;  // LZW minimum code size
                ++frames;
                if (!skipSubBlocks())
                    return 0;
            }
            else
            {
                return 0;
            }
        }
        return 0;  // no trailer: truncated
    }

    namespace
    {
        // stb takes the length as an int; empty input is refused as well.
        bool FitsInt(size_t size) { return size > 0 && size <= static_cast<size_t>(INT_MAX); }

        // The pixel rows an uncompressed BMP promises must be in the file.
        bool BmpComplete(const uint8_t* p, size_t size)
        {
            // The 14-byte file header holds the pixel data offset at 10, and the info header size
            // follows at 14. A 12-byte header has 16-bit dimensions; larger headers have signed
            // 32-bit ones.
            if (size < 26)
                return false;
            const uint32_t offset = ReadLE32(p + 10);
            const uint32_t hsz = ReadLE32(p + 14);
            int64_t w, h;
            uint32_t bpp, compression = 0;
            if (hsz == 12)
            {
                w = ReadLE16(p + 18);
                h = ReadLE16(p + 20);
                bpp = ReadLE16(p + 24);
            }
            else
            {
                if (size < 34)
                    return false;
                w = static_cast<int32_t>(ReadLE32(p + 18));
                h = static_cast<int32_t>(ReadLE32(p + 22));
                bpp = ReadLE16(p + 28);
                compression = ReadLE32(p + 30);
            }
            // A negative height marks rows stored top-down; only the magnitude matters for the
            // size check.
            if (h < 0)
                h = -h;
            if (w <= 0 || h <= 0 || w > int64_t(kMaxDimension) || h > int64_t(kMaxDimension))
                return false;
            // Only compression 0 (uncompressed) and 3 (bit fields) are accepted, since the row
            // formula below applies to them.
            if (compression != 0 && compression != 3)
                return false;
            if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
                return false;
            // Rows are padded to 4 bytes; for example, 3 pixels at 24 bpp is 72 bits, rounded up
            // to 96, so 12 bytes per row. The pixel data must start after both headers and end
            // within the file.
            const uint64_t row = (uint64_t(w) * bpp + 31) / 32 * 4;
            return offset >= 14 + hsz && uint64_t(offset) + row * uint64_t(h) <= size;
        }

        // A JPEG's entropy-coded data must be followed by its end marker.
        bool JpegComplete(const uint8_t* p, size_t size)
        {
            // Starts after the two-byte start marker and walks the segments, each of which must
            // begin with 0xFF.
            size_t pos = 2;
            while (pos + 1 < size)
            {
                if (p[pos] != 0xFF)
                    return false;
                uint8_t marker = p[pos + 1];
                pos += 2;
                if (marker == 0xFF)
                {
                    // Steps back so the next pass reads this 0xFF as the prefix of a marker.
                    --pos;  // fill byte
                    continue;
                }
                // TEM and RST0 to RST7 stand alone and have no length field.
                if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
                    continue;
                if (marker == 0xD9)
                    return false;  // ends before any scan
                if (pos + 2 > size)
                    return false;
                // The big-endian length counts its own two bytes, so a value below 2 is malformed.
                const size_t len = (size_t(p[pos]) << 8) | p[pos + 1];
                if (len < 2 || pos + len > size)
                    return false;
                pos += len;
                if (marker == 0xDA)
                {
                    // After the first scan header, the file counts as complete if an end marker
                    // appears anywhere later. Stuffed entropy data never contains 0xFF 0xD9 except
                    // as the marker itself.
                    for (; pos + 1 < size; ++pos)
                        if (p[pos] == 0xFF && p[pos + 1] == 0xD9)
                            return true;
                    return false;
                }
            }
            return false;
        }

        // Every chunk whole, up to and including IEND.
        bool PngComplete(const uint8_t* p, size_t size)
        {
            // Starts after the 8-byte signature, which is not checked here. Each chunk is a 4-byte
            // length, a 4-byte type, the data and a 4-byte CRC.
            size_t pos = 8;
            while (pos + 12 <= size)
            {
                const uint32_t len = (uint32_t(p[pos]) << 24) | (uint32_t(p[pos + 1]) << 16)
                    | (uint32_t(p[pos + 2]) << 8) | p[pos + 3];
                // Written as a subtraction so that pos + 12 + len cannot overflow; the loop's pos
                // + 12 <= size keeps the subtraction from wrapping. CRCs are not checked.
                if (len > size - pos - 12)
                    return false;
                const bool end = std::memcmp(p + pos + 4, "IEND", 4) == 0;
                pos += 12 + size_t(len);
                if (end)
                    return true;
            }
            return false;
        }

        // Picks the check from the leading bytes. Anything that is not BMP, JPEG or GIF is checked
        // as PNG, so it passes only if it parses as a chunk list ending in IEND.
        bool StructureComplete(const uint8_t* p, size_t size)
        {
            if (size >= 2 && p[0] == 'B' && p[1] == 'M')
                return BmpComplete(p, size);
            if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8)
                return JpegComplete(p, size);
            if (size >= 4 && std::memcmp(p, "GIF8", 4) == 0)
                return CountGifFrames(p, size) > 0;
            return PngComplete(p, size);
        }
    }

    // Reads only the header through stb, without decoding any pixels.
    bool PeekSize(const uint8_t* data, size_t size, int& width, int& height)
    {
        int comp = 0;
        if (!FitsInt(size))
            return false;
        return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &comp) != 0
            && width > 0 && height > 0;
    }

    // Decodes to 8-bit RGBA after the structure check and the size limits. With allFrames, every
    // frame of a GIF is stacked in pixels; otherwise only the first image is decoded. out is reset
    // first, so it is empty after any failure.
    bool DecodeRGBA8(const uint8_t* data, size_t size, bool allFrames, Decoded8& out)
    {
        out = Decoded8{};
        int w = 0, h = 0;
        if (!StructureComplete(data, size) || !PeekSize(data, size, w, h))
            return false;
        if (static_cast<size_t>(w) > kMaxDimension || static_cast<size_t>(h) > kMaxDimension)
            return false;
        // Computed in 64 bits; for example, 1024x1024 is 4 MiB per frame.
        const uint64_t frameBytes = uint64_t(w) * uint64_t(h) * 4;
        if (frameBytes > kMaxSetBytes)
            return false;

        const bool gif = std::memcmp(data, "GIF8", 4) == 0;
        int comp = 0;
        if (gif && allFrames)
        {
            const size_t frames = CountGifFrames(data, size);
            // stb keeps three canvases besides the frames.
            if (frames == 0 || frames > kMaxArraySize || (frames + 3) * frameBytes > kMaxSetBytes)
                return false;
            int z = 0;
            stbi_uc* pixels = stbi_load_gif_from_memory(data, static_cast<int>(size), nullptr, &w, &h, &z, &comp, 4);
            if (!pixels)
                return false;
            // A z larger than the counted frames would exceed the size budget checked above, so it
            // is refused before copying.
            if (w <= 0 || h <= 0 || z <= 0 || static_cast<size_t>(z) > frames)
            {
                stbi_image_free(pixels);
                return false;
            }
            out.width = w;
            out.height = h;
            out.frames = z;
            // Frames lie one after another, each w * h * 4 bytes.
            out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4 * z);
            stbi_image_free(pixels);
            return true;
        }

        // Requesting 4 components makes stb return RGBA whatever channel count the file itself
        // reports in comp.
        stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
        if (!pixels)
            return false;
        if (w <= 0 || h <= 0)
        {
            stbi_image_free(pixels);
            return false;
        }
        out.width = w;
        out.height = h;
        out.frames = 1;
        out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
        return true;
    }
}
