// Texture files as the game opens them: any bytes, written to a file, go
// through the readers in the game's order (the imaging formats, then DDS,
// TGA and HDR, each from the file) and, when one takes them, into a mip
// chain. The seeds are the DDS, TGA and HDR variants the readers decode with
// their own code.
#include <DirectXTex.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // The per-process temporary directory that holds the input file. It stays empty when mkdtemp
    // fails, and in that case every input is skipped.
    std::string g_dir;

    // Same bounds, count and first-and-last-byte checks as in the memory target, but without the
    // rowPitch × height = slicePitch test, so layouts whose rows span several pixel lines also
    // pass.
    void Check(const DirectX::ScratchImage& img, const DirectX::TexMetadata& md)
    {
        const uint8_t* lo = img.GetPixels();
        const uint8_t* hi = lo + img.GetPixelsSize();
        if (img.GetImageCount() != md.arraySize * md.mipLevels)
            std::abort();
        for (size_t i = 0; i < img.GetImageCount(); ++i)
        {
            const DirectX::Image& im = img.GetImages()[i];
            if (im.pixels < lo || im.pixels + im.slicePitch > hi)
                std::abort();
            volatile uint8_t sink = im.pixels[0];
            sink = im.pixels[im.slicePitch - 1];
            (void)sink;
        }
    }

    // Writes the low 16 bits of v, lowest byte first; it is used for the TGA header fields.
    void Put16(Bytes& b, uint32_t v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    void Put32(Bytes& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }

    // Describes one DDS file. The defaults give a 4×4 image with one level, 32-bit pixels set out
    // by the four masks, and 64 bytes of data (16 pixels × 4). Seeds change a few fields and go
    // back to the defaults with Dds{}.
    struct Dds
    {
        uint32_t w = 4, h = 4, mips = 1, pfFlags = 0x41, fourCC = 0, bits = 32;
        uint32_t r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0xFF000000, caps2 = 0;
        uint32_t dx10Format = 0, dx10Misc = 0, dx10Array = 1;
        uint32_t dataBytes = 64;

        Bytes Make() const
        {
            Bytes o{'D', 'D', 'S', ' '};
            Put32(o, 124);
            // The flag word gets its extra bit only for a chain: mips = 3 writes 0x21007, and mips
            // = 1 writes 0x1007.
            Put32(o, 0x1007 | (mips > 1 ? 0x20000 : 0));
            Put32(o, h);
            Put32(o, w);
            Put32(o, 0);
            Put32(o, 0);
            Put32(o, mips);
            for (int i = 0; i < 11; ++i)
                Put32(o, 0);
            Put32(o, 32);
            // A nonzero dx10Format overrides pfFlags and fourCC, as in the memory target's
            // builder.
            Put32(o, dx10Format ? 0x4 : pfFlags);
            Put32(o, dx10Format ? 0x30315844 : fourCC);
            Put32(o, bits);
            Put32(o, r);
            Put32(o, g);
            Put32(o, b);
            Put32(o, a);
            Put32(o, 0x1000);
            Put32(o, caps2);
            for (int i = 0; i < 3; ++i)
                Put32(o, 0);
            if (dx10Format)
            {
                Put32(o, dx10Format);
                Put32(o, 3);
                // dx10Misc and dx10Array fill the extension block's third and fourth words.
                Put32(o, dx10Misc);
                Put32(o, dx10Array);
                Put32(o, 0);
            }
            for (uint32_t i = 0; i < dataBytes; ++i)
                o.push_back(uint8_t(i * 37 + 5));
            return o;
        }
    };

    // Builds a 4×3 TGA. When mapped, a four-entry palette of three-byte colours follows the
    // header, and the pixels are indices 0–3 into it. In run-length form each row is one run
    // packet of two pixels plus one literal packet of two, which gives the four pixels of the row.
    Bytes Tga(uint8_t type, uint8_t bits, bool mapped, bool rle, uint8_t descriptor)
    {
        const int w = 4, h = 3;
        Bytes o{0, uint8_t(mapped ? 1 : 0), type};
        Put16(o, 0);
        // Palette length 4 with 24-bit entries means the 4 × 3 = 12 palette bytes written below.
        Put16(o, mapped ? 4 : 0);
        o.push_back(mapped ? 24 : 0);
        Put16(o, 0);
        Put16(o, 0);
        Put16(o, w);
        Put16(o, h);
        o.push_back(bits);
        o.push_back(descriptor);
        if (mapped)
            for (int i = 0; i < 4 * 3; ++i)
                o.push_back(uint8_t(i * 21));
        // Bytes per pixel: 32 bits gives 4, 24 gives 3, 16 gives 2, 8 gives 1.
        const int bytes = bits / 8;
        if (!rle)
        {
            // A 32-bit unmapped image gets 4 × 3 × 4 = 48 bytes, and a mapped one gets 12 indices
            // cycling 0–3.
            for (int i = 0; i < w * h * bytes; ++i)
                o.push_back(uint8_t(mapped ? (i % 4) : i * 13));
            return o;
        }
        for (int y = 0; y < h; ++y)
        {
            o.push_back(0x81);  // run of two
            for (int k = 0; k < bytes; ++k)
                o.push_back(uint8_t(mapped ? 1 : 40 + k));
            o.push_back(0x01);  // two literals
            for (int k = 0; k < 2 * bytes; ++k)
                o.push_back(uint8_t(mapped ? (k & 3) : 90 + k));
        }
        return o;
    }

    // Builds a Radiance HDR image with two rows. The flat form has three four-byte pixels per row.
    // The run-length form has width 8, and each row starts with a four-byte marker carrying the
    // width; then each of the four channels is a run of four plus four literals, which fills the 8
    // columns.
    Bytes Hdr(bool rle)
    {
        const int w = rle ? 8 : 3, h = 2;
        std::string head = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.0\n\n-Y " + std::to_string(h) + " +X "
            + std::to_string(w) + "\n";
        Bytes o(head.begin(), head.end());
        for (int y = 0; y < h; ++y)
        {
            if (!rle)
            {
                for (int x = 0; x < w; ++x)
                    o.insert(o.end(), {uint8_t(100 + x), uint8_t(50 + y), 20, 129});
                continue;
            }
            // The last marker byte is the width, and the byte before it is 0 because a width of 8
            // fits in one byte.
            o.insert(o.end(), {2, 2, 0, uint8_t(w)});
            for (int c = 0; c < 4; ++c)
            {
                o.push_back(uint8_t(128 + 4));  // run of four
                o.push_back(uint8_t(c == 3 ? 130 : 60 + c));
                o.push_back(4);  // four literals
                for (int x = 0; x < 4; ++x)
                    o.push_back(uint8_t(c == 3 ? 128 : 10 * x + c));
            }
        }
        return o;
    }

    // Twenty seeds: ten DDS, eight TGA and two HDR. d is reset with Dds{} only where a seed must
    // not inherit fields from the one before it.
    std::vector<Bytes> Seeds()
    {
        std::vector<Bytes> s;
        Dds d;
        s.push_back(d.Make());  // A8R8G8B8 by masks
        d.mips = 3;
        // (16 + 4 + 1) × 4 = 84 bytes holds the 4×4, 2×2 and 1×1 levels at four bytes a pixel.
        d.dataBytes = (16 + 4 + 1) * 4;
        s.push_back(d.Make());
        d = Dds{};
        d.pfFlags = 0x40;  // RGB, 24 bits
        d.bits = 24;
        d.a = 0;
        // 4×4 pixels at three bytes each is 48 bytes.
        d.dataBytes = 48;
        s.push_back(d.Make());
        d = Dds{};
        d.pfFlags = 0x20000;  // luminance
        d.bits = 8;
        d.r = 0xFF;
        d.g = d.b = d.a = 0;
        // 4×4 pixels at one byte each is 16 bytes.
        d.dataBytes = 16;
        s.push_back(d.Make());
        d = Dds{};
        d.pfFlags = 0x4;
        d.fourCC = 0x31545844;  // DXT1
        d.w = d.h = 8;
        d.mips = 4;
        // An 8×8 level is four eight-byte DXT1 blocks, and the 4×4, 2×2 and 1×1 levels take one
        // block each: 7 × 8 = 56 bytes.
        d.dataBytes = (4 + 1 + 1 + 1) * 8;
        s.push_back(d.Make());
        d.fourCC = 0x35545844;  // DXT5
        // The same seven blocks at sixteen bytes each is 112 bytes.
        d.dataBytes = (4 + 1 + 1 + 1) * 16;
        s.push_back(d.Make());
        d = Dds{};
        d.w = d.h = 2;
        d.caps2 = 0xFE00;  // all six cube faces
        // Six faces of 2×2 pixels at four bytes each is 96 bytes.
        d.dataBytes = 6 * 16;
        s.push_back(d.Make());
        d = Dds{};
        d.dx10Format = 28;  // R8G8B8A8_UNORM, two slices
        d.dx10Array = 2;
        // Two slices of the default 64 bytes.
        d.dataBytes = 2 * 64;
        s.push_back(d.Make());
        d.dx10Format = 2;  // R32G32B32A32_FLOAT
        d.dx10Array = 1;
        // 4×4 pixels at sixteen bytes each is 256 bytes.
        d.dataBytes = 256;
        s.push_back(d.Make());
        d.dx10Format = 71;  // BC1 as a cube
        d.dx10Misc = 4;
        // dx10Array is still 1 from the seed before. One eight-byte BC1 block covers a 4×4 face,
        // so six faces take 48 bytes.
        d.dataBytes = 6 * 8;
        s.push_back(d.Make());

        // The arguments are type, bits per pixel, palette, run-length packing and descriptor byte.
        // The two mapped seeds use 8-bit indices.
        s.push_back(Tga(2, 32, false, false, 8));
        s.push_back(Tga(2, 24, false, false, 0x20));
        s.push_back(Tga(10, 32, false, true, 8));
        s.push_back(Tga(10, 16, false, true, 0));
        s.push_back(Tga(1, 8, true, false, 0));
        s.push_back(Tga(9, 8, true, true, 0x20));
        s.push_back(Tga(3, 8, false, false, 0));
        s.push_back(Tga(11, 8, false, true, 0));
        s.push_back(Hdr(false));
        s.push_back(Hdr(true));
        return s;
    }

    // Copies each char into one wchar_t of the same value, which is enough for the path this file
    // builds.
    std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
}

