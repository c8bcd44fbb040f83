// DDS layouts (mip chains, arrays, cube maps, formats) and mip generation.
#include "TexFixtures.h"

#include <DirectXTex.h>

#include <gtest/gtest.h>

using namespace DirectX;
using namespace TexFixtures;

namespace
{
    // Appends count bytes valued first, first+1, and so on (wrapping at 256) to a copy of the
    // header. With first 0, each byte's value is its offset into the texel data, so a test can
    // tell where a level or slice begins from its first byte.
    Bytes WithTexels(Bytes header, size_t count, uint8_t first = 0)
    {
        for (size_t i = 0; i < count; ++i)
            header.push_back(uint8_t(first + i));
        return header;
    }

    HRESULT LoadDds(const Bytes& b, TexMetadata& md, ScratchImage& img)
    {
        // The tests below reuse one md/img pair across loads and expect each load's own results
        // rather than leftovers.
        return LoadFromDDSMemory(b.data(), b.size(), DDS_FLAGS_NONE, &md, img);
    }
}

TEST(DdsReader, MipChainKeepsItsLevels)
{
    DdsDesc d;
    d.width = 4;
    d.height = 2;
    d.mips = 3;  // 4x2, 2x1, 1x1
    // Eleven texels at four bytes each: level 0 takes bytes 0-31, level 1 bytes 32-39 and level 2
    // bytes 40-43.
    const Bytes file = WithTexels(DdsHeader(d), (8 + 2 + 1) * 4);
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadDds(file, md, img), S_OK);
    EXPECT_EQ(md.mipLevels, 3u);
    EXPECT_EQ(md.arraySize, 1u);
    ASSERT_EQ(img.GetImageCount(), 3u);
    // GetImage takes mip level, array item and slice, in that order.
    EXPECT_EQ(img.GetImage(1, 0, 0)->width, 2u);
    EXPECT_EQ(img.GetImage(1, 0, 0)->height, 1u);
    EXPECT_EQ(img.GetImage(1, 0, 0)->pixels[0], 32);   // after the 8 texels of level 0
    // Level 2 follows level 1's two texels: 32 + 8 = 40.
    EXPECT_EQ(img.GetImage(2, 0, 0)->pixels[0], 40);
}

TEST(DdsReader, ArraysAndCubes)
{
    // DX10 array of three 2x2 slices.
    DdsDesc arr;
    arr.width = arr.height = 2;
    arr.dx10Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    // Three slices of 2x2 four-byte texels take 16 bytes each, so slice 2 starts at byte 32, the
    // value checked below.
    arr.dx10Array = 3;
    TexMetadata md;
    ScratchImage img;
    ASSERT_EQ(LoadDds(WithTexels(DdsHeader(arr), 3 * 16), md, img), S_OK);
    EXPECT_EQ(md.arraySize, 3u);
    EXPECT_FALSE(md.IsCubemap());
    EXPECT_EQ(img.GetImage(0, 2, 0)->pixels[0], 32);

    // Legacy cube map with all six faces.
    DdsDesc cube;
    cube.caps2 = 0x200 | 0xFC00;
    // Six faces at four bytes each, hence 6*4 texel bytes; the metadata then has one array item
    // per face.
    ASSERT_EQ(LoadDds(WithTexels(DdsHeader(cube), 6 * 4), md, img), S_OK);
    EXPECT_EQ(md.arraySize, 6u);
    EXPECT_TRUE(md.IsCubemap());
    EXPECT_EQ(img.GetImageCount(), 6u);

    // DX10 cube flag: array size counts cubes.
    DdsDesc cube10;
    cube10.dx10Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    // md.arraySize comes back as 6, one item per face.
    cube10.dx10Misc = 0x4;
    ASSERT_EQ(LoadDds(WithTexels(DdsHeader(cube10), 6 * 4), md, img), S_OK);
    EXPECT_EQ(md.arraySize, 6u);
    EXPECT_TRUE(md.IsCubemap());
}

