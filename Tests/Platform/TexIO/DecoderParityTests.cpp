// The imaging formats decode to the texels the earlier stb-based reader gave:
// variants of PNG, BMP and GIF that the game's files and tools may produce
// are decoded by the readers and by stb_image (kept here as the reference
// only) and must agree byte for byte. JPEG decoders differ in rounding, so
// JPEG is compared within a small tolerance. Hostile files: the regression
// corpus of the fuzz targets goes through every reader.
#include "TexFixtures.h"
#include "Support/BuildPaths.h"

#include <DirectXTex.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace DirectX;
using namespace TexFixtures;

namespace
{
    // Tests/Fuzz/corpus/<target> in the source tree.
    std::filesystem::path Corpus(const char* target)
    {
        return lxtest::SourceDir() / "Tests" / "Fuzz" / "corpus" / target;
    }

    Bytes ReadAll(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened yields an empty Bytes rather than an error. The extra
        // parentheses around the first iterator keep this a variable construction, not a function
        // declaration.
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    struct Texels
    {
        // frames counts GIF frames; rgba holds width*height*4 bytes per frame, back to back.
        int width = 0, height = 0, frames = 0;
        std::vector<uint8_t> rgba;
    };

    // What the earlier reader gave: stb's 8-bit RGBA, every GIF frame.
    bool Reference(const Bytes& file, Texels& out)
    {
        int comp = 0;
        stbi_uc* pixels = nullptr;
        // The GIF signature selects stb's animated loader, which returns all frames in one block;
        // other files go through the still-image loader as a single frame. Both request 4
        // channels, so every result is 8-bit RGBA whatever comp reports.
        if (file.size() > 3 && std::memcmp(file.data(), "GIF", 3) == 0)
        {
            int* delays = nullptr;
            pixels = stbi_load_gif_from_memory(file.data(), int(file.size()), &delays, &out.width, &out.height,
                                               &out.frames, &comp, 4);
            // Frame delays are not compared, so they are freed at once.
            stbi_image_free(delays);
        }
        else
        {
            pixels = stbi_load_from_memory(file.data(), int(file.size()), &out.width, &out.height, &comp, 4);
            out.frames = 1;
        }
        if (!pixels)
            return false;
        // The copy size comes from the dimensions stb reported: one RGBA plane per frame.
        out.rgba.assign(pixels, pixels + size_t(out.width) * out.height * 4 * out.frames);
        stbi_image_free(pixels);
        return true;
    }

    bool Ours(const Bytes& file, Texels& out)
    {
        TexMetadata md;
        ScratchImage img;
        // WIC_FLAGS_ALL_FRAMES makes each GIF frame an array item, so md.arraySize is the frame
        // count compared against stb's.
        if (FAILED(LoadFromWICMemory(file.data(), file.size(), WIC_FLAGS_ALL_FRAMES, &md, img)))
            return false;
        out.width = int(md.width);
        out.height = int(md.height);
        out.frames = int(md.arraySize);
        // The whole pixel block is copied. The byte-for-byte comparison needs the items to lie in
        // frame order, in the same 8-bit RGBA layout as stb's output.
        out.rgba.assign(img.GetPixels(), img.GetPixels() + img.GetPixelsSize());
        return true;
    }

    // ---- PNG through libpng's writer, every colour type and depth ----------

    struct PngSpec
    {
        const char* what;
        int colorType;
        int depth;
        bool interlaced;
        bool trns;
    };

    // Encodes a w x h PNG of the given colour type, depth, interlacing and transparency with
    // libpng, writing into memory through the callback below.
    Bytes WritePng(const PngSpec& s, int w, int h)
    {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, size_t n) {
                // The io pointer is &out from png_set_write_fn, so every chunk libpng emits is
                // appended to the returned buffer.
                auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
                o->insert(o->end(), data, data + n);
            },
            nullptr);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), s.depth, s.colorType,
                     s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (s.colorType == PNG_COLOR_TYPE_PALETTE)
        {
            png_color pal[16];
            for (int i = 0; i < 16; ++i)
                pal[i] = png_color{png_byte(i * 16), png_byte(255 - i * 13), png_byte(i * 7)};
            // The palette holds 1 << min(depth, 4) entries: 2 at depth 1, and 16 at depths 4 and
            // 8, so 8-bit indices are masked below.
            png_set_PLTE(png, info, pal, 1 << std::min(s.depth, 4));
            if (s.trns)
            {
                png_byte alpha[3] = {0, 128, 200};
                // Only the first three entries get alpha; the remaining entries stay opaque.
                png_set_tRNS(png, info, alpha, 3, nullptr);
            }
        }
        else if (s.trns)
        {
            // A colour key: grey images use 1 and RGB images (3,2,1). Texels equal to the key
            // decode as transparent.
            png_color_16 key{};
            key.gray = 1;
            key.red = 3;
            key.green = 2;
            key.blue = 1;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
        png_write_info(png, info);
        if (s.depth == 16)
            png_set_swap(png);  // rows below are little-endian 16-bit
        const int channels = s.colorType == PNG_COLOR_TYPE_RGB ? 3
            : s.colorType == PNG_COLOR_TYPE_RGBA              ? 4
            : s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA        ? 2
                                                              : 1;
        // Rows are packed into whole bytes: 13 texels of 1-bit grey need 13 bits, so 2 bytes; 13
        // texels of 16-bit RGB need 78 bytes.
        const size_t rowBytes = (size_t(w) * channels * s.depth + 7) / 8;
        std::vector<Bytes> rows(size_t(h), Bytes(rowBytes, 0));
        for (int y = 0; y < h; ++y)
            for (size_t i = 0; i < rowBytes; ++i)
            {
                // The byte pattern varies with row and column; at depths below 8 each byte fills
                // several texels.
                uint8_t v = uint8_t((y * 29 + int(i) * 11) ^ (int(i) * 5));
                if (s.colorType == PNG_COLOR_TYPE_PALETTE && s.depth == 8)
                    v &= 15;  // within the palette
                rows[size_t(y)][i] = v;
            }
        std::vector<png_bytep> pointers;
        for (auto& r : rows)
            pointers.push_back(r.data());
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }

    // ---- BMP, byte by byte ---------------------------------------------------

    struct BmpSpec
    {
        const char* what;
        uint32_t headerSize;
        int bpp;
        uint32_t compression;
        uint32_t masks[4];
        bool topDown;
        int paletteEntries;
        bool zeroAlpha;
    };

    // Writes a BMP byte by byte: a 14-byte file header, then a 12-byte core header or a
    // 40/108/124-byte info header, optional masks, the palette and the rows.
    Bytes WriteBmp(const BmpSpec& s, int w, int h)
    {
        // Rows pad to 4 bytes: 11 texels at 24 bpp are 264 bits, (264+31)/32 = 9 words, 36 bytes.
        const uint32_t row = uint32_t((w * s.bpp + 31) / 32 * 4);
        // A 40-byte header with compression 3 carries its three masks after the header; larger
        // headers hold them inside.
        const bool masksAfter = s.headerSize == 40 && s.compression == 3;
        // Core-header palettes use 3-byte entries, the others 4-byte entries.
        const uint32_t entry = s.headerSize == 12 ? 3 : 4;
        // The offset to the pixel data; for example, a 4-bit info header with 16 entries gives 14
        // + 40 + 16*4 = 118.
        const uint32_t offset = 14 + s.headerSize + (masksAfter ? 12 : 0) + uint32_t(s.paletteEntries) * entry;
        Bytes b{'B', 'M'};
        // File size, then the two reserved 16-bit fields written as one zero word, then the data
        // offset.
        Put32(b, offset + row * uint32_t(h));
        Put32(b, 0);
        Put32(b, offset);
        Put32(b, s.headerSize);
        // The core header stores width, height, planes and bit count as 16-bit fields; topDown is
        // not written here.
        if (s.headerSize == 12)
        {
            Put16(b, uint32_t(w));
            Put16(b, uint32_t(h));
            Put16(b, 1);
            Put16(b, uint32_t(s.bpp));
        }
        else
        {
            Put32(b, uint32_t(w));
            // A negative height marks top-down rows.
            Put32(b, uint32_t(s.topDown ? -h : h));
            Put16(b, 1);
            Put16(b, uint32_t(s.bpp));
            Put32(b, s.compression);
            Put32(b, row * uint32_t(h));
            Put32(b, 2835);
            Put32(b, 2835);
            // Colours used is the palette count; the important-colours field after it is 0.
            Put32(b, uint32_t(s.paletteEntries));
            Put32(b, 0);
            if (s.headerSize > 40)
            {
                // For 108- and 124-byte headers, four masks follow the 40-byte part and zeros pad
                // out to the declared header size.
                for (uint32_t m : s.masks)
                    Put32(b, m);
                while (b.size() < 14 + s.headerSize)
                    b.push_back(0);
            }
            else if (masksAfter)
            {
                for (int i = 0; i < 3; ++i)
                    Put32(b, s.masks[i]);
            }
        }
        for (int i = 0; i < s.paletteEntries; ++i)
        {
            // Three colour bytes per entry, plus a zero fourth byte in 4-byte entries.
            b.push_back(uint8_t(i * 40));
            b.push_back(uint8_t(255 - i * 17));
            b.push_back(uint8_t(i * 90));
            if (entry == 4)
                b.push_back(0);
        }
        for (int y = 0; y < h; ++y)
            for (uint32_t i = 0; i < row; ++i)
            {
                // Padding bytes at the end of each row get the pattern too.
                uint8_t v = uint8_t(y * 31 + int(i) * 7 + 3);
                if (s.bpp <= 8 && s.paletteEntries > 0)
                {
                    // Palette indices within the palette. stb took four
                    // entries fewer from a core header's palette than it
                    // has (the rest it read from unset memory): stay below.
                    const int usable = s.headerSize == 12 ? s.paletteEntries - 4 : s.paletteEntries;
                    // Texels per byte: 8 at 1 bpp, 2 at 4 bpp, 1 at 8 bpp. Each index is (v+k) mod
                    // usable, with the first texel packed into the highest bits.
                    const int per = 8 / s.bpp;
                    uint8_t packed = 0;
                    for (int k = 0; k < per; ++k)
                        packed = uint8_t((packed << s.bpp) | ((v + k) % usable));
                    v = packed;
                }
                // At 32 bpp rows are already 4-byte aligned, so i % 4 == 3 picks each texel's
                // fourth byte.
                if (s.zeroAlpha && s.bpp == 32 && i % 4 == 3)
                    v = 0;
                b.push_back(v);
            }
        return b;
    }

    // ---- GIF, byte by byte -----------------------------------------------------

    // LZW of 8-bit indices with no dictionary growth: clear code after every
    // few codes keeps every code 9 bits wide.
    Bytes Lzw(const std::vector<uint8_t>& indices)
    {
        // The leading 8 is the minimum code size, so clear is 256, end is 257 and codes start 9
        // bits wide.
        Bytes out{8};
        Bytes bits;
        uint32_t acc = 0;
        int n = 0;
        // Places each 9-bit code above the bits already waiting in acc, least significant first,
        // and emits every whole byte.
        auto put = [&](uint32_t code) {
            acc |= code << n;
            n += 9;
            while (n >= 8)
            {
                bits.push_back(uint8_t(acc));
                acc >>= 8;
                n -= 8;
            }
        };
        put(256);
        for (size_t i = 0; i < indices.size(); ++i)
        {
            // A clear code comes before every 200th index. Between clears at most 199 literals add
            // 198 entries, 258 to 455, all below 512, so the decoder never widens to 10 bits.
            if (i % 200 == 199)
                put(256);
            put(indices[i]);
        }
        // For example, a single index gives clear, index and end: 27 bits, three full bytes plus a
        // final partial byte.
        put(257);
        if (n > 0)
            bits.push_back(uint8_t(acc));
        // Data goes out in sub-blocks of at most 255 bytes, each led by its length; a zero-length
        // block ends the image data.
        for (size_t i = 0; i < bits.size(); i += 255)
        {
            const size_t len = std::min<size_t>(255, bits.size() - i);
            out.push_back(uint8_t(len));
            out.insert(out.end(), bits.begin() + long(i), bits.begin() + long(i + len));
        }
        out.push_back(0);
        return out;
    }

    struct GifFrame
    {
        int left, top, w, h;
        bool interlaced;
        int dispose;
        int transparent;  // -1 for none
        bool localPalette;
    };

    // Builds a GIF89a with a w x h screen: header, 256-colour global palette, then per frame a
    // graphic control extension, image descriptor, optional local palette and LZW data, and
    // finally the trailer.
    Bytes WriteGif(int w, int h, int background, const std::vector<GifFrame>& frames)
    {
        Bytes b{'G', 'I', 'F', '8', '9', 'a'};
        Put16(b, uint32_t(w));
        Put16(b, uint32_t(h));
        b.push_back(0x87);  // global palette of 256
        b.push_back(uint8_t(background));
        b.push_back(0);
        // Red equals blue: stb filled the background with the colour's
        // channels swapped, which the readers do not repeat.
        for (int i = 0; i < 256; ++i)
            b.insert(b.end(), {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 3)});
        int seed = 1;
        for (const GifFrame& f : frames)
        {
            // Graphic control: the disposal method in bits 2-4, bit 0 set when a transparent index
            // is given, zero delay, then that index.
            b.insert(b.end(), {0x21, 0xF9, 4, uint8_t((f.dispose << 2) | (f.transparent >= 0 ? 1 : 0)), 0, 0,
                               uint8_t(f.transparent >= 0 ? f.transparent : 0), 0});
            b.push_back(0x2C);
            Put16(b, uint32_t(f.left));
            Put16(b, uint32_t(f.top));
            Put16(b, uint32_t(f.w));
            Put16(b, uint32_t(f.h));
            // 0x87 adds a local 256-colour palette; 0x40 marks interlaced rows.
            b.push_back(uint8_t((f.localPalette ? 0x87 : 0) | (f.interlaced ? 0x40 : 0)));
            if (f.localPalette)
                for (int i = 0; i < 256; ++i)
                    b.insert(b.end(), {uint8_t(255 - i), uint8_t(i * 5), uint8_t(i)});
            std::vector<uint8_t> idx(size_t(f.w) * size_t(f.h));
            for (size_t i = 0; i < idx.size(); ++i)
                idx[i] = uint8_t((i * 7 + size_t(seed) * 13) % 5 == 0 ? 9 : (i * 3 + size_t(seed)) % 40);
            ++seed;
            const Bytes data = Lzw(idx);
            b.insert(b.end(), data.begin(), data.end());
        }
        b.push_back(0x3B);
        return b;
    }

    void ExpectSame(const Bytes& file)
    {
        Texels ref, ours;
        // An ASSERT here returns from this helper only; the failure is recorded and the calling
        // test goes on to its next case.
        ASSERT_TRUE(Reference(file, ref));
        ASSERT_TRUE(Ours(file, ours));
        EXPECT_EQ(ours.width, ref.width);
        EXPECT_EQ(ours.height, ref.height);
        EXPECT_EQ(ours.frames, ref.frames);
        ASSERT_EQ(ours.rgba.size(), ref.rgba.size());
        // Counts the differing bytes and remembers the first, so one message reports both how many
        // differ and where they start.
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < ref.rgba.size(); ++i)
            if (ours.rgba[i] != ref.rgba[i] && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << "first at byte " << first << ": " << int(ours.rgba[first]) << " instead of "
                              << int(ref.rgba[first]);
    }
}

