// LxTexture::Load: image files through the readers into device textures.
#include "TexDevice.h"

#include "Platform/TexIO/TexFixtures.h"

#include "LxTexture.h"
#include "LxTextureLoad.h"

#include <gtest/gtest.h>

using namespace TexFixtures;

namespace
{
    // A 3x2 RGBA8 image, top row first, 24 bytes: opaque red, green and blue, then a row with
    // distinct channels and partial alpha. Any row flip or channel swap changes the byte
    // comparison.
    const std::vector<uint8_t> k3x2 = {
        255, 0, 0, 255,   0, 255, 0, 255,   0, 0, 255, 255,
        10, 20, 30, 40,   50, 60, 70, 80,   90, 100, 110, 120,
    };

    // Compares the whole description bytewise with a value-initialised one, so any field left over
    // from a failed load shows up.
    bool DescIsZero(const D3D11_TEXTURE2D_DESC& d)
    {
        const D3D11_TEXTURE2D_DESC zero = {};
        return std::memcmp(&d, &zero, sizeof(d)) == 0;
    }

    // Adds `mips` levels of 4-byte texels after the header. Each level halves both sides, with
    // neither going below 1: 8x8 with 2 levels appends 256 then 64 bytes.
    Bytes DdsWithMips(uint32_t w, uint32_t h, uint32_t mips)
    {
        DdsDesc d;
        d.width = w;
        d.height = h;
        d.mips = mips;
        Bytes b = DdsHeader(d);
        uint32_t lw = w, lh = h;
        for (uint32_t m = 0; m < mips; ++m)
        {
            // Every byte of level m is m*50 (0, 50, 100...), so the levels can be told apart.
            b.insert(b.end(), size_t(lw) * lh * 4, uint8_t(m * 50));
            lw = lw > 1 ? lw / 2 : 1;
            lh = lh > 1 ? lh / 2 : 1;
        }
        return b;
    }
}

// A plain PNG load must give one level and one slice, default usage, shader-resource binding only,
// no CPU access, and texels that read back equal to the source.
TEST(TextureLoad, PngBecomesAShaderResourceTexture)
{
    texdevice::Ready();
    TempDir dir;
    const std::string path = dir.Write("three_by_two.png", Png(3, 2, k3x2));
    LxTexture tex;
    ASSERT_TRUE(tex.Load(path, false, false, false));
    EXPECT_NE(tex.SRV, nullptr);
    EXPECT_EQ(tex.RTV, nullptr);
    EXPECT_EQ(tex.DSV, nullptr);
    EXPECT_EQ(tex.FilePath, path);
    EXPECT_EQ(tex.Desc.Width, 3u);
    EXPECT_EQ(tex.Desc.Height, 2u);
    EXPECT_EQ(tex.Desc.MipLevels, 1u);
    EXPECT_EQ(tex.Desc.ArraySize, 1u);
    EXPECT_EQ(tex.Desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(tex.Desc.SampleDesc.Count, 1u);
    EXPECT_EQ(tex.Desc.Usage, D3D11_USAGE_DEFAULT);
    EXPECT_EQ(tex.Desc.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE));
    EXPECT_EQ(tex.Desc.CPUAccessFlags, 0u);
    EXPECT_EQ(tex.Desc.MiscFlags, 0u);
    // Texels reads mip 0 of slice 0 as RGBA8, top row first, so equality proves orientation and
    // channel order were both kept.
    EXPECT_EQ(texdevice::Texels(tex.SRV), k3x2);
}