TEST(DdsReader, FormatsTheDeviceTakes)
{
    struct Case
    {
        const char* what;
        DdsDesc desc;
        DXGI_FORMAT format;
        // A name for SCOPED_TRACE, the header to write, the DXGI format the loader must report,
        // and the texel byte count.
        size_t texelBytes;
    };
    // Builds a pre-DX10 pixel format from a flag word, bit count and channel masks. The rgba and
    // bgra cases differ only in which of r and b holds 0xFF and which holds 0xFF0000.
    auto legacy = [](uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        DdsDesc d;
        d.pfFlags = flags;
        d.bits = bits;
        d.r = r;
        d.g = g;
        d.b = b;
        d.a = a;
        return d;
    };
    auto fourcc = [](uint32_t code) {
        DdsDesc d;
        d.pfFlags = 0x4;
        d.fourCC = code;
        return d;
    };
    auto dx10 = [](DXGI_FORMAT f) {
        DdsDesc d;
        d.dx10Format = f;
        return d;
    };
    const Case cases[] = {
        {"rgba", legacy(0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), DXGI_FORMAT_R8G8B8A8_UNORM, 4},
        {"bgra", legacy(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), DXGI_FORMAT_B8G8R8A8_UNORM, 4},
        {"luminance", legacy(0x20000, 8, 0xFF, 0, 0, 0), DXGI_FORMAT_R8_UNORM, 1},
        {"luminance alpha", legacy(0x20001, 16, 0xFF, 0, 0, 0xFF00), DXGI_FORMAT_R8G8_UNORM, 2},
        {"half float", fourcc(113), DXGI_FORMAT_R16G16B16A16_FLOAT, 8},
        {"float", fourcc(116), DXGI_FORMAT_R32G32B32A32_FLOAT, 16},
        {"dx10 r8", dx10(DXGI_FORMAT_R8_UNORM), DXGI_FORMAT_R8_UNORM, 1},
        {"dx10 r8g8", dx10(DXGI_FORMAT_R8G8_UNORM), DXGI_FORMAT_R8G8_UNORM, 2},
        {"dx10 bgra", dx10(DXGI_FORMAT_B8G8R8A8_UNORM), DXGI_FORMAT_B8G8R8A8_UNORM, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TexMetadata md;
        ScratchImage img;
        // texelBytes is both the amount of data appended and the pixel size expected back.
        ASSERT_EQ(LoadDds(WithTexels(DdsHeader(c.desc), c.texelBytes), md, img), S_OK);
        EXPECT_EQ(md.format, c.format);
        // A misread bit count shows up here as a size mismatch even if the format happens to
        // match.
        EXPECT_EQ(img.GetPixelsSize(), c.texelBytes);
    }

    // Padding alpha becomes opaque.
    TexMetadata md;
    ScratchImage img;
    // No alpha mask is set, so the fourth byte, which WithTexels wrote as 3, must come back as
    // 255.
    ASSERT_EQ(LoadDds(WithTexels(DdsHeader(legacy(0x40, 32, 0xFF, 0xFF00, 0xFF0000, 0)), 4), md, img), S_OK);
    EXPECT_EQ(img.GetPixels()[3], 255);
}

TEST(DdsReader, RefusesWhatItCannotTake)
{
    // Every case starts from a 4x4 header, and the lambda changes only the fields it names.
    auto with = [](auto change) {
        DdsDesc d;
        d.width = d.height = 4;
        change(d);
        return d;
    };
    // "too many mips" asks for four levels where a 4x4 chain has at most three (4, 2, 1). "short
    // dx10 header" cuts the file to 130 bytes, inside the DX10 extension that follows the magic
    // and 124-byte header. "bad header size" overwrites byte 4, the low byte of the size field
    // right after the magic.
    const std::pair<const char*, Bytes> cases[] = {
        {"bc1", WithTexels(DdsHeader(with([](DdsDesc& d) { d.pfFlags = 0x4; d.fourCC = 0x31545844; })), 64)},
        {"dx10 bc7", WithTexels(DdsHeader(with([](DdsDesc& d) { d.dx10Format = DXGI_FORMAT_BC7_UNORM; })), 64)},
        {"dx10 volume", WithTexels(DdsHeader(with([](DdsDesc& d) { d.dx10Format = DXGI_FORMAT_R8G8B8A8_UNORM; d.dx10Dim = 4; })), 64)},
        {"dx10 1d", WithTexels(DdsHeader(with([](DdsDesc& d) { d.dx10Format = DXGI_FORMAT_R8G8B8A8_UNORM; d.dx10Dim = 2; })), 64)},
        {"legacy volume", WithTexels(DdsHeader(with([](DdsDesc& d) { d.caps2 = 0x200000; })), 64)},
        {"partial cube", WithTexels(DdsHeader(with([](DdsDesc& d) { d.caps2 = 0x200 | 0x400; })), 64)},
        {"24-bit rgb", WithTexels(DdsHeader(with([](DdsDesc& d) { d.bits = 24; d.a = 0; })), 48)},
        {"zero width", WithTexels(DdsHeader(with([](DdsDesc& d) { d.width = 0; })), 64)},
        {"too many mips", WithTexels(DdsHeader(with([](DdsDesc& d) { d.mips = 4; })), 400)},
        {"huge", WithTexels(DdsHeader(with([](DdsDesc& d) { d.width = d.height = 0x40000000; })), 64)},
        {"zero array", WithTexels(DdsHeader(with([](DdsDesc& d) { d.dx10Format = DXGI_FORMAT_R8G8B8A8_UNORM; d.dx10Array = 0; })), 64)},
        {"short texels", WithTexels(DdsHeader(with([](DdsDesc&) {})), 63)},
        {"short dx10 header", [] { DdsDesc d; d.dx10Format = DXGI_FORMAT_R8G8B8A8_UNORM; Bytes b = DdsHeader(d); b.resize(130); return b; }()},
        {"bad magic", [] { Bytes b = WithTexels(DdsHeader(DdsDesc{}), 4); b[0] = 'X'; return b; }()},
        {"bad header size", [] { Bytes b = WithTexels(DdsHeader(DdsDesc{}), 4); b[4] = 100; return b; }()},
    };
    for (const auto& [what, bytes] : cases)
    {
        TexMetadata md;
        ScratchImage img;
        // Each case must fail and also leave img empty, not holding a partial image.
        EXPECT_TRUE(FAILED(LoadDds(bytes, md, img))) << what;
        EXPECT_EQ(img.GetImageCount(), 0u) << what;
    }
}

TEST(MipMaps, FullChainIsBoxFiltered)
{
    ScratchImage src;
    // One 4x2 RGBA8 image with one item and one mip; rows are 16 bytes apart, hence the offset 16
    // below.
    ASSERT_EQ(src.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 2, 1, 1), S_OK);
    // Row 0: 0,40,80,120 in red; row 1: 200 everywhere.
    for (size_t x = 0; x < 4; ++x)
    {
        src.GetPixels()[x * 4] = uint8_t(40 * x);
        src.GetPixels()[16 + x * 4] = 200;
        // Both rows are opaque, so the checks below can confirm that alpha stays 255 after
        // filtering.
        src.GetPixels()[x * 4 + 3] = src.GetPixels()[16 + x * 4 + 3] = 255;
    }
    ScratchImage chain;
    // A level count of 0 asks for the full chain: 4x2, 2x1, 1x1.
    ASSERT_EQ(GenerateMipMaps(src.GetImages(), src.GetImageCount(), src.GetMetadata(), TEX_FILTER_DEFAULT, 0, chain), S_OK);
    EXPECT_EQ(chain.GetMetadata().mipLevels, 3u);
    ASSERT_EQ(chain.GetImageCount(), 3u);
    EXPECT_EQ(chain.GetImage(0, 0, 0)->pixels[4], 40);
    const Image* l1 = chain.GetImage(1, 0, 0);
    EXPECT_EQ(l1->width, 2u);
    EXPECT_EQ(l1->height, 1u);
    // Level 1 texel 0 is the 2x2 box over red values 0, 40, 200 and 200: (440+2)/4 = 110 with the
    // +2 rounding. Texel 1 gives (600+2)/4 = 150.
    EXPECT_EQ(l1->pixels[0], (0 + 40 + 200 + 200 + 2) / 4);
    EXPECT_EQ(l1->pixels[4], (80 + 120 + 200 + 200 + 2) / 4);
    EXPECT_EQ(l1->pixels[3], 255);
    const Image* l2 = chain.GetImage(2, 0, 0);
    EXPECT_EQ(l2->width, 1u);
    // Level 2 is 1x1 from a 2x1 level, so each level-1 texel counts twice: (220+300+2)/4 = 130.
    EXPECT_EQ(l2->pixels[0], (l1->pixels[0] * 2 + l1->pixels[4] * 2 + 2) / 4);
}

