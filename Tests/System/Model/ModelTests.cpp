// LxModel, LxMaterial, LxGetDirFromPath and ModelCache.
#include "GltfFixtures.h"
#include "System/Texture/TexDevice.h"

#include "LxModel.h"
#include "ModelCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <unistd.h>

using namespace GltfFixtures;
using TexFixtures::TempDir;

namespace
{
    // Three vertices of three floats each: the origin, then x = 1 and y = 1.
    const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};

    // Loader output is thrown away on success and sent to stderr on failure, so a failing test
    // shows why.
    bool LoadQuietly(LxModel& model, const std::string& path)
    {
        testing::internal::CaptureStdout();
        const bool ok = model.Load(path);
        const std::string out = testing::internal::GetCapturedStdout();
        if (!ok)
            std::cerr << out;
        return ok;
    }

    TexFixtures::Bytes SmallPng(uint8_t v)
    {
        // 2×2 pixels × 4 channels = 16 bytes, all set to v.
        return TexFixtures::Png(2, 2, std::vector<uint8_t>(16, v));
    }

    // Runs the working directory elsewhere for one scope.
    class InDirectory
    {
    public:
        // The old directory is stored before the change, and the destructor restores it when the
        // scope ends.
        explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path())
        {
            std::filesystem::current_path(dir);
        }
        ~InDirectory() { std::filesystem::current_path(old_); }

    private:
        std::filesystem::path old_;
    };
}

TEST(ModelPaths, DirectoryPart)
{
    // Everything up to and including the last separator is kept, whether it is '/' or '\\'. With
    // no separator the result is empty, and a path ending in a separator comes back whole.
    const std::pair<std::string, std::string> cases[] = {
        {"Data/enemy/attackEnemy.gltf", "Data/enemy/"},
        {"attackEnemy.gltf", ""},
        {"", ""},
        {"a/b\\c.gltf", "a/b\\"},
        {"a\\b/c.gltf", "a\\b/"},
        {"/root.gltf", "/"},
        {"dir/", "dir/"},
    };
    for (const auto& [path, dir] : cases)
        EXPECT_EQ(LxGetDirFromPath(path), dir) << path;
}

