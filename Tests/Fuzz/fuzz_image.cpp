// Texture readers fuzz target: any bytes, handed to every reader as the
// loader tries them, either fail or give a set whose images all lie inside
// its memory; a mip chain is built from what loads.
#include <DirectXTex.h>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Aborts unless the set's image count equals arraySize × mipLevels from the metadata passed
    // in, and every image's span lies within the set's single pixel block with its rows packed
    // without gaps.
    void Check(const DirectX::ScratchImage& img, const DirectX::TexMetadata& md)
    {
        const uint8_t* lo = img.GetPixels();
        // hi is one past the block's last byte, so an image that ends exactly at the end of the
        // block still passes.
        const uint8_t* hi = lo + img.GetPixelsSize();
        // The count is checked against the metadata the loader handed back, not the set's own
        // copy.
        if (img.GetImageCount() != md.arraySize * md.mipLevels)
            std::abort();
        for (size_t i = 0; i < img.GetImageCount(); ++i)
        {
            const DirectX::Image& im = img.GetImages()[i];
            // The pitch test wants rows packed end to end: a 16-pixel RGBA row has rowPitch 64,
            // and 8 rows give slicePitch 512.
            if (im.pixels < lo || im.pixels + im.slicePitch > hi || im.rowPitch * im.height != im.slicePitch)
                std::abort();
            // Touch the first and the last byte of every image.
            volatile uint8_t sink = im.pixels[0];
            // Writing to a volatile keeps both reads, so a sanitizer sees any access past the
            // first or last byte.
            sink = im.pixels[im.slicePitch - 1];
            (void)sink;
        }
    }

    // Checks a loaded set, then builds a mip chain from it and checks the chain against the
    // chain's own metadata; a failed build is skipped quietly.
    void Exercise(const DirectX::ScratchImage& img, const DirectX::TexMetadata& md)
    {
        Check(img, md);
        // Keep each run quick: mips only for modest sets.
        if (img.GetPixelsSize() > (4u << 20))
            return;
        DirectX::ScratchImage chain;
        // A level count of 0 asks for the full chain.
        if (SUCCEEDED(DirectX::GenerateMipMaps(img.GetImages(), img.GetImageCount(), img.GetMetadata(),
                                               DirectX::TEX_FILTER_DEFAULT, 0, chain)))
            Check(chain, chain.GetMetadata());
    }

    // Writes v as four bytes, lowest first: 0x1000 becomes 00 10 00 00.
    void Put32(Bytes& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }

    // Has the shape of the stb write callback: ctx is the Bytes vector, and each chunk the encoder
    // emits is appended to it in order.
    void Append(void* ctx, void* data, int size)
    {
        auto* out = static_cast<Bytes*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }

    // Builds a DDS file: the four-byte magic, then header words written with Put32, then dataBytes
    // filler bytes. A nonzero dx10Format replaces the pixel-format flags and code arguments with
    // fixed values and adds a five-word block after the header.
    Bytes Dds(uint32_t w, uint32_t h, uint32_t mips, uint32_t pfFlags, uint32_t fourCC, uint32_t caps2,
              uint32_t dx10Format, uint32_t dataBytes)
    {
        Bytes b{'D', 'D', 'S', ' '};
        Put32(b, 124);
        Put32(b, 0x21007);
        Put32(b, h);
        Put32(b, w);
        Put32(b, 0);
        Put32(b, 0);
        Put32(b, mips);
        for (int i = 0; i < 11; ++i)
            Put32(b, 0);
        Put32(b, 32);
        // When dx10Format is set, the pfFlags and fourCC arguments are ignored.
        Put32(b, dx10Format ? 0x4 : pfFlags);
        Put32(b, dx10Format ? 0x30315844 : fourCC);
        Put32(b, 32);
        Put32(b, 0xFF);
        Put32(b, 0xFF00);
        Put32(b, 0xFF0000);
        Put32(b, 0xFF000000);
        Put32(b, 0x1000);
        Put32(b, caps2);
        for (int i = 0; i < 3; ++i)
            Put32(b, 0);
        if (dx10Format)
        {
            Put32(b, dx10Format);
            Put32(b, 3);
            Put32(b, 0);
            Put32(b, 2);
            Put32(b, 0);
        }
        // The filler is i × 37 kept to its low byte: 0, 37, 74, …, and byte 7 is 259 mod 256 = 3.
        for (uint32_t i = 0; i < dataBytes; ++i)
            b.push_back(uint8_t(i * 37));
        return b;
    }

    // One small file of each format and variant, to start the search from.
    std::vector<Bytes> Seeds()
    {
        std::vector<Bytes> seeds;
        // 16 × 8 pixels at four bytes each gives 512 bytes.
        std::vector<uint8_t> rgba(16 * 8 * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = uint8_t((i / 4) * 9 + (i % 4) * 60);
        Bytes out;
        // The stride of 64 bytes is 16 pixels × 4 channels.
        stbi_write_png_to_func(Append, &out, 16, 8, 4, rgba.data(), 64);
        seeds.push_back(out);
        // out is cleared after each push so every seed holds only its own encoding.
        out.clear();
        // With three components the encoder reads the same buffer as packed three-byte pixels, so
        // it uses only the first 384 bytes; 80 is the quality.
        stbi_write_jpg_to_func(Append, &out, 16, 8, 3, rgba.data(), 80);
        seeds.push_back(out);
        out.clear();
        stbi_write_bmp_to_func(Append, &out, 16, 8, 4, rgba.data());
        seeds.push_back(out);
        out.clear();
        stbi_write_tga_to_func(Append, &out, 16, 8, 4, rgba.data());  // run-length coded
        seeds.push_back(out);
        out.clear();
        std::vector<float> rgb(16 * 8 * 3);
        // Values run 0, 0.3, …, 1.8 and repeat every seven floats.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = float(i % 7) * 0.3f;
        stbi_write_hdr_to_func(Append, &out, 16, 8, 3, rgb.data());
        seeds.push_back(out);
        // Uncompressed, colour-mapped TGA.
        Bytes tga{0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0x20, 0, 0, 255, 255, 0, 0, 0, 1, 1, 0};
        seeds.push_back(tga);
        // Two-frame GIF.
        seeds.push_back(Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
                              0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
                              0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B});
        // (16 + 4 + 1) × 4 = 84 bytes covers the 4×4, 2×2 and 1×1 levels at four bytes a pixel.
        seeds.push_back(Dds(4, 4, 3, 0x41, 0, 0, 0, (16 + 4 + 1) * 4));
        // 6 × 16 bytes is six 2×2 images at four bytes a pixel, and 0xFE00 is the caps2 value the
        // file-based texture target marks as all six cube faces.
        seeds.push_back(Dds(2, 2, 1, 0x41, 0, 0xFE00, 0, 6 * 16));
        seeds.push_back(Dds(2, 2, 2, 0x4, 113, 0, 0, (4 + 1) * 8));
        seeds.push_back(Dds(2, 2, 1, 0, 0, 0, 2, 2 * 4 * 16));
        return seeds;
    }
}