// Makes the temporary directory once, writes the seeds into each empty corpus directory given, and
// then registers removal of the temporary directory at exit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::string templ = (std::filesystem::temp_directory_path() / "lx_fuzz_texture_XXXXXX").string();
    if (const char* made = mkdtemp(templ.data()))
        g_dir = made;
    for (int i = 1; i < *argc; ++i)
    {
        const char* arg = (*argv)[i];
        std::error_code ec;
        if (arg[0] == '-' || !std::filesystem::is_directory(arg, ec) || !std::filesystem::is_empty(arg, ec))
            continue;
        int n = 0;
        for (const Bytes& seed : Seeds())
        {
            const std::string path = std::string(arg) + "/seed" + std::to_string(n++);
            if (FILE* f = std::fopen(path.c_str(), "wb"))
            {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace DirectX;
    // Without a temporary directory there is nowhere to write the input, so each run is a no-op.
    if (g_dir.empty())
        return 0;
    // Each run overwrites the same file.
    const std::string path = g_dir + "/input.tex";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::wstring wpath = Wide(path);

    TexMetadata md;
    ScratchImage image;
    // The readers are tried in order and the first success stops the chain. Every reader gets the
    // same metadata and set, so whatever a failed reader leaves behind reaches the next one.
    HRESULT hr = LoadFromWICFile(wpath.c_str(), WIC_FLAGS_ALL_FRAMES, &md, image, nullptr);
    if (FAILED(hr))
        hr = LoadFromDDSFile(wpath.c_str(), DDS_FLAGS_NONE, &md, image);
    if (FAILED(hr))
        hr = LoadFromTGAFile(wpath.c_str(), &md, image);
    if (FAILED(hr))
        hr = LoadFromHDRFile(wpath.c_str(), &md, image);
    if (FAILED(hr))
    {
        // After all four readers fail, the set must be empty.
        if (image.GetImageCount() != 0)
            std::abort();
        return 0;
    }
    Check(image, md);
    // Only a set that arrived with a single level gets a generated chain, and only when its pixels
    // take at most 4 MiB.
    if (md.mipLevels == 1 && image.GetPixelsSize() <= (4u << 20))
    {
        ScratchImage chain;
        if (SUCCEEDED(GenerateMipMaps(image.GetImages(), image.GetImageCount(), image.GetMetadata(),
                                      TEX_FILTER_DEFAULT, 0, chain)))
            Check(chain, chain.GetMetadata());
    }
    // Removal happens only on the success path; after a failure the file stays, and the next run's
    // "wb" open truncates it.
    std::remove(path.c_str());
    return 0;
}
