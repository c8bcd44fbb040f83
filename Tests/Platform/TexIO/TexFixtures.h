// Small image files made by the tests themselves: PNG through stb's writer,
// the other formats byte by byte.
#pragma once

#include "StbWrite.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace TexFixtures
{
    using Bytes = std::vector<uint8_t>;

    // Numbers are written little-endian, low byte first, as the BMP, TGA and DDS headers here
    // store them. Put16 keeps only the low 16 bits of v.
    inline void Put16(Bytes& b, uint32_t v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    inline void Put32(Bytes& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }

    // RGBA texels, top row first.
    inline Bytes Png(int w, int h, const std::vector<uint8_t>& rgba)
    {
        Bytes out;
        // stb calls the writer with successive pieces of the file. The captureless lambda appends
        // each piece to out through ctx, and the stride is w * 4 because rows are packed RGBA.
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                auto* o = static_cast<Bytes*>(ctx);
                o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            },
            &out, w, h, 4, rgba.data(), w * 4);
        return out;
    }

    // Does the same job as the lambda in Png, as a named function for the other stb writers.
    inline void AppendTo(void* ctx, void* data, int size)
    {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }

    // stb's writers: JPEG, run-length TGA and run-length HDR (width 8 and more).
    inline Bytes StbJpeg(int w, int h, const std::vector<uint8_t>& rgba)
    {
        Bytes out;
        // Quality 95 keeps the smooth gradient within the tests' tolerance of 6.
        stbi_write_jpg_to_func(AppendTo, &out, w, h, 4, rgba.data(), 95);
        return out;
    }
    inline Bytes StbRleTga(int w, int h, const std::vector<uint8_t>& rgba)
    {
        Bytes out;
        stbi_write_tga_to_func(AppendTo, &out, w, h, 4, rgba.data());
        return out;
    }
    inline Bytes StbRleHdr(int w, int h, const std::vector<float>& rgb)
    {
        Bytes out;
        stbi_write_hdr_to_func(AppendTo, &out, w, h, 3, rgb.data());
        return out;
    }

    // 24-bit bottom-up BMP with padded rows; rgba is top row first, alpha dropped.
    inline Bytes Bmp(int w, int h, const std::vector<uint8_t>& rgba)
    {
        // Rows round up to a multiple of 4 bytes. Width 2 gives 6 bytes of colour, and (6 + 3) &
        // ~3 = 8, so each row gets two padding bytes.
        const uint32_t row = uint32_t((w * 3 + 3) & ~3);
        Bytes b{'B', 'M'};
        // The file size field counts the 14-byte file header, the 40-byte info header and the
        // rows.
        Put32(b, 14 + 40 + row * h);
        Put32(b, 0);
        // Pixel data starts right after the two headers, at byte 54. The info header then gives
        // its own size, 40, followed by width and a positive height.
        Put32(b, 14 + 40);
        Put32(b, 40);
        Put32(b, uint32_t(w));
        Put32(b, uint32_t(h));
        // The header continues with one plane, 24 bits per pixel, no compression and the image
        // size. Then come the resolution in pixels per metre and two zero palette counts.
        Put16(b, 1);
        Put16(b, 24);
        Put32(b, 0);
        Put32(b, row * h);
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, 0);
        Put32(b, 0);
        // A positive height means bottom-up storage, so the last rgba row is written first, and
        // each texel goes out as blue, green, red.
        for (int y = h - 1; y >= 0; --y)
        {
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = &rgba[(y * w + x) * 4];
                b.push_back(p[2]);
                b.push_back(p[1]);
                b.push_back(p[0]);
            }
            for (uint32_t pad = w * 3; pad < row; ++pad)
                b.push_back(0);
        }
        return b;
    }

    // 32-bit uncompressed TGA, bottom-left origin.
    inline Bytes Tga(int w, int h, const std::vector<uint8_t>& rgba)
    {
        // The 2 in the third byte is the image type for uncompressed true colour. The other zeros
        // are the ID length, the colour-map fields and the x/y origin, which makes 12 bytes before
        // the size.
        Bytes b{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Put16(b, uint32_t(w));
        Put16(b, uint32_t(h));
        b.push_back(32);
        b.push_back(8);  // 8 alpha bits, origin bottom-left
        // Rows go out bottom row first to match the bottom-left origin, each texel in BGRA order.
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = &rgba[(y * w + x) * 4];
                b.push_back(p[2]);
                b.push_back(p[1]);
                b.push_back(p[0]);
                b.push_back(p[3]);
            }
        return b;
    }

    // Radiance HDR with flat (not run-length) RGBE scanlines: width below 8.
    inline Bytes Hdr(int w, int h, const std::vector<uint8_t>& rgbe)
    {
        // The blank line ends the header and the resolution line follows. -Y h +X w means h rows
        // stored top to bottom, each w texels from the left.
        std::string head = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X "
            + std::to_string(w) + "\n";
        Bytes b(head.begin(), head.end());
        // rgbe is copied as it is, four bytes per texel, so it must hold w * h * 4 bytes.
        b.insert(b.end(), rgbe.begin(), rgbe.end());
        return b;
    }

    // Two 1x1 frames: red, then blue.
    inline Bytes TwoFrameGif()
    {
        return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                     0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                      // palette: red, blue
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00,  // index 0
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x4C, 0x01, 0x00,  // index 1
                     0x3B};
    }

    // The defaults describe a 1x1, one-mip, 32-bit texture. Its masks put red in the lowest byte
    // and alpha in the highest, the RGBA byte order that k2x2 uses.
    struct DdsDesc
    {
        uint32_t width = 1, height = 1, mips = 1;
        // Legacy pixel format
        uint32_t pfFlags = 0x41, fourCC = 0, bits = 32;
        uint32_t r = 0xFF, g = 0xFF00, b = 0xFF0000, a = 0xFF000000;
        uint32_t caps2 = 0;
        // DX10 header, used when dx10Format is set
        uint32_t dx10Format = 0, dx10Dim = 3, dx10Misc = 0, dx10Array = 1;
    };

    // Header only; the caller appends the texels.
    inline Bytes DdsHeader(const DdsDesc& d)
    {
        // The magic comes first, then the fixed header whose size field says 124. With the magic
        // that makes 128 bytes, or 148 with the DX10 extension.
        Bytes b{'D', 'D', 'S', ' '};
        Put32(b, 124);
        // An extra flag is set only when there is more than one mip level.
        Put32(b, 0x1007 | (d.mips > 1 ? 0x20000 : 0));
        // Height is written before width, in the order the header lays them out.
        Put32(b, d.height);
        Put32(b, d.width);
        // The pitch and depth fields stay zero.
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, d.mips);
        // Eleven reserved words come next, then the 32-byte pixel-format block, which opens with
        // its own size.
        for (int i = 0; i < 11; ++i)
            Put32(b, 0);
        Put32(b, 32);
        // With a DX10 format, the pixel-format block carries a four-character code built
        // little-endian so that its bytes read D, X, 1, 0. Its bit count and masks are zero, and
        // the real format goes in the extension.
        if (d.dx10Format)
        {
            Put32(b, 0x4);
            Put32(b, uint32_t('D') | uint32_t('X') << 8 | uint32_t('1') << 16 | uint32_t('0') << 24);
            for (int i = 0; i < 5; ++i)
                Put32(b, 0);
        }
        else
        {
            Put32(b, d.pfFlags);
            Put32(b, d.fourCC);
            Put32(b, d.bits);
            Put32(b, d.r);
            Put32(b, d.g);
            Put32(b, d.b);
            Put32(b, d.a);
        }
        // The caps word, the caller's caps2 and three reserved words close the 124-byte header.
        Put32(b, 0x1000);
        Put32(b, d.caps2);
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, 0);
        if (d.dx10Format)
        {
            // The 20-byte extension holds the format, dimension, misc flags, array size and a
            // final zero word.
            Put32(b, d.dx10Format);
            Put32(b, d.dx10Dim);
            Put32(b, d.dx10Misc);
            Put32(b, d.dx10Array);
            Put32(b, 0);
        }
        return b;
    }

    // A folder of its own per test process, removed at exit.
    class TempDir
    {
    public:
        TempDir()
        {
            // The process id plus a per-process counter keep apart the folders of parallel test
            // processes and of several TempDirs in one process.
            path_ = std::filesystem::temp_directory_path()
                / ("lx_tex_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
            std::filesystem::create_directories(path_);
        }
        ~TempDir()
        {
            // The error_code overload of remove_all does not throw, so a failed cleanup cannot
            // escape the destructor.
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
        // Copying is deleted, so only one object ever removes the folder.
        TempDir(const TempDir&) = delete;
        TempDir& operator=(const TempDir&) = delete;

        // Creates any subfolders named in name and replaces an existing file, then returns the
        // full path for the readers.
        std::string Write(const std::string& name, const Bytes& bytes) const
        {
            const std::filesystem::path p = path_ / std::filesystem::path(name);
            std::filesystem::create_directories(p.parent_path());
            std::ofstream f(p, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            return p.string();
        }
        // Only builds the path and creates nothing, which the missing-file and pipe tests rely on.
        std::string Path(const std::string& name) const { return (path_ / std::filesystem::path(name)).string(); }
        const std::filesystem::path& Root() const { return path_; }

    private:
        static int& counter()
        {
            // A function-local static that starts at 0 and is bumped once per TempDir.
            static int c = 0;
            return c;
        }
        std::filesystem::path path_;
    };

    // UTF-8 to the wide form the readers take.
    inline std::wstring Wide(const std::string& utf8)
    {
        std::wstring out;
        for (size_t i = 0; i < utf8.size();)
        {
            const uint8_t c = uint8_t(utf8[i]);
            uint32_t cp;
            int n;
            // The lead byte's high bits give the sequence length: below 0x80 is one byte, 110xxxxx
            // two, 1110xxxx three, and anything else four.
            if (c < 0x80) { cp = c; n = 1; }
            else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
            else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
            else { cp = c & 0x07; n = 4; }
            // Each following byte adds its low six bits. For example, テ is E3 83 86: E3 gives 3
            // with n = 3, then (3 << 6) | 3 = 0xC3 and (0xC3 << 6) | 6 = 0x30C6. A sequence cut
            // off by the end of the string keeps the bits read so far.
            for (int k = 1; k < n && i + k < utf8.size(); ++k)
                cp = (cp << 6) | (uint8_t(utf8[i + k]) & 0x3F);
            // Appends one wchar_t per code point.
            out += wchar_t(cp);
            i += n;
        }
        return out;
    }
}
