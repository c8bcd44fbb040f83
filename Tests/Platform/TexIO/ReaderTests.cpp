// The texture readers: each takes its own format by content, whatever the
// file is called, and refuses everything else without crashing.
#include "TexFixtures.h"

#include <DirectXTex.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace DirectX;
using namespace TexFixtures;

namespace
{
    // The order of the enumerators fixes the integer each reader gets in the loops below, and
    // ReaderCount, kept last, is how many readers there are to try.
    enum Reader
    {
        ByWic,
        ByDds,
        ByTga,
        ByHdr,
        ReaderCount
    };

    // Maps a Reader to its DirectXTex loader. The WIC reader is asked for all frames, so
    // multi-frame files come back as arrays, and any value outside the four readers gives E_FAIL.
    HRESULT RunReader(Reader r, const std::wstring& path, TexMetadata* md, ScratchImage& img)
    {
        switch (r)
        {
        case ByWic: return LoadFromWICFile(path.c_str(), WIC_FLAGS_ALL_FRAMES, md, img);
        case ByDds: return LoadFromDDSFile(path.c_str(), DDS_FLAGS_NONE, md, img);
        case ByTga: return LoadFromTGAFile(path.c_str(), md, img);
        case ByHdr: return LoadFromHDRFile(path.c_str(), md, img);
        default: return E_FAIL;
        }
    }

    // These four RGBA texels are shared by several fixtures. The one alpha below 255 lets a test
    // tell formats that keep alpha from those that drop it.
    const std::vector<uint8_t> k2x2 = {
        255, 0, 0, 255,   0, 255, 0, 255,    // top row: red, green
        0, 0, 255, 255,   255, 255, 255, 128  // bottom row: blue, half-transparent white
    };

    // Builds a 128-byte legacy DDS header with the fixture's default masks, followed by the 16
    // texel bytes, for 144 bytes in all.
    Bytes Dds2x2Rgba()
    {
        DdsDesc d;
        d.width = 2;
        d.height = 2;
        Bytes b = DdsHeader(d);
        b.insert(b.end(), k2x2.begin(), k2x2.end());
        return b;
    }

    // Traced: 128 * 2^(129 - 136) = 1 and 64 * 2^-7 = 0.5, then 128 * 2^(127 - 136) = 0.25 for
    // every channel of the second texel.
    Bytes Hdr2x1()
    {
        // (1, 0.5, 0) and (0.25, 0.25, 0.25): mantissas over 2^(e - 136)
        return Hdr(2, 1, {128, 64, 0, 129, 128, 128, 128, 127});
    }

    // Describes one fixture file: the name it is written under, its maker, the single reader
    // expected to accept it and what that reader must report.
    struct ContentCase
    {
        const char* name;
        Bytes (*make)();
        Reader reader;
        DXGI_FORMAT format;
        size_t width, height;
    };

    // Each name carries another format's extension, or none, so a reader passes only if it judges
    // by content. The GIF is expected as 1x1 because both of its frames are 1x1.
    const ContentCase kContentCases[] = {
        {"png_named.dds", [] { return Png(2, 2, k2x2); }, ByWic, DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2},
        {"bmp_named.tga", [] { return Bmp(2, 2, k2x2); }, ByWic, DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2},
        {"gif_named.png", [] { return TwoFrameGif(); }, ByWic, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1},
        {"dds_named.png", [] { return Dds2x2Rgba(); }, ByDds, DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2},
        {"tga_named.png", [] { return Tga(2, 2, k2x2); }, ByTga, DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2},
        {"hdr_named.bmp", [] { return Hdr2x1(); }, ByHdr, DXGI_FORMAT_R32G32B32A32_FLOAT, 2, 1},
        {"no_extension", [] { return Png(2, 2, k2x2); }, ByWic, DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2},
    };
}