TEST(MipMaps, ArraysFloatsAndHalves)
{
    ScratchImage src;
    ASSERT_EQ(src.Initialize2D(DXGI_FORMAT_R32G32B32A32_FLOAT, 2, 2, 2, 1), S_OK);
    // Two 2x2 items of four floats per texel take 16 floats each, so item 1 starts at f[16].
    float* f = reinterpret_cast<float*>(src.GetPixels());
    for (int i = 0; i < 32; ++i)
        f[i] = float(i);
    ScratchImage chain;
    ASSERT_EQ(GenerateMipMaps(src.GetImages(), src.GetImageCount(), src.GetMetadata(), TEX_FILTER_DEFAULT, 0, chain), S_OK);
    // Two items times two levels (2x2, 1x1).
    ASSERT_EQ(chain.GetImageCount(), 4u);
    const float* top1 = reinterpret_cast<const float*>(chain.GetImage(1, 1, 0)->pixels);
    // Item 1's red values sit every fourth float, 16, 20, 24 and 28, averaging 22.
    EXPECT_FLOAT_EQ(top1[0], (16 + 20 + 24 + 28) / 4.0f);

    // Half floats: 1.0 (0x3C00) and 3.0 (0x4200) average to 2.0 (0x4000).
    ScratchImage half;
    ASSERT_EQ(half.Initialize2D(DXGI_FORMAT_R16G16B16A16_FLOAT, 2, 1, 1, 1), S_OK);
    uint16_t* h = reinterpret_cast<uint16_t*>(half.GetPixels());
    for (int c = 0; c < 4; ++c)
    {
        h[c] = 0x3C00;
        h[4 + c] = 0x4200;
    }
    // The single-image overload; chain is replaced by the half-float result.
    ASSERT_EQ(GenerateMipMaps(*half.GetImages(), TEX_FILTER_DEFAULT, 0, chain), S_OK);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(chain.GetImage(1, 0, 0)->pixels)[0], 0x4000);

    // A cube keeps its flag and gets a chain per face.
    ScratchImage cube;
    ASSERT_EQ(cube.InitializeCube(DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2, 1, 1), S_OK);
    ASSERT_EQ(GenerateMipMaps(cube.GetImages(), cube.GetImageCount(), cube.GetMetadata(), TEX_FILTER_DEFAULT, 0, chain), S_OK);
    EXPECT_TRUE(chain.GetMetadata().IsCubemap());
    // Six faces, each with a 2x2 and a 1x1 level.
    EXPECT_EQ(chain.GetImageCount(), 12u);
}

TEST(MipMaps, RejectsBadRequests)
{
    ScratchImage src;
    ASSERT_EQ(src.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 1), S_OK);
    ScratchImage chain;
    // A 4x4 image has at most three levels, so asking for four is refused.
    EXPECT_TRUE(FAILED(GenerateMipMaps(src.GetImages(), src.GetImageCount(), src.GetMetadata(), TEX_FILTER_DEFAULT, 4, chain)));
    EXPECT_TRUE(FAILED(GenerateMipMaps(nullptr, 0, src.GetMetadata(), TEX_FILTER_DEFAULT, 0, chain)));
    TexMetadata lying = src.GetMetadata();
    lying.arraySize = 2;  // more items than images given
    EXPECT_TRUE(FAILED(GenerateMipMaps(src.GetImages(), src.GetImageCount(), lying, TEX_FILTER_DEFAULT, 0, chain)));
    // The failed calls left nothing in chain.
    EXPECT_EQ(chain.GetImageCount(), 0u);
}
