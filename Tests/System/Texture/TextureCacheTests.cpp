// TextureCache: one texture per exact path, loaded once, failures kept.
#include "TexDevice.h"

#include "Platform/TexIO/TexFixtures.h"

#include "TextureCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace TexFixtures;

namespace
{
    std::vector<uint8_t> Solid(int w, int h, uint8_t v) { return std::vector<uint8_t>(size_t(w) * h * 4, v); }
}

TEST(TextureCache, SamePathSamePointerFileReadOnce)
{
    texdevice::Ready();
    TempDir dir;
    const std::string path = dir.Write("once.png", Png(4, 2, Solid(4, 2, 10)));
    LxTexture* first = TextureCache::GetInstance().GetTexture(path);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->SRV, nullptr);
    // Gone from disk: the cached texture is handed out untouched.
    std::filesystem::remove(path);
    LxTexture* second = TextureCache::GetInstance().GetTexture(path);
    EXPECT_EQ(second, first);
    EXPECT_NE(second->SRV, nullptr);
    EXPECT_EQ(second->Desc.Width, 4u);
}

TEST(TextureCache, FailedPathIsNeverRetried)
{
    texdevice::Ready();
    TempDir dir;
    const std::string path = dir.Path("later.png");
    LxTexture* first = TextureCache::GetInstance().GetTexture(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SRV, nullptr);
    EXPECT_EQ(first->Desc.Width, 0u);
    // The file appears afterwards; the empty texture stays.
    dir.Write("later.png", Png(2, 2, Solid(2, 2, 1)));
    LxTexture* second = TextureCache::GetInstance().GetTexture(path);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->SRV, nullptr);

    LxTexture* empty = TextureCache::GetInstance().GetTexture("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->SRV, nullptr);
    EXPECT_EQ(TextureCache::GetInstance().GetTexture(std::string()), empty);
}

TEST(TextureCache, PathsDifferingInCaseOrSlashesAreTwoEntries)
{
    texdevice::Ready();
    TempDir dir;
    dir.Write("Data/Texture/Cloud.png", Png(4, 4, Solid(4, 4, 200)));
    dir.Write("Data/Texture/cloud.png", Png(8, 2, Solid(8, 2, 50)));
    const std::string root = dir.Root().string();
    LxTexture* upper = TextureCache::GetInstance().GetTexture(root + "/Data/Texture/Cloud.png");
    LxTexture* lower = TextureCache::GetInstance().GetTexture(root + "/Data/Texture/cloud.png");
    EXPECT_NE(upper, lower);
    EXPECT_EQ(upper->Desc.Width, 4u);
    EXPECT_EQ(lower->Desc.Width, 8u);
    // Another spelling of the same file is a third entry, loaded on its own.
    LxTexture* dotted = TextureCache::GetInstance().GetTexture(root + "/Data/./Texture/Cloud.png");
    EXPECT_NE(dotted, upper);
    EXPECT_EQ(dotted->Desc.Width, 4u);
}

TEST(TextureCacheDeathTest, ExitAfterTheDeviceIsReleasedIsClean)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const std::string path = dir.Write("exit.png", Png(2, 2, Solid(2, 2, 3)));
    EXPECT_EXIT(
        {
            texdevice::Ready();
            TextureCache::GetInstance().GetTexture(path);
            TextureCache::GetInstance().GetTexture(dir.Path("missing.png"));
            LxDirect3D::GetInstance().Release();
            // The child runs the test from the start and leaves without
            // unwinding: remove its own copy of the folder.
            std::error_code ec;
            std::filesystem::remove_all(dir.Root(), ec);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