TEST(TexReaders, EachFormatIsTakenByItsReaderAloneWhateverTheName)
{
    TempDir dir;
    // Every file is tried against every reader. Exactly one reader must succeed and all the others
    // must fail.
    for (const ContentCase& c : kContentCases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = Wide(dir.Write(c.name, c.make()));
        for (int r = 0; r < ReaderCount; ++r)
        {
            TexMetadata md;
            ScratchImage img;
            // Reader(r) turns the loop counter back into the enum. A fresh md and img on each pass
            // keep one reader's output out of the next check.
            const HRESULT hr = RunReader(Reader(r), path, &md, img);
            if (r == c.reader)
            {
                ASSERT_TRUE(SUCCEEDED(hr)) << "reader " << r;
                EXPECT_EQ(md.format, c.format);
                EXPECT_EQ(md.width, c.width);
                EXPECT_EQ(md.height, c.height);
                EXPECT_EQ(img.GetMetadata().format, c.format);
            }
            else
            {
                // A refusing reader must also leave the ScratchImage empty, not half filled.
                EXPECT_TRUE(FAILED(hr)) << "reader " << r << " took another format";
                EXPECT_EQ(img.GetImageCount(), 0u);
            }
        }
    }
}

TEST(TexReaders, PngTexelsAndDescription)
{
    // 3x2, each texel distinct, alpha included.
    std::vector<uint8_t> rgba;
    // Texel i is (10i, 100 + i, 200 - i, 255 - 40i), so the last one has alpha 55 and no two
    // texels match.
    for (int i = 0; i < 6; ++i)
        rgba.insert(rgba.end(), {uint8_t(10 * i), uint8_t(100 + i), uint8_t(200 - i), uint8_t(255 - 40 * i)});
    TempDir dir;
    const std::wstring path = Wide(dir.Write("three_by_two.png", Png(3, 2, rgba)));

    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadFromWICFile(path.c_str(), WIC_FLAGS_ALL_FRAMES, &md, img), S_OK);
    EXPECT_EQ(md.width, 3u);
    EXPECT_EQ(md.height, 2u);
    EXPECT_EQ(md.depth, 1u);
    EXPECT_EQ(md.arraySize, 1u);
    EXPECT_EQ(md.mipLevels, 1u);
    EXPECT_EQ(md.miscFlags, 0u);
    EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(md.dimension, TEX_DIMENSION_TEXTURE2D);
    ASSERT_EQ(img.GetImageCount(), 1u);
    const Image* im = img.GetImages();
    // Three texels of 4 bytes make a 12-byte row with no padding, and two rows make 24 bytes,
    // which is why the whole buffer can be compared with rgba.
    EXPECT_EQ(im->rowPitch, 12u);
    EXPECT_EQ(im->slicePitch, 24u);
    EXPECT_EQ(std::vector<uint8_t>(im->pixels, im->pixels + 24), rgba);
}

TEST(TexReaders, BmpTgaAndHdrTexels)
{
    TempDir dir;
    // The BMP goes through WIC and the TGA through its own reader. Both are built from the same
    // k2x2 texels.
    for (auto [name, bytes, reader] : {std::tuple{"a.bmp", Bmp(2, 2, k2x2), ByWic}, std::tuple{"a.tga", Tga(2, 2, k2x2), ByTga}})
    {
        SCOPED_TRACE(name);
        ScratchImage img;
        ASSERT_EQ(RunReader(reader, Wide(dir.Write(name, bytes)), nullptr, img), S_OK);
        const uint8_t* p = img.GetImages()->pixels;
        // Stored bottom-up, delivered top row first.
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>({255, 0, 0, 255}));
        // A 2-wide RGBA row is 8 bytes, so byte 8 starts the bottom row. p[15] is the alpha of the
        // bottom-right texel, 128 in k2x2.
        EXPECT_EQ(std::vector<uint8_t>(p + 8, p + 12), std::vector<uint8_t>({0, 0, 255, 255}));
        // BMP has no alpha: opaque.
        EXPECT_EQ(p[15], reader == ByTga ? 128 : 255);
    }

    ScratchImage hdr;
    ASSERT_EQ(LoadFromHDRFile(Wide(dir.Write("a.hdr", Hdr2x1())).c_str(), nullptr, hdr), S_OK);
    // The HDR reader gives four floats per texel and adds alpha 1 to each RGBE value, so expect
    // holds eight floats for two texels.
    const float* f = reinterpret_cast<const float*>(hdr.GetImages()->pixels);
    const float expect[8] = {1.0f, 0.5f, 0.0f, 1.0f, 0.25f, 0.25f, 0.25f, 1.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(f[i], expect[i]) << i;
}

