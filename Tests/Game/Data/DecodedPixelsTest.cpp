// Every PNG and BMP the generator writes decodes through the game's image
// readers to exactly the texels the earlier stb-based reader gave. stb_image
// stays here as that reference only, on our own generated files.
#include "DataTestSupport.h"
#include "LxWindow.h"

#include <DirectXTex.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace datatest {
namespace {

TEST(DecodedPixels, EveryGeneratedPngAndBmpDecodesAsBefore)
{
    const std::filesystem::path data = std::filesystem::path(BuildDir()) / "Data";
    ASSERT_TRUE(std::filesystem::is_directory(data)) << data;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".bmp"))
            continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(entry.path().string(), bytes));

        int w = 0, h = 0, comp = 0;
        stbi_uc* ref = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, 4);
        ASSERT_NE(ref, nullptr);
        const std::vector<uint8_t> expected(ref, ref + size_t(w) * size_t(h) * 4);
        stbi_image_free(ref);

        // The path is UTF-8: decoded letter by letter, not widened byte by byte.
        const std::wstring wide = LxToWideString(entry.path().string(), CP_UTF8);
        DirectX::TexMetadata md;
        DirectX::ScratchImage image;
        ASSERT_EQ(DirectX::LoadFromWICFile(wide.c_str(), DirectX::WIC_FLAGS_ALL_FRAMES, &md, image), S_OK);
        EXPECT_EQ(md.format, DXGI_FORMAT_R8G8B8A8_UNORM);
        ASSERT_EQ(md.width, size_t(w));
        ASSERT_EQ(md.height, size_t(h));
        ASSERT_EQ(image.GetPixelsSize(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.GetPixels())) << "texels differ";
    }
    // The generator writes dozens; a handful would mean the folder is not the game's.
    EXPECT_GT(files, 40);
}

}  // namespace
}  // namespace datatest