TEST(Model, MaterialsTexturesAndFallbacks)
{
    LxDirect3D& d3d = texdevice::Ready();
    TempDir dir;
    dir.Write("Data/enemy/base.png", SmallPng(10));
    dir.Write("Data/enemy/emissive.png", SmallPng(20));
    GltfFile g;
    const int base = g.Texture("base.png");
    const int emissive = g.Texture("emissive.png");
    // No file is written for this texture.
    const int missing = g.Texture("missing.png");
    g.Material({{"name", "textured"},
                {"pbrMetallicRoughness",
                 {{"baseColorFactor", {0.5, 0.5, 0.5, 0.25}}, {"baseColorTexture", {{"index", base}}},
                  {"metallicFactor", 0.75}, {"roughnessFactor", 0.5},
                  {"metallicRoughnessTexture", {{"index", missing}}}}},
                {"emissiveTexture", {{"index", emissive}}},
                {"emissiveFactor", {0.1, 0.2, 0.3}}});
    g.Material({{"name", "plain"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", base}}}}}});
    g.MeshRoot(json::array({g.Triangles(kTriangle, {0, 1, 2})}));
    // The model sits under Data/enemy/, next to its textures, so they load from the model's own
    // folder.
    const std::string path = g.WriteGltf(dir, "Data/enemy/attackEnemy");

    LxModel model;
    ASSERT_TRUE(LoadQuietly(model, path));
    ASSERT_EQ(model.Materials.size(), 2u);
    const LxMaterial& a = model.Materials[0];
    EXPECT_EQ(a.Name, "textured");
    EXPECT_EQ(a.BaseColor, DirectX::SimpleMath::Vector4(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(a.Metallic, 0.75f);
    EXPECT_EQ(a.Roughness, 0.5f);
    EXPECT_EQ(a.Emissive, DirectX::SimpleMath::Vector3(0.1f, 0.2f, 0.3f));
    // Textures come from the model's folder, with the doubled separator.
    const std::string folder = LxGetDirFromPath(path);
    ASSERT_TRUE(a.BaseColorTex && a.BaseColorTex->SRV);
    // The folder already ends in '/', so the expected path has two separators, as in
    // …/Data/enemy//base.png.
    EXPECT_EQ(a.BaseColorTex->FilePath, folder + "/base.png");
    EXPECT_EQ(a.EmissiveTex->FilePath, folder + "/emissive.png");
    // A missing file falls back to the device's white texture.
    EXPECT_EQ(a.MetallicRoughnessTex, d3d.GetWhiteTex());
    // No normal texture: an object without views, never an empty pointer.
    ASSERT_TRUE(a.NormalTex);
    EXPECT_EQ(a.NormalTex->SRV, nullptr);
    EXPECT_NE(a.NormalTex, d3d.GetWhiteTex());

    const LxMaterial& b = model.Materials[1];
    EXPECT_EQ(b.MetallicRoughnessTex, d3d.GetWhiteTex());
    EXPECT_EQ(b.EmissiveTex, d3d.GetWhiteTex());
    EXPECT_EQ(b.BaseColor, DirectX::SimpleMath::Vector4(1, 1, 1, 1));
    // The roughness factor here is also not given and becomes 1, which matches the new material's
    // roughness but not its metallic value.
    EXPECT_EQ(b.Metallic, 1.0f);  // the glTF default, not the new material's 0
    // The same image in two materials: two textures of their own.
    ASSERT_TRUE(b.BaseColorTex && b.BaseColorTex->SRV);
    // Loading the same file twice gives two distinct texture objects, not one shared pointer.
    EXPECT_NE(b.BaseColorTex, a.BaseColorTex);
}

// Unlike a loaded material, a new one has a null NormalTex rather than an object without views.
TEST(Model, NewMaterialDefaults)
{
    LxDirect3D& d3d = texdevice::Ready();
    LxMaterial m;
    EXPECT_EQ(m.BaseColorTex, d3d.GetWhiteTex());
    EXPECT_EQ(m.MetallicRoughnessTex, d3d.GetWhiteTex());
    EXPECT_EQ(m.EmissiveTex, d3d.GetWhiteTex());
    EXPECT_FALSE(m.NormalTex);
    EXPECT_EQ(m.Metallic, 0.0f);
    EXPECT_EQ(m.Roughness, 1.0f);
    EXPECT_EQ(m.BaseColor, DirectX::SimpleMath::Vector4(1, 1, 1, 1));
}

// The model path has no folder, so LxGetDirFromPath returns an empty string. The texture path is
// then the bare name, resolved against the current directory.
TEST(Model, BareFileNameLoadsTexturesFromTheWorkingDirectory)
{
    texdevice::Ready();
    TempDir dir;
    dir.Write("skin.png", SmallPng(30));
    GltfFile g;
    g.Material({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", g.Texture("skin.png")}}}}}});
    g.MeshRoot(json::array({g.Triangles(kTriangle, {0, 1, 2})}));
    g.WriteGltf(dir, "bare");
    // The directory is changed after writing, so the relative name below finds both files.
    InDirectory here(dir.Root());
    LxModel model;
    ASSERT_TRUE(LoadQuietly(model, "bare.gltf"));
    ASSERT_TRUE(model.Materials[0].BaseColorTex->SRV);
    EXPECT_EQ(model.Materials[0].BaseColorTex->FilePath, "skin.png");
}

TEST(Model, NodesAndRoots)
{
    texdevice::Ready();
    GltfFile g;
    const int mesh = g.Mesh(json::array({g.Triangles(kTriangle, {0, 1, 2})}));
    json lines = g.Triangles(kTriangle, {0, 1});
    lines["mode"] = 1;
    const int lineMesh = g.Mesh(json::array({lines}));
    // Node 0 has node 1 as a child and no mesh. Node 1 holds the line mesh, and node 2 the
    // triangle mesh.
    g.Node({{"name", "parent"}, {"translation", {5, 0, 0}}, {"children", {1}}});
    g.Node({{"name", "child"}, {"translation", {0, 1, 0}}, {"mesh", lineMesh}});
    g.Node({{"name", "root"}, {"mesh", mesh}});
    // Only node 2 is a scene root.
    g.Root(2);
    TempDir dir;
    LxModel model;
    ASSERT_TRUE(LoadQuietly(model, g.WriteGltf(dir, "nodes")));
    ASSERT_EQ(model.Nodes.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model.Nodes[size_t(i)].NodeIndex, i);
    EXPECT_FALSE(model.Nodes[0].Mesh);
    // Its own local matrix: the parent's translation is not applied.
    EXPECT_EQ(model.Nodes[1].Transform._41, 0.0f);
    EXPECT_EQ(model.Nodes[1].Transform._42, 1.0f);
    // A mesh of lines only: a mesh without buffers or subsets, default bounds.
    ASSERT_TRUE(model.Nodes[1].Mesh);
    EXPECT_EQ(model.Nodes[1].Mesh->VertexBuffer.GetBuffer(), nullptr);
    EXPECT_TRUE(model.Nodes[1].Mesh->Subsets.empty());
    EXPECT_EQ(model.Nodes[1].Mesh->BSphere.Radius, 1.0f);
    ASSERT_EQ(model.RootNodes.size(), 1u);
    EXPECT_EQ(model.RootNodes[0].NodeIndex, 2);
    EXPECT_EQ(model.RootNodes[0].Name, "root");
    // The root entry shares its mesh pointer with the matching entry in Nodes.
    EXPECT_EQ(model.RootNodes[0].Mesh, model.Nodes[2].Mesh);
}

TEST(Model, FailedLoadEmptiesEverything)
{
    texdevice::Ready();
    GltfFile g;
    g.Material(json::object());
    g.MeshRoot(json::array({g.Triangles(kTriangle, {0, 1, 2})}));
    TempDir dir;
    LxModel model;
    ASSERT_TRUE(LoadQuietly(model, g.WriteGltf(dir, "ok")));
    EXPECT_FALSE(model.Nodes.empty());
    // A load that fails clears what the earlier successful load left.
    EXPECT_FALSE(LoadQuietly(model, dir.Path("missing.gltf")));
    EXPECT_TRUE(model.Nodes.empty());
    EXPECT_TRUE(model.RootNodes.empty());
    EXPECT_TRUE(model.Materials.empty());
}

TEST(ModelCache, SamePathSameModelReadOnce)
{
    texdevice::Ready();
    GltfFile g;
    g.MeshRoot(json::array({g.Triangles(kTriangle, {0, 1, 2})}));
    TempDir dir;
    const std::string path = g.WriteGltf(dir, "cached");
    testing::internal::CaptureStdout();
    LxModel* first = ModelCache::GetInstance().GetModel(path);
    // Removing the file proves the second call never touches the disk.
    std::filesystem::remove(path);
    LxModel* second = ModelCache::GetInstance().GetModel(path);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Nodes.size(), 1u);
    // The loader prints this line once for each ASCII file it reads, so one line means one read.
    EXPECT_EQ(out, "Reading ASCII glTF\n");  // read once
}

TEST(ModelCache, FailedPathIsNeverRetried)
{
    texdevice::Ready();
    TempDir dir;
    const std::string path = dir.Path("late.gltf");
    testing::internal::CaptureStdout();
    // A path that fails to load still yields a non-null model, which stays cached.
    LxModel* first = ModelCache::GetInstance().GetModel(path);
    GltfFile g;
    g.MeshRoot(json::array({g.Triangles(kTriangle, {0, 1, 2})}));
    g.WriteGltf(dir, "late");
    // The file now exists, but the cached empty model is returned again.
    LxModel* second = ModelCache::GetInstance().GetModel(path);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->Nodes.empty() && second->Materials.empty() && second->RootNodes.empty());
}

TEST(ModelCacheDeathTest, ExitAfterTheDeviceIsReleasedIsClean)
{
    // In threadsafe style the child process re-runs the test binary up to this point.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    dir.Write("t.png", SmallPng(1));
    GltfFile g;
    g.Material({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", g.Texture("t.png")}}}}}});
    g.MeshRoot(json::array({g.Triangles(kTriangle, {0, 1, 2})}));
    const std::string path = g.WriteGltf(dir, "exit");
    // The child fills the cache with a textured model and a failed path, releases the device, then
    // exits. The test requires exit code 0, so tearing down the cached models after the device is
    // gone must not crash; the empty pattern accepts any stderr output.
    EXPECT_EXIT(
        {
            texdevice::Ready();
            ModelCache::GetInstance().GetModel(path);
            ModelCache::GetInstance().GetModel(dir.Path("missing.gltf"));
            LxDirect3D::GetInstance().Release();
            // The child runs the test from the start and leaves without
            // unwinding: remove its own copy of the folder.
            std::error_code ec;
            std::filesystem::remove_all(dir.Root(), ec);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