// Each file name carries the wrong extension for its content, so the loader must pick its reader
// from the bytes. Each case gives the expected device format and first texel, compared within 1 to
// absorb rounding.
TEST(TextureLoad, EveryReaderByContentWhateverTheName)
{
    texdevice::Ready();
    TempDir dir;
    DdsDesc bgra;
    bgra.width = 2;
    bgra.height = 1;
    bgra.r = 0xFF0000;
    bgra.b = 0xFF;
    // The DDS keeps its B8G8R8A8 format on the device, yet the case still expects red first,
    // because Texels returns RGBA8.
    Bytes dds = DdsHeader(bgra);
    dds.insert(dds.end(), {0, 0, 255, 255, 255, 0, 0, 255});  // red, blue stored as BGRA
    struct Case
    {
        const char* name;
        Bytes bytes;
        DXGI_FORMAT format;
        std::vector<uint8_t> firstTexel;
    };
    const Case cases[] = {
        {"png.dds", Png(3, 2, k3x2), DXGI_FORMAT_R8G8B8A8_UNORM, {255, 0, 0, 255}},
        {"bmp.png", Bmp(3, 2, k3x2), DXGI_FORMAT_R8G8B8A8_UNORM, {255, 0, 0, 255}},
        {"gif.tga", TwoFrameGif(), DXGI_FORMAT_R8G8B8A8_UNORM, {255, 0, 0, 255}},
        {"dds.png", dds, DXGI_FORMAT_B8G8R8A8_UNORM, {255, 0, 0, 255}},
        {"tga.hdr", Tga(3, 2, k3x2), DXGI_FORMAT_R8G8B8A8_UNORM, {255, 0, 0, 255}},
        {"hdr.png", Hdr(2, 1, {128, 64, 0, 129, 0, 0, 0, 0}), DXGI_FORMAT_R32G32B32A32_FLOAT, {255, 128, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LxTexture tex;
        ASSERT_TRUE(tex.Load(dir.Write(c.name, c.bytes), false, false, false));
        EXPECT_EQ(tex.Desc.Format, c.format);
        const std::vector<uint8_t> texels = texdevice::Texels(tex.SRV);
        // Stops the case before indexing if the readback came back empty.
        ASSERT_GE(texels.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(texels[i], c.firstTexel[i], 1) << i;
    }
}

// Five bad inputs: an empty path, a missing file, half of a valid PNG, noise named .png, and a
// folder. Each must make Load return false and leave SRV null, FilePath empty and Desc all zero.
// LxLoadTextureFile must return null for each.
TEST(TextureLoad, FailuresLeaveTheObjectEmpty)
{
    texdevice::Ready();
    TempDir dir;
    std::vector<uint8_t> rgba(8 * 8 * 4, 99);
    const Bytes png = Png(8, 8, rgba);
    // The filler bytes are computed from the index, so the case is the same on every run.
    Bytes random(2000);
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = uint8_t(i * 7919 >> 3);
    const std::string cases[] = {
        "",
        dir.Path("missing.png"),
        dir.Write("truncated.png", Bytes(png.begin(), png.begin() + png.size() / 2)),
        dir.Write("random.png", random),
        dir.Root().string(),
    };
    for (const std::string& path : cases)
    {
        LxTexture tex;
        EXPECT_FALSE(tex.Load(path, false, false, false)) << path;
        EXPECT_EQ(tex.SRV, nullptr);
        EXPECT_TRUE(tex.FilePath.empty());
        EXPECT_TRUE(DescIsZero(tex.Desc));
        // This calls the lower-level loader with shader-resource binding and default usage.
        EXPECT_EQ(LxLoadTextureFile(path, D3D11_BIND_SHADER_RESOURCE, false, D3D11_USAGE_DEFAULT, 0, 0), nullptr);
    }
}

// After a success, a failed load clears SRV and FilePath but keeps the old 3x2 Desc, so Desc alone
// does not show whether a texture is held.
TEST(TextureLoad, FailedSecondLoadKeepsTheEarlierDescription)
{
    texdevice::Ready();
    TempDir dir;
    LxTexture tex;
    ASSERT_TRUE(tex.Load(dir.Write("a.png", Png(3, 2, k3x2)), false, false, false));
    EXPECT_FALSE(tex.Load(dir.Path("missing.png"), false, false, false));
    EXPECT_EQ(tex.SRV, nullptr);
    EXPECT_TRUE(tex.FilePath.empty());
    EXPECT_EQ(tex.Desc.Width, 3u);
    EXPECT_EQ(tex.Desc.Height, 2u);
}

// With the mipmap flag (fourth argument), an 8x4 image with one level gets levels down to 1x1. A
// file that brings its own levels keeps its count.
TEST(TextureLoad, MipmapFlagGivesAFullChainOnlyForSingleLevels)
{
    texdevice::Ready();
    TempDir dir;
    std::vector<uint8_t> rgba(8 * 4 * 4, 200);
    LxTexture png;
    ASSERT_TRUE(png.Load(dir.Write("8x4.png", Png(8, 4, rgba)), false, false, true));
    EXPECT_EQ(png.Desc.MipLevels, 4u);  // 8x4, 4x2, 2x1, 1x1

    // A file with levels of its own keeps them, even a partial chain.
    LxTexture dds;
    // A full chain for 8x8 would have 4 levels; the file's 2 are kept despite the flag.
    ASSERT_TRUE(dds.Load(dir.Write("partial.dds", DdsWithMips(8, 8, 2)), false, false, true));
    EXPECT_EQ(dds.Desc.MipLevels, 2u);
    LxTexture full;
    // The flag is off here, and all three stored levels of the 4x4 file are still loaded.
    ASSERT_TRUE(full.Load(dir.Write("full.dds", DdsWithMips(4, 4, 3)), false, false, false));
    EXPECT_EQ(full.Desc.MipLevels, 3u);
}

// Each GIF frame becomes one array slice seen through a Texture2DArray view; the second frame
// reads back as a single opaque blue texel.
TEST(TextureLoad, FramesArraysAndCubes)
{
    texdevice::Ready();
    TempDir dir;
    LxTexture gif;
    ASSERT_TRUE(gif.Load(dir.Write("anim.gif", TwoFrameGif()), false, false, false));
    EXPECT_EQ(gif.Desc.ArraySize, 2u);
    D3D11_SHADER_RESOURCE_VIEW_DESC sd = {};
    gif.SRV->GetDesc(&sd);
    EXPECT_EQ(sd.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(texdevice::Texels(gif.SRV, 1), std::vector<uint8_t>({0, 0, 255, 255}));

    DdsDesc cube;
    // The caps2 value is set so that, as the checks below require, the load yields six slices with
    // the cube flag and a cube view.
    cube.caps2 = 0x200 | 0xFC00;
    Bytes bytes = DdsHeader(cube);
    bytes.insert(bytes.end(), 6 * 4, 128);
    LxTexture tex;
    ASSERT_TRUE(tex.Load(dir.Write("cube.dds", bytes), false, false, false));
    EXPECT_EQ(tex.Desc.ArraySize, 6u);
    EXPECT_EQ(tex.Desc.MiscFlags, UINT(D3D11_RESOURCE_MISC_TEXTURECUBE));
    tex.SRV->GetDesc(&sd);
    EXPECT_EQ(sd.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
}

// The render-target flag (second argument) adds an RTV and the render-target bind flag. Hooks then
// make view creation and texture creation fail. FailureGuard clears those failures however the
// test ends, so later tests get a working device.
TEST(TextureLoad, RenderTargetFlagAndFailedViews)
{
    texdevice::Ready();
    texdevice::FailureGuard guard;
    TempDir dir;
    const std::string path = dir.Write("rt.png", Png(3, 2, k3x2));
    LxTexture rt;
    ASSERT_TRUE(rt.Load(path, true, false, false));
    EXPECT_NE(rt.RTV, nullptr);
    EXPECT_EQ(rt.Desc.BindFlags, UINT(D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET));

    lxtest::D3D11FailCall(lxtest::D3D11Fail::ShaderResourceView);
    LxTexture broken;
    EXPECT_FALSE(broken.Load(path, false, false, false));
    EXPECT_EQ(broken.SRV, nullptr);
    EXPECT_TRUE(broken.FilePath.empty());

    lxtest::D3D11FailCall(lxtest::D3D11Fail::Texture2D);
    // The same object is reused after its failed load; this time texture creation, the earlier
    // step, fails.
    EXPECT_FALSE(broken.Load(path, false, false, false));
}

// The file is written under its UTF-8 name, but Load gets Shift-JIS bytes. It must convert them
// through code page 932 to find the file, and must store FilePath exactly as passed.
TEST(TextureLoad, JapanesePathGoesThroughCodePage932)
{
    texdevice::Ready();
    TempDir dir;
    const char8_t* utf8 = u8"データ.png";
    dir.Write(reinterpret_cast<const char*>(utf8), Png(3, 2, k3x2));
    // The same name as the program holds it: Shift-JIS bytes.
    const std::string sjis = dir.Root().string() + "/\x83\x66\x81\x5B\x83\x5E.png";
    LxTexture tex;
    EXPECT_TRUE(tex.Load(sjis, false, false, false));
    EXPECT_EQ(tex.FilePath, sjis);
}