// Puts the seeds into an empty corpus folder before the corpus is read.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // argv[0] is skipped, and arguments starting with '-' are options. Only an existing directory
    // that is empty gets seeds, so a corpus that already holds files is left as it is.
    for (int i = 1; i < *argc; ++i)
    {
        const char* arg = (*argv)[i];
        std::error_code ec;
        // With an error_code the checks report failure instead of throwing, and a path that cannot
        // be examined is skipped.
        if (arg[0] == '-' || !std::filesystem::is_directory(arg, ec) || !std::filesystem::is_empty(arg, ec))
            continue;
        int n = 0;
        for (const Bytes& seed : Seeds())
        {
            // Seeds are named seed0, seed1, … in the order Seeds returns them.
            const std::string path = std::string(arg) + "/seed" + std::to_string(n++);
            // A seed whose file cannot be opened is dropped without an error.
            if (FILE* f = std::fopen(path.c_str(), "wb"))
            {
                std::fwrite(seed.data(), 1, seed.size(), f);
                std::fclose(f);
            }
        }
    }
    // argc and argv are not changed, so the fuzzer goes on to read the corpus as given.
    return 0;
}

// Hands the same bytes to each of the four memory readers in turn, each with a fresh metadata and
// set. The block scopes free each set before the next reader runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace DirectX;
    {
        TexMetadata md;
        ScratchImage img;
        // With all frames requested, a multi-frame input such as the GIF seed loads as an array,
        // so the count check also covers arraySize above 1. If this reader fails it must leave the
        // set empty; failures of the other three readers are not checked.
        if (SUCCEEDED(LoadFromWICMemory(data, size, WIC_FLAGS_ALL_FRAMES, &md, img)))
            Exercise(img, md);
        else if (img.GetImageCount() != 0)
            std::abort();
    }
    {
        TexMetadata md;
        ScratchImage img;
        if (SUCCEEDED(LoadFromDDSMemory(data, size, DDS_FLAGS_NONE, &md, img)))
            Exercise(img, md);
    }
    {
        TexMetadata md;
        ScratchImage img;
        if (SUCCEEDED(LoadFromTGAMemory(data, size, &md, img)))
            Exercise(img, md);
    }
    {
        TexMetadata md;
        ScratchImage img;
        if (SUCCEEDED(LoadFromHDRMemory(data, size, &md, img)))
            Exercise(img, md);
    }
    return 0;
}