TEST(TexDecoders, PngOfEveryColourTypeAndDepthDecodesAsBefore)
{
    const PngSpec specs[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey 8 with key", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb 8 with key", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"rgba 16", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette 4 with alpha", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"palette 8 interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, false},
    };
    for (const PngSpec& s : specs)
    {
        SCOPED_TRACE(s.what);
        // At depths below 8, 13 texels leave a partial byte at the end of each row, for example 13
        // bits at depth 1.
        ExpectSame(WritePng(s, 13, 7));
    }
}

TEST(TexDecoders, BmpOfEveryDepthAndHeaderDecodesAsBefore)
{
    const BmpSpec specs[] = {
        {"1-bit", 40, 1, 0, {}, false, 2, false},
        {"4-bit", 40, 4, 0, {}, false, 16, false},
        {"8-bit, short palette", 40, 8, 0, {}, false, 40, false},
        {"8-bit core header", 12, 8, 0, {}, false, 30, false},
        {"24-bit core header", 12, 24, 0, {}, false, 0, false},
        {"24-bit top-down", 40, 24, 0, {}, true, 0, false},
        {"16-bit 555", 40, 16, 0, {}, false, 0, false},
        {"16-bit 565 fields", 40, 16, 3, {0xF800, 0x7E0, 0x1F, 0}, false, 0, false},
        {"32-bit with alpha", 40, 32, 0, {}, false, 0, false},
        {"32-bit, alpha all zero", 40, 32, 0, {}, false, 0, true},
        {"32-bit fields", 40, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0}, true, 0, false},
        {"32-bit v5 fields with alpha", 124, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false, 0, false},
        {"16-bit v4 4444", 108, 16, 3, {0xF00, 0xF0, 0xF, 0xF000}, false, 0, false},
        {"24-bit v5", 124, 24, 0, {}, false, 0, false},
    };
    for (const BmpSpec& s : specs)
    {
        SCOPED_TRACE(s.what);
        // Width 11 needs row padding at every depth, for example 33 bytes padded to 36 at 24 bpp.
        ExpectSame(WriteBmp(s, 11, 5));
    }
}

