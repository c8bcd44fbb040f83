// Truevision TGA (no signature: the header must describe a sensible image)
// and Radiance HDR ("#?RADIANCE" or "#?RGBE"). Both decoded here, so that
// every byte read is checked against the end of the file.
#include "TexIOInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
    struct TgaHeader
    {
        uint8_t idLength, mapType, type;
        uint16_t mapFirst, mapLength;
        uint8_t mapEntryBits;
        uint16_t width, height;
        uint8_t bits, descriptor;
    };

    bool ParseTga(const uint8_t* p, size_t size, TgaHeader& h)
    {
        if (size < 18)
            return false;
        h.idLength = p[0];
        h.mapType = p[1];
        h.type = p[2];
        h.mapFirst = LxTexIO::ReadLE16(p + 3);
        h.mapLength = LxTexIO::ReadLE16(p + 5);
        h.mapEntryBits = p[7];
        h.width = LxTexIO::ReadLE16(p + 12);
        h.height = LxTexIO::ReadLE16(p + 14);
        h.bits = p[16];
        h.descriptor = p[17];
        if (h.mapType > 1 || h.width == 0 || h.height == 0 || (h.descriptor & 0xC0) != 0)
            return false;
        switch (h.type)
        {
        case 1:
        case 9:  // colour-mapped
            if (h.mapType != 1 || h.mapLength == 0 || (h.bits != 8 && h.bits != 16))
                return false;
            break;
        case 2:
        case 10:  // true colour
            if (h.bits != 15 && h.bits != 16 && h.bits != 24 && h.bits != 32)
                return false;
            break;
        case 3:
        case 11:  // grey
            if (h.bits != 8 && h.bits != 16)
                return false;
            break;
        default:
            return false;
        }
        if (h.mapType == 1 && h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24
            && h.mapEntryBits != 32)
            return false;
        return true;
    }

    // One stored true-colour or grey value to RGBA.
    void TgaToRgba(const uint8_t* s, unsigned bits, bool grey, bool alphaBits, uint8_t* out)
    {
        if (grey)
        {
            out[0] = out[1] = out[2] = s[0];
            out[3] = bits == 16 ? s[1] : 255;
            return;
        }
        switch (bits)
        {
        case 15:
        case 16:
        {
            const unsigned v = LxTexIO::ReadLE16(s);
            auto expand = [](unsigned c) { return uint8_t((c << 3) | (c >> 2)); };
            out[0] = expand((v >> 10) & 31);
            out[1] = expand((v >> 5) & 31);
            out[2] = expand(v & 31);
            out[3] = (bits == 16 && alphaBits) ? ((v & 0x8000) ? 255 : 0) : 255;
            break;
        }
        case 24:
            out[0] = s[2];
            out[1] = s[1];
            out[2] = s[0];
            out[3] = 255;
            break;
        default:
            out[0] = s[2];
            out[1] = s[1];
            out[2] = s[0];
            out[3] = alphaBits ? s[3] : 255;
            break;
        }
    }

    HRESULT DecodeTga(const uint8_t* p, size_t size, const TgaHeader& h, std::vector<uint8_t>& rgba)
    {
        const size_t w = h.width, ht = h.height;
        // The header allows up to 65535 pixels a side, so the decoded size is checked in 64 bits
        // before anything is allocated: 65535 x 65535 x 4 bytes far exceeds kMaxSetBytes and is
        // refused here.
        if (uint64_t(w) * ht * 4 > LxTexIO::kMaxSetBytes)
            return LxTexIO::kNotSupported;
        // Pixel data follows the header and the image ID field. A large idLength can put pos past
        // the end, and the later pos > size tests catch that.
        size_t pos = 18 + size_t(h.idLength);
        // The low four descriptor bits count the alpha bits per pixel. Any non-zero value makes 16
        // and 32-bit pixels keep their alpha.
        const bool alphaBits = (h.descriptor & 0x0F) != 0;

        // Colour map, converted up front.
        std::vector<uint8_t> map;
        if (h.mapType == 1)
        {
            // Entries round up to whole bytes, so 15-bit entries take 2 bytes each.
            const size_t entryBytes = (h.mapEntryBits + 7u) / 8u;
            const size_t mapBytes = entryBytes * h.mapLength;
            if (pos > size || size - pos < mapBytes)
                return LxTexIO::kEndOfFile;
            // Only mapped image types use the map. A true-colour or grey file that carries a map
            // just has those bytes skipped.
            if (h.type == 1 || h.type == 9)
            {
                map.resize(size_t(h.mapLength) * 4);
                // 32-bit entries keep their alpha byte even when the descriptor declares no alpha
                // bits.
                for (size_t i = 0; i < h.mapLength; ++i)
                    TgaToRgba(p + pos + i * entryBytes, h.mapEntryBits, false, alphaBits || h.mapEntryBits == 32,
                              &map[i * 4]);
            }
            pos += mapBytes;
        }

        const bool mapped = h.type == 1 || h.type == 9;
        const bool grey = h.type == 3 || h.type == 11;
        // Types 9, 10 and 11 are the run-length coded forms of types 1, 2 and 3.
        const bool rle = h.type >= 9;
        const size_t pixelBytes = (h.bits + 7u) / 8u;
        const size_t count = w * ht;
        // A file too short for what its header promises fails before the
        // image is made: raw data holds every pixel, run-length data at least
        // one packet (a count and a value) per 128 pixels.
        const uint64_t leastBytes = rle ? (uint64_t(count) + 127) / 128 * (1 + pixelBytes) : uint64_t(count) * pixelBytes;
        // For 256 x 256 pixels of 24 bits this asks for 196608 bytes raw, but only 512 packets x 4
        // = 2048 bytes when run-length coded. Writing the test as size - pos keeps it free of
        // overflow.
        if (pos > size || size - pos < leastBytes)
            return LxTexIO::kEndOfFile;
        std::vector<uint8_t> linear(count * 4);

        // Turns one stored pixel into RGBA. It returns false for a map index outside mapFirst to
        // mapFirst + mapLength - 1: with mapFirst 16 and mapLength 240, only indices 16 to 255 are
        // accepted.
        auto convert = [&](const uint8_t* s, uint8_t* out) -> bool {
            if (mapped)
            {
                const size_t index = pixelBytes == 1 ? s[0] : LxTexIO::ReadLE16(s);
                if (index < h.mapFirst || index - h.mapFirst >= h.mapLength)
                    return false;
                std::memcpy(out, &map[(index - h.mapFirst) * 4], 4);
                return true;
            }
            TgaToRgba(s, h.bits, grey, alphaBits, out);
            return true;
        };

        size_t done = 0;
        // Raw data is handled as a single run covering every pixel. Run-length data is a sequence
        // of packets, each holding either one repeated value or literal values.
        while (done < count)
        {
            size_t run = count - done;
            bool repeat = false;
            if (rle)
            {
                if (pos >= size)
                    return LxTexIO::kEndOfFile;
                const uint8_t packet = p[pos++];
                // The low 7 bits hold the length minus one. Packet 0x83 repeats one value 4 times,
                // and packet 0x05 is followed by 6 literal pixels.
                run = (packet & 0x7Fu) + 1u;
                repeat = (packet & 0x80) != 0;
                // A packet may run across rows but not past the last pixel.
                if (run > count - done)
                    return LxTexIO::kInvalidData;
            }
            // A repeat packet stores one value; a literal packet or a raw run stores one value per
            // pixel.
            const size_t need = repeat ? pixelBytes : pixelBytes * run;
            if (pos > size || size - pos < need)
                return LxTexIO::kEndOfFile;
            for (size_t i = 0; i < run; ++i)
                if (!convert(p + pos + (repeat ? 0 : i * pixelBytes), &linear[(done + i) * 4]))
                    return LxTexIO::kInvalidData;
            pos += need;
            done += run;
        }

        // Stored bottom-up unless the descriptor says top-down; maybe right to left.
        const bool topDown = (h.descriptor & 0x20) != 0;
        const bool rightToLeft = (h.descriptor & 0x10) != 0;
        rgba.resize(count * 4);
        // Rows are put into top-down order. With ht = 4 and no top-down bit, output row 0 comes
        // from stored row 3.
        for (size_t y = 0; y < ht; ++y)
        {
            const size_t srcRow = topDown ? y : ht - 1 - y;
            for (size_t x = 0; x < w; ++x)
            {
                const size_t srcX = rightToLeft ? w - 1 - x : x;
                std::memcpy(&rgba[(y * w + x) * 4], &linear[(srcRow * w + srcX) * 4], 4);
            }
        }
        return S_OK;
    }

    // A Radiance file is recognised only by one of these two exact first lines, newline included.
    bool IsHdr(const uint8_t* p, size_t size)
    {
        return (size >= 11 && std::memcmp(p, "#?RADIANCE\n", 11) == 0)
            || (size >= 7 && std::memcmp(p, "#?RGBE\n", 7) == 0);
    }

    // Collects the bytes before the next newline into line and moves pos past that newline; a
    // carriage return stays in the line. It returns false when the buffer ends before a newline or
    // the line passes 1024 characters.
    bool ReadLine(const uint8_t* p, size_t size, size_t& pos, std::string& line)
    {
        line.clear();
        while (pos < size && p[pos] != '\n')
        {
            if (line.size() > 1024)
                return false;
            line += char(p[pos++]);
        }
        if (pos >= size)
            return false;
        ++pos;
        return true;
    }

    HRESULT DecodeHdr(const uint8_t* p, size_t size, size_t& width, size_t& height, std::vector<float>& out)
    {
        size_t pos = 0;
        std::string line;
        // The first line is the signature that IsHdr has already matched.
        if (!ReadLine(p, size, pos, line))
            return LxTexIO::kEndOfFile;
        // Header lines up to the empty one; only RGBE pixels are taken.
        for (;;)
        {
            if (!ReadLine(p, size, pos, line))
                return LxTexIO::kEndOfFile;
            if (line.empty())
                break;
            // Other header lines, such as an exposure, are ignored. A FORMAT line that names
            // anything other than RGBE refuses the file.
            if (line.rfind("FORMAT=", 0) == 0 && line != "FORMAT=32-bit_rle_rgbe")
                return LxTexIO::kNotSupported;
        }
        if (!ReadLine(p, size, pos, line))
            return LxTexIO::kEndOfFile;
        long h = 0, w = 0;
        char tail = 0;
        // The line must be exactly -Y h +X w. Any character after the width, a carriage return
        // included, makes sscanf return 3 and refuses the file, as does any other axis order.
        if (std::sscanf(line.c_str(), "-Y %ld +X %ld%c", &h, &w, &tail) != 2)
            return LxTexIO::kNotSupported;  // other orientations
        // Sixteen bytes per pixel is the size of the float RGBA the image ends up as.
        if (w <= 0 || h <= 0 || size_t(w) > LxTexIO::kMaxDimension || size_t(h) > LxTexIO::kMaxDimension
            || uint64_t(w) * uint64_t(h) * 16 > LxTexIO::kMaxSetBytes)
            return LxTexIO::kNotSupported;
        width = size_t(w);
        height = size_t(h);
        // Each scanline takes at least its flat size or, run-length coded,
        // its four-byte start and one two-byte run per 127 pixels per plane.
        const uint64_t leastRow = std::min<uint64_t>(uint64_t(width) * 4, 4 + 8 * ((uint64_t(width) + 126) / 127));
        // For a width of 1024 the least row is min(4096, 4 + 8 x 9) = 76 bytes. Dividing rather
        // than multiplying keeps this test free of overflow.
        if (pos > size || (size - pos) / leastRow < height)
            return LxTexIO::kEndOfFile;

        out.assign(width * height * 4, 0.0f);
        std::vector<uint8_t> row(width * 4);
        for (size_t y = 0; y < height; ++y)
        {
            // A scanline is run-length coded when it starts with 2, 2 and a width whose top bit is
            // clear. Images narrower than 8 or 32768 and wider are always read flat.
            const bool rle = width >= 8 && width < 0x8000 && pos + 4 <= size && p[pos] == 2 && p[pos + 1] == 2
                && (p[pos + 2] & 0x80) == 0;
            if (rle)
            {
                // The two bytes after the marker repeat the width big-endian, and they must match
                // the header's width.
                if (((size_t(p[pos + 2]) << 8) | p[pos + 3]) != width)
                    return LxTexIO::kInvalidData;
                pos += 4;
                // Four planes, each run-length coded separately.
                for (size_t c = 0; c < 4; ++c)
                {
                    size_t x = 0;
                    while (x < width)
                    {
                        if (pos >= size)
                            return LxTexIO::kEndOfFile;
                        // A count above 128 repeats the next byte count - 128 times, so 130 gives
                        // 2 copies. A count of 1 to 128 means that many literal bytes, and 0 is
                        // invalid.
                        size_t n = p[pos++];
                        if (n > 128)
                        {
                            n -= 128;
                            // No run may pass the end of the scanline within its plane.
                            if (n > width - x)
                                return LxTexIO::kInvalidData;
                            if (pos >= size)
                                return LxTexIO::kEndOfFile;
                            const uint8_t v = p[pos++];
                            for (size_t i = 0; i < n; ++i)
                                row[(x++) * 4 + c] = v;
                        }
                        else
                        {
                            if (n == 0 || n > width - x)
                                return LxTexIO::kInvalidData;
                            if (size - pos < n)
                                return LxTexIO::kEndOfFile;
                            for (size_t i = 0; i < n; ++i)
                                row[(x++) * 4 + c] = p[pos++];
                        }
                    }
                }
            }
            else
            {
                if (pos > size || size - pos < width * 4)
                    return LxTexIO::kEndOfFile;
                std::memcpy(row.data(), p + pos, width * 4);
                pos += width * 4;
            }
            float* dst = &out[y * width * 4];
            for (size_t x = 0; x < width; ++x)
            {
                const uint8_t* e = &row[x * 4];
                // An exponent of 0 means black, whatever the mantissas hold.
                if (e[3] == 0)
                {
                    dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 0.0f;
                }
                else
                {
                    // Each mantissa times 2^(e-136) equals mantissa/256 x 2^(e-128). For example,
                    // e = 128 with a mantissa of 128 gives 0.5.
                    const float f = std::ldexp(1.0f, int(e[3]) - (128 + 8));
                    dst[x * 4 + 0] = e[0] * f;
                    dst[x * 4 + 1] = e[1] * f;
                    dst[x * 4 + 2] = e[2] * f;
                }
                // RGBE carries no alpha, so every pixel is opaque.
                dst[x * 4 + 3] = 1.0f;
            }
        }
        return S_OK;
    }
}