TEST(TexReaders, CompressedVariantsDecodeAndTheirTruncationsFail)
{
    // 16x8 gradient: long enough runs for run-length coding, smooth for JPEG.
    const int w = 16, h = 8;
    // rgba feeds the 8-bit writers and rgb feeds the HDR writer. At x = 8, y = 3 they hold (128,
    // 96, 128, 255) and (2, 0.375, 2).
    std::vector<uint8_t> rgba;
    std::vector<float> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            rgba.insert(rgba.end(), {uint8_t(x * 16), uint8_t(y * 32), 128, 255});
            rgb.insert(rgb.end(), {x / 4.0f, y / 8.0f, 2.0f});
        }
    struct Case
    {
        const char* what;
        Bytes bytes;
        Reader reader;
    };
    // Compressed files written by stb sit beside the hand-built flat ones, so each reader is
    // checked on decoding and on cut-off input.
    const Case cases[] = {
        {"png", Png(w, h, rgba), ByWic},
        {"jpeg", StbJpeg(w, h, rgba), ByWic},
        {"rle tga", StbRleTga(w, h, rgba), ByTga},
        {"rle hdr", StbRleHdr(w, h, rgb), ByHdr},
        {"bmp", Bmp(w, h, rgba), ByWic},
        {"gif", TwoFrameGif(), ByWic},
        {"flat hdr", Hdr2x1(), ByHdr},
        {"dds", Dds2x2Rgba(), ByDds},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchImage img;
        // Every case reuses the file name whole, and writing it again replaces the previous case's
        // bytes.
        ASSERT_EQ(RunReader(c.reader, Wide(dir.Write("whole", c.bytes)), nullptr, img), S_OK);
        // The size test picks out the 16x8 run-length HDR and leaves out the flat 2x1 one, whose
        // header and eight texel bytes stay well under 100 bytes.
        if (c.reader == ByHdr && c.bytes.size() > 100)
        {
            const float* f = reinterpret_cast<const float*>(img.GetImage(0, 0, 0)->pixels);
            // Texel (8, 3) starts at float (3 * 16 + 8) * 4 = 224. It was written as (8 / 4, 3 /
            // 8, 2) = (2, 0.375, 2), and the tolerances allow for RGBE's shared exponent.
            const size_t at = (3 * w + 8) * 4;  // x = 8, y = 3
            EXPECT_NEAR(f[at], 2.0f, 0.02f);
            EXPECT_NEAR(f[at + 1], 0.375f, 0.01f);
            EXPECT_NEAR(f[at + 2], 2.0f, 0.02f);
        }
        else if (c.reader != ByHdr && c.reader != ByDds && c.bytes.size() > 100)
        {
            // Here the same texel holds (8 * 16, 3 * 32, 128) = (128, 96, 128). The tolerance of 6
            // covers JPEG's loss. The size test leaves out the tiny GIF, and the reader test
            // leaves out the DDS.
            const uint8_t* p = img.GetImage(0, 0, 0)->pixels;
            const size_t at = (3 * w + 8) * 4;
            EXPECT_NEAR(p[at], 128, 6);
            EXPECT_NEAR(p[at + 1], 96, 6);
            EXPECT_NEAR(p[at + 2], 128, 6);
        }
        // Every cut short of the whole file fails.
        for (size_t cut : {size_t(1), size_t(2), size_t(5), c.bytes.size() / 2})
        {
            // A cut at or beyond the file size would leave nothing, or reach before begin(), so it
            // is skipped. The half cut is always smaller than any non-empty file.
            if (cut >= c.bytes.size())
                continue;
            // shorter drops the last cut bytes of the file, and each pass overwrites the file
            // named part.
            Bytes shorter(c.bytes.begin(), c.bytes.end() - cut);
            ScratchImage part;
            EXPECT_TRUE(FAILED(RunReader(c.reader, Wide(dir.Write("part", shorter)), nullptr, part))) << "cut " << cut;
            EXPECT_EQ(part.GetImageCount(), 0u);
        }
    }
}