TEST(TexDecoders, GifFramesComposeAsBefore)
{
    struct Case
    {
        const char* what;
        int background;
        std::vector<GifFrame> frames;
    };
    // Disposal 1 keeps the frame and 2 restores its area to the background colour; index 9 is
    // transparent in the frames that give it.
    const Case cases[] = {
        {"one full frame", 0, {{0, 0, 9, 6, false, 0, -1, false}}},
        {"interlaced", 0, {{0, 0, 9, 19, true, 0, -1, false}}},
        {"part frame, background colour", 5, {{2, 1, 4, 3, false, 0, -1, false}}},
        {"transparent pixels keep what was there",
         0,
         {{0, 0, 9, 6, false, 1, -1, false}, {1, 1, 6, 4, false, 1, 9, true}}},
        {"disposal to background",
         3,
         {{1, 1, 5, 4, false, 2, 9, false}, {0, 0, 9, 6, false, 2, 9, false}, {3, 2, 4, 3, false, 0, -1, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Only the interlaced case, whose name starts with 'i', gets 19 rows to hold its 9x19
        // frame; the rest use 6.
        ExpectSame(WriteGif(9, c.what[0] == 'i' ? 19 : 6, c.background, c.frames));
    }
}

// Two things stb got wrong, done soundly: "restore to previous" brings back
// the frame before (stb read it from before its own buffer), and the
// background colour keeps its channel order.
TEST(TexDecoders, GifRestoreToPreviousAndBackgroundColour)
{
    // Screen 3x1, flags 0x81 for a 4-colour global palette, then the colours (10,20,30),
    // (200,100,50), (1,2,3) and (0,0,0).
    Bytes b{'G', 'I', 'F', '8', '9', 'a', 3, 0, 1, 0, 0x81, 1, 0,
            10, 20, 30, 200, 100, 50, 1, 2, 3, 0, 0, 0};  // four colours, background 1
    // Each frame is one texel at column x with the given palette index and disposal method.
    auto frame = [&](int x, int index, int dispose) {
        b.insert(b.end(), {0x21, 0xF9, 4, uint8_t(dispose << 2), 0, 0, 0, 0});
        b.insert(b.end(), {0x2C, uint8_t(x), 0, 0, 0, 1, 0, 1, 0, 0});
        const Bytes data = Lzw({uint8_t(index)});
        b.insert(b.end(), data.begin(), data.end());
    };
    // Frame 1 draws colour 0 at x=0 and is kept; the rest of the screen shows the background
    // (200,100,50).
    frame(0, 0, 1);
    // Frame 2 draws (1,2,3) at x=1 with disposal 3, so before frame 3 is drawn that texel returns
    // to what frame 1 left there: the background.
    frame(1, 2, 3);
    frame(2, 0, 0);
    b.push_back(0x3B);

    Texels t;
    ASSERT_TRUE(Ours(b, t));
    ASSERT_EQ(t.frames, 3);
    // Each frame is three opaque RGBA texels, 12 bytes.
    const Bytes first{10, 20, 30, 255, 200, 100, 50, 255, 200, 100, 50, 255};
    const Bytes second{10, 20, 30, 255, 1, 2, 3, 255, 200, 100, 50, 255};
    const Bytes third{10, 20, 30, 255, 200, 100, 50, 255, 10, 20, 30, 255};
    EXPECT_EQ(Bytes(t.rgba.begin(), t.rgba.begin() + 12), first);
    EXPECT_EQ(Bytes(t.rgba.begin() + 12, t.rgba.begin() + 24), second);
    EXPECT_EQ(Bytes(t.rgba.begin() + 24, t.rgba.end()), third);
}

TEST(TexDecoders, JpegDecodesCloseToBefore)
{
    const int w = 24, h = 16;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {uint8_t(x * 10), uint8_t(y * 15), uint8_t(200 - x * 4), 255});
    for (int quality : {60, 95})
    {
        Bytes file;
        stbi_write_jpg_to_func(AppendTo, &file, w, h, 4, rgba.data(), quality);
        Texels ref, ours;
        ASSERT_TRUE(Reference(file, ref));
        ASSERT_TRUE(Ours(file, ours));
        ASSERT_EQ(ours.rgba.size(), ref.rgba.size());
        for (size_t i = 0; i < ref.rgba.size(); ++i)
            ASSERT_NEAR(ours.rgba[i], ref.rgba[i], 8) << "byte " << i << ", quality " << quality;
    }
}

// Every input the fuzz targets ever failed on, and hand-made hostile files,
// through every reader: each either loads a consistent image or fails clean.
TEST(TexDecoders, RegressionCorpusThroughEveryReader)
{
    int files = 0;
    // directory_iterator throws if a corpus directory is missing, which fails the test.
    for (const char* target : {"fuzz_image", "fuzz_texture"})
        for (const auto& entry : std::filesystem::directory_iterator(Corpus(target)))
        {
            const Bytes bytes = ReadAll(entry.path());
            SCOPED_TRACE(entry.path().filename().string());
            ++files;
            // Every file goes to all four readers whatever its format, so each reader must reject
            // data it does not handle without leaving images behind.
            for (int reader = 0; reader < 4; ++reader)
            {
                TexMetadata md;
                ScratchImage img;
                HRESULT hr = E_FAIL;
                switch (reader)
                {
                case 0: hr = LoadFromWICMemory(bytes.data(), bytes.size(), WIC_FLAGS_ALL_FRAMES, &md, img); break;
                case 1: hr = LoadFromDDSMemory(bytes.data(), bytes.size(), DDS_FLAGS_NONE, &md, img); break;
                case 2: hr = LoadFromTGAMemory(bytes.data(), bytes.size(), &md, img); break;
                default: hr = LoadFromHDRMemory(bytes.data(), bytes.size(), &md, img); break;
                }
                if (FAILED(hr))
                    EXPECT_EQ(img.GetImageCount(), 0u) << "reader " << reader;
                else
                    EXPECT_EQ(img.GetImageCount(), md.arraySize * md.mipLevels) << "reader " << reader;
            }
        }
    // More than ten files are required, so an emptied corpus cannot pass by testing nothing.
    EXPECT_GT(files, 10);
}

TEST(TexDecoders, HostileImageFilesFail)
{
    for (const char* name : {"jpeg-huffman-counts-past-table", "jpeg-undefined-dc-table", "bmp-offset-past-end",
                             "gif-frame-outside-screen", "png-huge-claim-short-data"})
    {
        const Bytes bytes = ReadAll(Corpus("fuzz_image") / name);
        // ReadAll returns empty for a missing file, so this check tells a missing corpus entry
        // apart from one the reader accepts.
        ASSERT_FALSE(bytes.empty()) << name;
        ScratchImage img;
        // No metadata is requested; only the result code matters.
        EXPECT_TRUE(FAILED(LoadFromWICMemory(bytes.data(), bytes.size(), WIC_FLAGS_ALL_FRAMES, nullptr, img))) << name;
    }
}

TEST(TexDecoders, BmpIndexPastItsPaletteIsOpaqueBlack)
{
    // Two palette entries (red, blue); the indices 200, 255 and 99 have none.
    const Bytes bytes = ReadAll(Corpus("fuzz_image") / "bmp-index-past-palette");
    Texels t;
    ASSERT_TRUE(Ours(bytes, t));
    ASSERT_EQ(t.width, 4);
    ASSERT_EQ(t.height, 2);
    // Bottom row first in the file: 0, 1, 200, 255.
    const uint8_t* bottom = t.rgba.data() + 4 * 4;
    EXPECT_EQ(Bytes(bottom, bottom + 4), Bytes({255, 0, 0, 255}));
    EXPECT_EQ(Bytes(bottom + 4, bottom + 8), Bytes({0, 0, 255, 255}));
    // Index 200 has no palette entry and decodes as opaque black.
    EXPECT_EQ(Bytes(bottom + 8, bottom + 12), Bytes({0, 0, 0, 255}));
}