namespace DirectX
{
    // The TGA flags are not consulted. The buffer is parsed and decoded in full before the image
    // is created, so a parse or decode failure leaves the image released. The result is one
    // R8G8B8A8_UNORM image with a single mip and a single slice.
    HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TGA_FLAGS, TexMetadata* metadata, ScratchImage& image)
    {
        image.Release();
        if (!pSource || size == 0)
            return E_INVALIDARG;
        const uint8_t* data = static_cast<const uint8_t*>(pSource);
        TgaHeader header;
        if (!ParseTga(data, size, header))
            return LxTexIO::kInvalidData;
        std::vector<uint8_t> rgba;
        HRESULT hr = DecodeTga(data, size, header, rgba);
        if (FAILED(hr))
            return hr;
        hr = image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, header.width, header.height, 1, 1);
        if (FAILED(hr))
            return hr;
        // One block copy works because the single level's rows are width x 4 bytes, the same
        // packing as rgba.
        std::memcpy(image.GetPixels(), rgba.data(), image.GetPixelsSize());
        if (metadata)
            *metadata = image.GetMetadata();
        return S_OK;
    }

    HRESULT LoadFromTGAMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
    {
        return LoadFromTGAMemory(pSource, size, TGA_FLAGS_NONE, metadata, image);
    }

    HRESULT LoadFromTGAFile(const wchar_t* szFile, TGA_FLAGS flags, TexMetadata* metadata, ScratchImage& image)
    {
        // The image is released first, so a failed read also leaves it empty.
        image.Release();
        std::vector<uint8_t> bytes;
        HRESULT hr = LxTexIO::ReadWholeFile(szFile, bytes);
        if (FAILED(hr))
            return hr;
        return LoadFromTGAMemory(bytes.data(), bytes.size(), flags, metadata, image);
    }

    HRESULT LoadFromTGAFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image)
    {
        return LoadFromTGAFile(szFile, TGA_FLAGS_NONE, metadata, image);
    }

    // A buffer without a Radiance signature returns E_FAIL rather than an invalid-data code. The
    // result is R32G32B32A32_FLOAT with alpha fixed at 1.
    HRESULT LoadFromHDRMemory(const void* pSource, size_t size, TexMetadata* metadata, ScratchImage& image)
    {
        image.Release();
        if (!pSource || size == 0)
            return E_INVALIDARG;
        const uint8_t* data = static_cast<const uint8_t*>(pSource);
        if (!IsHdr(data, size))
            return E_FAIL;
        size_t w = 0, h = 0;
        std::vector<float> pixels;
        HRESULT hr = DecodeHdr(data, size, w, h, pixels);
        if (FAILED(hr))
            return hr;
        hr = image.Initialize2D(DXGI_FORMAT_R32G32B32A32_FLOAT, w, h, 1, 1);
        if (FAILED(hr))
            return hr;
        std::memcpy(image.GetPixels(), pixels.data(), image.GetPixelsSize());
        if (metadata)
            *metadata = image.GetMetadata();
        return S_OK;
    }

    HRESULT LoadFromHDRFile(const wchar_t* szFile, TexMetadata* metadata, ScratchImage& image)
    {
        image.Release();
        std::vector<uint8_t> bytes;
        HRESULT hr = LxTexIO::ReadWholeFile(szFile, bytes);
        if (FAILED(hr))
            return hr;
        return LoadFromHDRMemory(bytes.data(), bytes.size(), metadata, image);
    }
}