TEST(TexReaders, GifFramesBecomeArraySlicesOnlyWhenAsked)
{
    TempDir dir;
    const std::wstring path = Wide(dir.Write("anim.gif", TwoFrameGif()));

    ScratchImage all;
    TexMetadata md;
    // With WIC_FLAGS_ALL_FRAMES each frame becomes an array item. Items are read back with
    // GetImage(mip 0, item, slice 0).
    ASSERT_EQ(LoadFromWICFile(path.c_str(), WIC_FLAGS_ALL_FRAMES, &md, all), S_OK);
    EXPECT_EQ(md.arraySize, 2u);
    ASSERT_EQ(all.GetImageCount(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(all.GetImage(0, 0, 0)->pixels, all.GetImage(0, 0, 0)->pixels + 4),
              std::vector<uint8_t>({255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(all.GetImage(0, 1, 0)->pixels, all.GetImage(0, 1, 0)->pixels + 4),
              std::vector<uint8_t>({0, 0, 255, 255}));

    ScratchImage first;
    // Without that flag only the first frame is loaded, and md is overwritten with the single-item
    // description.
    ASSERT_EQ(LoadFromWICFile(path.c_str(), WIC_FLAGS_NONE, &md, first), S_OK);
    EXPECT_EQ(md.arraySize, 1u);
    EXPECT_EQ(first.GetImageCount(), 1u);
}

TEST(TexReaders, MissingTruncatedAndRandomFilesFailEveryReader)
{
    TempDir dir;
    std::vector<uint8_t> rgba(16 * 16 * 4, 77);
    Bytes png = Png(16, 16, rgba);
    Bytes truncatedPng(png.begin(), png.begin() + png.size() / 2);
    Bytes random(4096);
    // A fixed seed makes the random bytes the same on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (auto& b : random)
        b = uint8_t(rng());
    Bytes dds = Dds2x2Rgba();
    // The DDS loses one texel byte and the TGA loses three, so only the pixel data is short while
    // both headers stay whole.
    Bytes truncatedDds(dds.begin(), dds.end() - 1);
    Bytes tga = Tga(2, 2, k2x2);
    Bytes truncatedTga(tga.begin(), tga.end() - 3);

    // Besides damaged files, the list covers a name that does not exist, a directory, an empty
    // file and a bare 8-byte PNG signature with nothing after it.
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"missing", Wide(dir.Path("does_not_exist.png"))},
        {"directory", Wide(dir.Root().string())},
        {"empty", Wide(dir.Write("empty.png", {}))},
        {"truncated png", Wide(dir.Write("trunc.png", truncatedPng))},
        {"random bytes", Wide(dir.Write("random.png", random))},
        {"truncated dds", Wide(dir.Write("trunc.dds", truncatedDds))},
        {"truncated tga", Wide(dir.Write("trunc.tga", truncatedTga))},
        {"signature only", Wide(dir.Write("sig.png", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))},
    };
    for (const auto& [what, path] : cases)
    {
        for (int r = 0; r < ReaderCount; ++r)
        {
            ScratchImage img;
            TexMetadata md;
            // Every reader must fail on every case and leave neither images nor a pixel buffer
            // behind.
            EXPECT_TRUE(FAILED(RunReader(Reader(r), path, &md, img))) << what << ", reader " << r;
            EXPECT_EQ(img.GetImageCount(), 0u);
            EXPECT_EQ(img.GetPixels(), nullptr);
        }
    }
    ScratchImage img;
    // A null path must fail as well, here with null metadata.
    EXPECT_TRUE(FAILED(LoadFromWICFile(nullptr, WIC_FLAGS_NONE, nullptr, img)));
}

// A pipe or a device named as a texture is refused at once by every reader:
// a pipe with no writer must not make the open wait.
TEST(TexReaders, PipesAndDevicesAreRefusedWithoutWaiting)
{
    TempDir dir;
    // The FIFO has no writer, and zero.png points at /dev/zero, a device that never reaches end of
    // file. Both carry a .png name.
    ASSERT_EQ(mkfifo(dir.Path("pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.Path("zero.png"));

    // A reader that waits is woken by the alarm (its open fails), so the test
    // fails instead of hanging.
    static volatile sig_atomic_t woken = 0;
    // sa_flags stays zero, so SA_RESTART is not set. When SIGALRM arrives, a blocked open or read
    // returns with EINTR instead of resuming, and the reader fails.
    struct sigaction wake = {}, old = {};
    // A captureless lambda converts to the plain function pointer that sa_handler needs. It can
    // reach woken only because woken is static.
    wake.sa_handler = [](int) { woken = 1; };
    // The previous action is kept so that it can be put back after the loop.
    sigaction(SIGALRM, &wake, &old);
    for (const char* name : {"pipe.png", "zero.png"})
    {
        for (int r = 0; r < ReaderCount; ++r)
        {
            woken = 0;
            ScratchImage img;
            TexMetadata md;
            // Each reader gets five seconds. alarm(0) cancels a pending alarm so that it cannot
            // fire during the next reader.
            alarm(5);
            EXPECT_TRUE(FAILED(RunReader(Reader(r), Wide(dir.Path(name)), &md, img))) << name << ", reader " << r;
            alarm(0);
            // If woken is set, the alarm fired, so the reader was still blocked after five seconds
            // even if it then failed.
            EXPECT_EQ(woken, 0) << name << ", reader " << r << " waited";
            EXPECT_EQ(img.GetImageCount(), 0u);
        }
    }
    // Puts back whatever SIGALRM handling was in place before the test.
    sigaction(SIGALRM, &old, nullptr);
}

TEST(TexReaders, JapanesePathIsOpened)
{
    TempDir dir;
    const char8_t* name = u8"テクスチャ.png";
    // u8 literals are char8_t in C++20, so the bytes are reinterpreted as char to build the UTF-8
    // std::string that Write and Wide take.
    const std::string utf8(reinterpret_cast<const char*>(name));
    const std::string path = dir.Write(utf8, Png(2, 2, k2x2));
    ScratchImage img;
    // Wide turns the UTF-8 path into one wchar_t per code point before the reader opens it.
    EXPECT_EQ(LoadFromWICFile(Wide(path).c_str(), WIC_FLAGS_NONE, nullptr, img), S_OK);
}

TEST(TexReaders, ScratchImageMovesAndReleases)
{
    ScratchImage a;
    // The arguments are format, width, height, array size 2 and mip count 0. A count of 0 asks for
    // the full chain, 4 to 2 to 1, so three levels for each of two items make six images.
    ASSERT_EQ(a.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 2, 0), S_OK);
    EXPECT_EQ(a.GetMetadata().mipLevels, 3u);
    EXPECT_EQ(a.GetImageCount(), 6u);
    // Moving leaves the source empty, as the check on a confirms.
    ScratchImage b(std::move(a));
    EXPECT_EQ(a.GetImageCount(), 0u);
    EXPECT_EQ(b.GetImageCount(), 6u);
    // Mip 2 of item 1 is the 1x1 level. Mip 3 does not exist, so GetImage returns null.
    EXPECT_EQ(b.GetImage(2, 1, 0)->width, 1u);
    EXPECT_EQ(b.GetImage(3, 0, 0), nullptr);
    ScratchImage c;
    c = std::move(b);
    // Each item takes 64 + 16 + 4 bytes for its 4x4, 2x2 and 1x1 levels at 4 bytes per texel, and
    // two items make 168.
    EXPECT_EQ(c.GetPixelsSize(), 2u * (64 + 16 + 4));
    // Release drops both the pixels and the metadata, so the object reads as if it had never been
    // initialised.
    c.Release();
    EXPECT_EQ(c.GetImages(), nullptr);
    EXPECT_EQ(c.GetMetadata().width, 0u);
}
