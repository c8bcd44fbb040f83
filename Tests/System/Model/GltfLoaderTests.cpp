// glTF loading: file choice and diagnostics, materials, node matrices and the
// world walk, triangle meshes, and files that must not load.
#include "GltfFixtures.h"

#include "LxGLTF.h"
#include "LxGLTFAccessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GltfFixtures;
using DirectX::SimpleMath::Matrix;
using TexFixtures::TempDir;

namespace
{
    // Calls the loader with stdout captured, so its diagnostics such as "Reading ASCII glTF" and
    // "Err: " lines can be compared; the text goes to *output only when a pointer is given, and
    // each call replaces what was there.
    std::shared_ptr<LxGLTFModel> Load(const std::string& path, std::string* output = nullptr)
    {
        testing::internal::CaptureStdout();
        auto model = LxLoadGLTFModel(path);
        const std::string out = testing::internal::GetCapturedStdout();
        if (output)
            *output = out;
        return model;
    }

    // Writes f as .gltf under a new name each call and reports the loader's output as a failure
    // when the model does not load, so callers only check for null before going on.
    std::shared_ptr<LxGLTFModel> LoadFile(const GltfFile& f)
    {
        // Both are static: the counter keeps earlier files from being overwritten and the folder
        // lives for the whole run.
        static int n = 0;
        static TempDir dir;
        std::string out;
        auto model = Load(f.WriteGltf(dir, "m" + std::to_string(n++)), &out);
        if (!model)
            ADD_FAILURE() << out;
        return model;
    }

    // Compares all 16 elements row by row within 1e-6; a failure names the row then the column, so
    // m[3][2] is reported as "element 43".
    void ExpectMatrix(const Matrix& m, const std::vector<float>& rows)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i / 4][i % 4], rows[size_t(i)], 1e-6f) << "element " << i / 4 + 1 << i % 4 + 1;
    }

    // Corners (0,0,0), (1,0,0) and (0,1,0), used wherever one triangle is enough.
    const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
}

// Only a path ending in exactly ".glb" selects the binary reader; upper case, a longer extension,
// no extension, or ".glb" in a folder name all select the ASCII reader. None of these files
// exists, so every load fails, and the first output line shows which reader was tried.
TEST(GltfFile, ReaderIsChosenByExactExtension)
{
    TempDir dir;
    struct Case
    {
        std::string path;
        bool binary;
    };
    const Case cases[] = {
        {dir.Path("model.glb"), true},    {dir.Path("model.gltf"), false}, {dir.Path("model.GLB"), false},
        {dir.Path("model.glb2"), false},  {dir.Path("model"), false},      {dir.Path("folder.glb/model"), false},
    };
    for (const Case& c : cases)
    {
        std::string out;
        EXPECT_EQ(Load(c.path, &out), nullptr) << c.path;
        const std::string first = c.binary ? "Reading binary glTF\n" : "Reading ASCII glTF\n";
        // rfind starting at position 0 only matches at the start, so this checks that the output
        // begins with the reader line.
        EXPECT_EQ(out.rfind(first, 0), 0u) << out;
        // The parser's reason, then the verdict.
        EXPECT_NE(out.find("Err: "), std::string::npos) << out;
        // 21 is the length of "Failed to parse glTF\n", the verdict expected as the output's last
        // line.
        EXPECT_GE(out.size(), 21u);
        EXPECT_EQ(out.substr(out.size() - 21), "Failed to parse glTF\n") << out;
    }
}

// One document written as .gltf with .bin and as .glb must give the same node tree and vertices.
TEST(GltfFile, JsonWithBinAndGlbLoadAlike)
{
    GltfFile f;
    f.MeshRoot(json::array({f.Triangles(kTriangle, {0, 1, 2})}));
    TempDir dir;
    std::string out;
    auto a = Load(f.WriteGltf(dir, "tri"), &out);
    // Exact equality: a clean load prints its reader line and nothing else.
    EXPECT_EQ(out, "Reading ASCII glTF\n");
    auto b = Load(f.WriteGlb(dir, "tri"), &out);
    EXPECT_EQ(out, "Reading binary glTF\n");
    ASSERT_TRUE(a && b);
    for (const auto& m : {a, b})
    {
        ASSERT_EQ(m->Nodes.size(), 1u);
        ASSERT_EQ(m->RootNodes.size(), 1u);
        // The root list holds the very node object found in the node list.
        EXPECT_EQ(m->RootNodes[0], m->Nodes[0]);
        ASSERT_EQ(m->Nodes[0]->Vertices.size(), 3u);
        EXPECT_EQ(m->Nodes[0]->Vertices[1].Pos.x, 1.0f);
    }
}

// A primitive with no material in a file that declares none still yields one default material.
// That material is opaque with cutoff 0.5, single-sided, white, has metallic and roughness of 1,
// and has no emission and no textures. The second file sets every field and adds a texture with no
// image.
TEST(GltfMaterials, DefaultsAndFactors)
{
    GltfFile none;
    none.MeshRoot(json::array({none.Triangles(kTriangle, {0, 1, 2})}));
    auto m = LoadFile(none);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Materials.size(), 1u);
    const LxGLTFMaterial& d = m->Materials[0];
    EXPECT_EQ(d.Name, "");
    EXPECT_EQ(d.AlphaMode, "OPAQUE");
    EXPECT_EQ(d.AlphaCutoff, 0.5f);
    EXPECT_FALSE(d.DoubleSided);
    EXPECT_EQ(d.BaseColor, DirectX::SimpleMath::Vector4(1, 1, 1, 1));
    EXPECT_EQ(d.Metallic, 1.0f);
    EXPECT_EQ(d.Roughness, 1.0f);
    EXPECT_EQ(d.Emissive, DirectX::SimpleMath::Vector3(0, 0, 0));
    EXPECT_TRUE(d.BaseColorTexture.empty() && d.MetallicRoughnessTexture.empty() && d.EmissiveTexture.empty()
                && d.NormalTexture.empty() && d.OcclusionTexture.empty());

    GltfFile f;
    f.Node();
    f.Root(0);
    const int base = f.Texture("base.png");
    const int mr = f.Texture("mr.png");
    // Pushed directly, since Texture always gives a texture a source.
    f.doc["textures"].push_back(json::object());  // a texture without a source
    const int sourceless = int(f.doc["textures"].size()) - 1;
    f.Material({{"name", "full"},
                {"alphaMode", "BLEND"},
                {"alphaCutoff", 0.25},
                {"doubleSided", true},
                {"pbrMetallicRoughness",
                 {{"baseColorFactor", {0.5, 0.25, 0.125, 0.75}},
                  {"baseColorTexture", {{"index", base}}},
                  {"metallicFactor", 0.0},
                  {"roughnessFactor", 0.5},
                  {"metallicRoughnessTexture", {{"index", mr}}}}},
                {"emissiveFactor", {1.0, 0.5, 0.0}},
                {"emissiveTexture", {{"index", base}}},
                {"normalTexture", {{"index", mr}}},
                {"occlusionTexture", {{"index", base}}}});
    f.Material({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", sourceless}}}}}});
    m = LoadFile(f);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->Materials.size(), 2u);
    const LxGLTFMaterial& a = m->Materials[0];
    EXPECT_EQ(a.Name, "full");
    EXPECT_EQ(a.AlphaMode, "BLEND");
    EXPECT_EQ(a.AlphaCutoff, 0.25f);
    EXPECT_TRUE(a.DoubleSided);
    EXPECT_EQ(a.BaseColor, DirectX::SimpleMath::Vector4(0.5f, 0.25f, 0.125f, 0.75f));
    // Texture fields hold the image uri, here the file name given to Texture.
    EXPECT_EQ(a.BaseColorTexture, "base.png");
    EXPECT_EQ(a.Metallic, 0.0f);
    EXPECT_EQ(a.Roughness, 0.5f);
    EXPECT_EQ(a.MetallicRoughnessTexture, "mr.png");
    EXPECT_EQ(a.Emissive, DirectX::SimpleMath::Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(a.EmissiveTexture, "base.png");
    EXPECT_EQ(a.NormalTexture, "mr.png");
    EXPECT_EQ(a.OcclusionTexture, "base.png");
    // A texture without a source yields an empty name rather than failing the load.
    EXPECT_EQ(m->Materials[1].BaseColorTexture, "");

    // Factor arrays of the wrong length: tinygltf reports them; three
    // base-colour values leave the default colour, four emissive values
    // make it refuse the file.
    TempDir dir;
    std::string out;
    GltfFile three;
    three.Material({{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.5, 0.5}}}}});
    m = Load(three.WriteGltf(dir, "three"), &out);
    // The three-value array is reported but the file still loads.
    ASSERT_TRUE(m) << out;
    EXPECT_NE(out.find("Err: Array length"), std::string::npos) << out;
    EXPECT_EQ(m->Materials[0].BaseColor, DirectX::SimpleMath::Vector4(1, 1, 1, 1));
    GltfFile four;
    four.Material({{"emissiveFactor", {1.0, 1.0, 1.0, 1.0}}});
    // Load replaces out, so the check below sees only this file's output.
    EXPECT_EQ(Load(four.WriteGltf(dir, "four"), &out), nullptr);
    EXPECT_NE(out.find("Err: Array length"), std::string::npos) << out;
}

// Each transform form is read with z mirrored, and translation lands in the fourth row.
// Translation (1,2,3) becomes row (1,2,-3,1). The quarter turn about y gives rows (0,0,1),
// (0,1,0), (-1,0,0). Scale 2 with translation z 5 gives diagonal 2 and row (0,0,-5,1). The
// column-major matrix's last column (4,5,6) becomes row (4,5,-6,1).
TEST(GltfNodes, LocalMatricesAreMirroredInZ)
{
    GltfFile f;
    f.Node({{"translation", {1, 2, 3}}});
    f.Node({{"rotation", {0, 0.7071068, 0, 0.7071068}}});
    f.Node({{"scale", {2, 2, 2}}, {"translation", {0, 0, 5}}});
    // A column-major glTF matrix translating by (4, 5, 6).
    f.Node({{"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}}});
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    ExpectMatrix(m->Nodes[0]->LocalTransform, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, -3, 1});
    ExpectMatrix(m->Nodes[1]->LocalTransform, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});
    ExpectMatrix(m->Nodes[2]->LocalTransform, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, -5, 1});
    ExpectMatrix(m->Nodes[3]->LocalTransform, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, -6, 1});
    // No node here is a root of scene 0, so none is visited by the world walk.
    for (int i = 0; i < 4; ++i)
    {
        // NodeIndex is the node's position in the file's node array.
        EXPECT_EQ(m->Nodes[size_t(i)]->NodeIndex, i);
        // Not reachable from the scene: the world matrix stays identity.
        EXPECT_EQ(m->Nodes[size_t(i)]->WorldTransform, Matrix());
    }
}

// Roots come from scene 0 even though "scene" names scene 1. The child's world translation is its
// own plus its parent's: (0,1,0) + (5,0,0) = (5,1,0).
TEST(GltfNodes, WorldWalkFromTheFirstScene)
{
    GltfFile f;
    f.Node({{"name", "root"}, {"translation", {5, 0, 0}}, {"children", {1}}});
    f.Node({{"name", "child"}, {"translation", {0, 1, 0}}});
    f.Node({{"name", "elsewhere"}, {"translation", {9, 9, 9}}});
    f.Root(0);
    f.doc["scenes"].push_back(json{{"nodes", {2}}});
    f.doc["scene"] = 1;  // the default scene is not where the roots come from
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->RootNodes.size(), 1u);
    EXPECT_EQ(m->RootNodes[0]->Name, "root");
    ASSERT_EQ(m->Nodes[0]->Children.size(), 1u);
    EXPECT_EQ(m->Nodes[0]->Children[0], m->Nodes[1]);
    const Matrix& w = m->Nodes[1]->WorldTransform;
    EXPECT_EQ(w._41, 5.0f);
    EXPECT_EQ(w._42, 1.0f);
    EXPECT_EQ(w._43, 0.0f);
    // Node 2 is only in scene 1: its world matrix stays identity, yet its local matrix is still
    // read.
    EXPECT_EQ(m->Nodes[2]->WorldTransform, Matrix());
    EXPECT_EQ(m->Nodes[2]->LocalTransform._41, 9.0f);
}

// Node 2 is a child of both roots, and its world matrix comes from the visit through root 1, which
// happens second. That visit gives (0,0,7) mirrored to z -7, plus (0,1,0), so (0,1,-7) rather than
// (1,1,0) through root 0.
TEST(GltfNodes, SharedChildKeepsItsLaterVisit)
{
    GltfFile f;
    f.Node({{"translation", {1, 0, 0}}, {"children", {2}}});
    f.Node({{"translation", {0, 0, 7}}, {"children", {2}}});
    f.Node({{"translation", {0, 1, 0}}});
    f.Root(0);
    f.Root(1);
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    const Matrix& w = m->Nodes[2]->WorldTransform;
    EXPECT_EQ(w._41, 0.0f);
    EXPECT_EQ(w._42, 1.0f);
    EXPECT_EQ(w._43, -7.0f);
}

// Primitives are grouped by ascending material number. The material-2 primitive comes first in the
// file but becomes subset 1, starting at face 1. The material-0 primitive's vertices are stored
// first, which is why Vertices[0].x is 5 and Vertices[3].x is 0.
TEST(GltfMeshes, PrimitivesSortedIntoSubsets)
{
    GltfFile f;
    f.Material(json::object());
    f.Material(json::object());
    f.Material(json::object());
    // Material 2: 4 vertices, 2 faces; then material 0: 3 vertices, 1 face.
    json p2 = f.Triangles({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3}, 2);
    json p0 = f.Triangles({5, 0, 0, 6, 0, 0, 5, 1, 0}, {0, 1, 2}, 0);
    f.MeshRoot(json::array({p2, p0}));
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    const LxGLTFNode& n = *m->Nodes[0];
    EXPECT_TRUE(n.IsMesh);
    ASSERT_EQ(n.Subsets.size(), 2u);
    EXPECT_EQ(n.Subsets[0].MaterialNo, 0);
    EXPECT_EQ(n.Subsets[0].FaceStart, 0u);
    EXPECT_EQ(n.Subsets[0].FaceCount, 1u);
    EXPECT_EQ(n.Subsets[1].MaterialNo, 2);
    EXPECT_EQ(n.Subsets[1].FaceStart, 1u);
    EXPECT_EQ(n.Subsets[1].FaceCount, 2u);
    ASSERT_EQ(n.Vertices.size(), 7u);
    EXPECT_EQ(n.Vertices[0].Pos.x, 5.0f);
    EXPECT_EQ(n.Vertices[3].Pos.x, 0.0f);
    ASSERT_EQ(n.Faces.size(), 3u);
    // Winding flipped, and the second primitive's indices moved past the first's vertices.
    EXPECT_EQ(std::vector<uint32_t>(n.Faces[0].Idx, n.Faces[0].Idx + 3), std::vector<uint32_t>({0, 2, 1}));
    EXPECT_EQ(std::vector<uint32_t>(n.Faces[1].Idx, n.Faces[1].Idx + 3), std::vector<uint32_t>({3, 5, 4}));
    // The triangle (0,2,3) of the first primitive is flipped to (0,3,2) and moved past the three
    // vertices stored before it: (3,6,5).
    EXPECT_EQ(std::vector<uint32_t>(n.Faces[2].Idx, n.Faces[2].Idx + 3), std::vector<uint32_t>({3, 6, 5}));
}

// Ordering by material keeps file order within a material: b, without a material, counts as 0 and
// comes first, then a, c and d. The x values 2, 1, 3, 4 identify the primitives.
TEST(GltfMeshes, EqualMaterialsKeepFileOrder)
{
    GltfFile f;
    f.Material(json::object());
    f.Material(json::object());
    json a = f.Triangles({1, 0, 0, 1, 0, 0, 1, 0, 0}, {0, 1, 2}, 1);
    json b = f.Triangles({2, 0, 0, 2, 0, 0, 2, 0, 0}, {0, 1, 2});  // no material: 0
    json c = f.Triangles({3, 0, 0, 3, 0, 0, 3, 0, 0}, {0, 1, 2}, 1);
    json d = f.Triangles({4, 0, 0, 4, 0, 0, 4, 0, 0}, {0, 1, 2}, 1);
    f.MeshRoot(json::array({a, b, c, d}));
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    const LxGLTFNode& n = *m->Nodes[0];
    ASSERT_EQ(n.Subsets.size(), 4u);
    const float expect[4] = {2, 1, 3, 4};
    for (size_t s = 0; s < 4; ++s)
    {
        EXPECT_EQ(n.Subsets[s].MaterialNo, s == 0 ? 0 : 1);
        EXPECT_EQ(n.Vertices[s * 3].Pos.x, expect[s]) << s;
    }
}

// Line and point primitives, and primitives lacking indices or POSITION, are skipped without
// failing the load. Seven indices make two triangles. A mesh whose primitives are all skipped
// still marks its node as a mesh, with empty lists.
TEST(GltfMeshes, SkippedPrimitivesAndLeftoverIndices)
{
    GltfFile f;
    json lines = f.Triangles(kTriangle, {0, 1, 1, 2});
    lines["mode"] = 1;
    json points = f.Triangles(kTriangle, {0, 1, 2});
    points["mode"] = 0;
    json noIndices = f.Triangles(kTriangle, {0, 1, 2});
    noIndices.erase("indices");
    json noPosition = f.Triangles(kTriangle, {0, 1, 2});
    noPosition["attributes"] = {{"NORMAL", f.Vec3(kTriangle)}};
    json seven = f.Triangles({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 1, 3, 2, 3});
    f.MeshRoot(json::array({lines, noIndices, seven, noPosition}));
    f.MeshRoot(json::array({points, lines}));
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    const LxGLTFNode& n = *m->Nodes[0];
    ASSERT_EQ(n.Subsets.size(), 1u);
    EXPECT_EQ(n.Subsets[0].FaceStart, 0u);
    EXPECT_EQ(n.Subsets[0].FaceCount, 2u);  // the seventh index is ignored
    // Only the four positions of "seven" are kept; skipped primitives add no vertices.
    EXPECT_EQ(n.Vertices.size(), 4u);
    const LxGLTFNode& empty = *m->Nodes[1];
    EXPECT_TRUE(empty.IsMesh);
    EXPECT_TRUE(empty.Vertices.empty() && empty.Faces.empty() && empty.Subsets.empty());
}

// Position and normal have z negated, and UV is kept as stored. COLOR_0 floats are clamped to
// [0,1], scaled by 255 and truncated, then packed with red in the lowest byte: 0.5 gives 127 and
// 0.25 gives 63, hence 0xFFFF3F7F. Missing attributes leave white colour and zero normal and UV.
TEST(GltfMeshes, VertexAttributes)
{
    GltfFile f;
    f.Material(json::object());
    f.Material(json::object());
    json full = f.Triangles({1, 2, 3, 0, 0, 0, 0, 0, 0}, {0, 1, 2});  // no material, though the file has some
    full["attributes"]["NORMAL"] = f.Vec3({0, 0, 1, 0, 1, 0, 1, 0, 0});
    full["attributes"]["TEXCOORD_0"] = f.Vec2({0.25f, 0.75f, 0, 0, 1, 1});
    full["attributes"]["COLOR_0"] = f.Data(std::vector<float>{0.5f, 0.25f, 1, 1, 1.5f, -0.5f, 0, 1, 0, 0, 0, 0}, kFloat, "VEC4", 4);
    json rgb = f.Triangles(kTriangle, {0, 1, 2});
    rgb["attributes"]["COLOR_0"] = f.Data(std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}, kFloat, "VEC3", 3);
    json plain = f.Triangles(kTriangle, {0, 1, 2});
    f.MeshRoot(json::array({full}));
    f.MeshRoot(json::array({rgb}));
    f.MeshRoot(json::array({plain}));
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    const LxGLTFNode& a = *m->Nodes[0];
    // Without a material the primitive uses material 0, even though the file has two.
    EXPECT_EQ(a.Subsets[0].MaterialNo, 0);
    EXPECT_EQ(a.Vertices[0].Pos, DirectX::SimpleMath::Vector3(1, 2, -3));
    EXPECT_EQ(a.Vertices[0].Normal, DirectX::SimpleMath::Vector3(0, 0, -1));
    EXPECT_EQ(a.Vertices[0].UV, DirectX::SimpleMath::Vector2(0.25f, 0.75f));  // v not flipped
    EXPECT_EQ(a.Vertices[0].Color, 0xFFFF3F7Fu);  // 127, 63, 255, 255
    EXPECT_EQ(a.Vertices[1].Color, 0xFF0000FFu);  // 1.5 -> 255, -0.5 -> 0
    EXPECT_EQ(a.Vertices[2].Color, 0x00000000u);
    const LxGLTFNode& b = *m->Nodes[1];
    EXPECT_EQ(b.Vertices[0].Color, 0xFF0000FFu);  // three components: alpha 255
    EXPECT_EQ(b.Vertices[2].Color, 0xFFFF0000u);
    const LxGLTFNode& c = *m->Nodes[2];
    EXPECT_EQ(c.Vertices[0].Color, 0xFFFFFFFFu);
    EXPECT_EQ(c.Vertices[0].Normal, DirectX::SimpleMath::Vector3(0, 0, 0));
    EXPECT_EQ(c.Vertices[0].UV, DirectX::SimpleMath::Vector2(0, 0));
}

// Normalized integers map to floats. Unsigned values are divided by their maximum, so 255 and
// 65535 give 1. Signed minimums -128 and -32768 read as -1, and the maximums 127 and 32767 read as
// 1. Unsigned byte colours keep their bytes: (255,128,0,255) packs to 0xFF0080FF.
TEST(GltfMeshes, QuantisedTexcoordsAndColours)
{
    GltfFile f;
    json ub = f.Triangles(kTriangle, {0, 1, 2});
    ub["attributes"]["TEXCOORD_0"] = f.Data(std::vector<uint8_t>{255, 0, 0, 0, 0, 0}, kUByte, "VEC2", 2, true);
    ub["attributes"]["COLOR_0"] = f.Data(std::vector<uint8_t>{255, 128, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}, kUByte, "VEC4", 4, true);
    json sb = f.Triangles(kTriangle, {0, 1, 2});
    sb["attributes"]["TEXCOORD_0"] = f.Data(std::vector<int8_t>{-128, 127, 0, 0, 0, 0}, kByte, "VEC2", 2, true);
    json ss = f.Triangles(kTriangle, {0, 1, 2});
    ss["attributes"]["TEXCOORD_0"] = f.Data(std::vector<int16_t>{-32768, 32767, 0, 0, 0, 0}, kShort, "VEC2", 2, true);
    json us = f.Triangles(kTriangle, {0, 1, 2});
    us["attributes"]["TEXCOORD_0"] = f.Data(std::vector<uint16_t>{65535, 32768, 0, 0, 0, 0}, kUShort, "VEC2", 2, true);
    f.MeshRoot(json::array({ub}));
    f.MeshRoot(json::array({sb}));
    f.MeshRoot(json::array({ss}));
    f.MeshRoot(json::array({us}));
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Nodes[0]->Vertices[0].UV.x, 1.0f);
    EXPECT_EQ(m->Nodes[0]->Vertices[0].Color, 0xFF0080FFu);
    EXPECT_EQ(m->Nodes[1]->Vertices[0].UV.x, -1.0f);
    EXPECT_EQ(m->Nodes[1]->Vertices[0].UV.y, 1.0f);
    EXPECT_EQ(m->Nodes[2]->Vertices[0].UV.x, -1.0f);
    EXPECT_EQ(m->Nodes[2]->Vertices[0].UV.y, 1.0f);
    EXPECT_EQ(m->Nodes[3]->Vertices[0].UV.x, 1.0f);
    // 32768 / 65535 is slightly above 0.5, so only a near match holds.
    EXPECT_NEAR(m->Nodes[3]->Vertices[0].UV.y, 0.5f, 1e-4f);
}

// Three accessors share one view with byteStride 32, at offsets 0, 12 and 24, so element i of each
// is read at its offset plus 32 * i. The indices use 32-bit integers.
TEST(GltfMeshes, InterleavedAttributesHonourTheStride)
{
    // Position, normal and uv of each vertex side by side: 32-byte stride.
    struct V
    {
        float pos[3], normal[3], uv[2];
    };
    const std::vector<V> verts = {
        {{1, 2, 3}, {0, 0, 1}, {0.1f, 0.2f}}, {{4, 5, 6}, {0, 1, 0}, {0.3f, 0.4f}}, {{7, 8, 9}, {1, 0, 0}, {0.5f, 0.6f}}};
    GltfFile f;
    // Passing sizeof(V) writes byteStride 32 into the view; without it the floats would be read as
    // tightly packed.
    const int view = f.View(verts.data(), verts.size() * sizeof(V), sizeof(V));
    json p{{"attributes",
            {{"POSITION", f.Accessor(view, kFloat, 3, "VEC3", 0)},
             {"NORMAL", f.Accessor(view, kFloat, 3, "VEC3", 12)},
             {"TEXCOORD_0", f.Accessor(view, kFloat, 3, "VEC2", 24)}}},
           {"indices", f.Data(std::vector<uint32_t>{0, 1, 2}, kUInt, "SCALAR", 1)}};
    f.MeshRoot(json::array({p}));
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    const auto& v = m->Nodes[0]->Vertices;
    ASSERT_EQ(v.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // z is negated for position and normal but not for UV.
        EXPECT_EQ(v[i].Pos, DirectX::SimpleMath::Vector3(verts[i].pos[0], verts[i].pos[1], -verts[i].pos[2]));
        EXPECT_EQ(v[i].Normal, DirectX::SimpleMath::Vector3(verts[i].normal[0], verts[i].normal[1], -verts[i].normal[2]));
        EXPECT_EQ(v[i].UV, DirectX::SimpleMath::Vector2(verts[i].uv[0], verts[i].uv[1]));
    }
}

// Two nodes naming one mesh each get their own vertex list, with different storage and byte-equal
// contents.
TEST(GltfMeshes, NodesNamingOneMeshGetEqualSeparateLists)
{
    GltfFile f;
    const int mesh = f.Mesh(json::array({f.Triangles(kTriangle, {0, 1, 2})}));
    f.Root(f.Node({{"mesh", mesh}}));
    f.Root(f.Node({{"mesh", mesh}}));
    auto m = LoadFile(f);
    ASSERT_TRUE(m);
    const LxGLTFNode& a = *m->Nodes[0];
    const LxGLTFNode& b = *m->Nodes[1];
    ASSERT_EQ(a.Vertices.size(), 3u);
    ASSERT_EQ(b.Vertices.size(), 3u);
    EXPECT_NE(a.Vertices.data(), b.Vertices.data());
    EXPECT_EQ(std::memcmp(a.Vertices.data(), b.Vertices.data(), 3 * sizeof(LxMeshVertex)), 0);
    EXPECT_EQ(a.Subsets.size(), b.Subsets.size());
}

// Reads from a hand-built view. An index at or past Count reads 0. Signed bytes keep their sign,
// and a normalized -128 reads -1.0. A float component read as an integer gives 0, and doubles
// beyond float range become infinity.
TEST(GltfAccessors, ElementReaders)
{
    const uint16_t u16[] = {65535, 1};
    LxGLTFAccessorView v;
    v.Data = reinterpret_cast<const uint8_t*>(u16);
    v.ComponentType = kUShort;
    v.Stride = 2;
    v.Count = 2;
    EXPECT_EQ(LxGLTFReadInteger(v, 0), 65535);
    EXPECT_EQ(LxGLTFReadInteger(v, 1), 1);
    // Count is 2, so index 2 lies outside the view.
    EXPECT_EQ(LxGLTFReadInteger(v, 2), 0);  // outside the view

    const int8_t s8[] = {-128, -1};
    v.Data = reinterpret_cast<const uint8_t*>(s8);
    v.ComponentType = kByte;
    v.Stride = 1;
    EXPECT_EQ(LxGLTFReadInteger(v, 0), -128);
    v.Normalized = true;
    EXPECT_EQ(LxGLTFReadFloat(v, 0), -1.0f);
    v.Normalized = false;
    EXPECT_EQ(LxGLTFReadFloat(v, 1), -1.0f);  // the plain value

    const float fl[] = {2.5f};
    v.Data = reinterpret_cast<const uint8_t*>(fl);
    v.ComponentType = kFloat;
    v.Stride = 4;
    v.Count = 1;
    EXPECT_EQ(LxGLTFReadInteger(v, 0), 0);  // a float index reads 0
    EXPECT_EQ(LxGLTFReadFloat(v, 0), 2.5f);

    // Out-of-range doubles become signed infinity, not the largest finite float.
    EXPECT_EQ(LxGLTFToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(LxGLTFToFloat(-1e300), -std::numeric_limits<float>::infinity());
}

// Each of these files is parsed by tinygltf but not usable: the load fails
// with the parser's verdict and nothing crashes.
TEST(GltfMalformed, FilesThatMustNotLoad)
{
    using Change = void (*)(GltfFile&);
    // change edits a freshly built file that would load; captureless lambdas convert to the plain
    // function pointer.
    struct Case
    {
        const char* what;
        Change change;
    };
    const Case cases[] = {
        {"no scenes", [](GltfFile& f) { f.doc.erase("scenes"); }},
        {"empty scenes", [](GltfFile& f) { f.doc["scenes"] = json::array(); }},
        {"scene node out of range", [](GltfFile& f) { f.Root(7); }},
        {"negative scene node", [](GltfFile& f) { f.Root(-1); }},
        {"child out of range", [](GltfFile& f) { f.doc["nodes"][0]["children"] = {5}; }},
        {"mesh out of range", [](GltfFile& f) { f.doc["nodes"][0]["mesh"] = 3; }},
        {"self cycle", [](GltfFile& f) { f.doc["nodes"][0]["children"] = {0}; }},
        {"two-node cycle",
         [](GltfFile& f) {
             f.doc["nodes"][0]["children"] = {1};
             // This appends node 1, which points back at node 0.
             f.Node({{"children", {0}}});
         }},
        {"position accessor out of range",
         [](GltfFile& f) { f.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 40; }},
        {"index accessor out of range", [](GltfFile& f) { f.doc["meshes"][0]["primitives"][0]["indices"] = 40; }},
        {"normal accessor out of range",
         [](GltfFile& f) { f.doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 40; }},
        {"buffer view out of range", [](GltfFile& f) { f.doc["accessors"][0]["bufferView"] = 9; }},
        {"accessor without buffer view", [](GltfFile& f) { f.doc["accessors"][0].erase("bufferView"); }},
        {"accessor past its view", [](GltfFile& f) { f.doc["accessors"][0]["count"] = 4; }},
        {"accessor offset past its view", [](GltfFile& f) { f.doc["accessors"][1]["byteOffset"] = 4; }},
        {"huge count", [](GltfFile& f) { f.doc["accessors"][0]["count"] = 0x7FFFFFFFFFFFull; }},
        {"stride past its view", [](GltfFile& f) { f.doc["bufferViews"][0]["byteStride"] = 16; }},
        {"view past its buffer", [](GltfFile& f) { f.doc["bufferViews"][1]["byteLength"] = 400; }},
        {"wrong position type", [](GltfFile& f) { f.doc["accessors"][0]["type"] = "VEC2"; }},
        {"index beyond vertices",
         [](GltfFile& f) {
             const uint16_t bad[3] = {0, 1, 3};
             // Overwrites the three indices in place at view 1's byte offset, leaving the rest of
             // the layout as it was.
             std::memcpy(f.bin.data() + f.doc["bufferViews"][1]["byteOffset"].get<size_t>(), bad, 6);
         }},
        {"index 65535 beyond vertices",
         [](GltfFile& f) {
             const uint16_t bad[3] = {65535, 1, 2};
             std::memcpy(f.bin.data() + f.doc["bufferViews"][1]["byteOffset"].get<size_t>(), bad, 6);
         }},
        {"fewer normals than positions",
         [](GltfFile& f) { f.doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = f.Vec3({0, 0, 1}); }},
        {"material out of range", [](GltfFile& f) { f.doc["meshes"][0]["primitives"][0]["material"] = 2; }},
        {"texture out of range",
         [](GltfFile& f) { f.Material({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 4}}}}}}); }},
        {"image out of range",
         [](GltfFile& f) {
             f.doc["textures"] = json::array({json{{"source", 3}}});
             f.Material({{"emissiveTexture", {{"index", 0}}}});
         }},
        {"short translation", [](GltfFile& f) { f.doc["nodes"][0]["translation"] = {1, 2}; }},
        {"short matrix", [](GltfFile& f) { f.doc["nodes"][0]["matrix"] = {1, 0, 0, 0}; }},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases)
    {
        GltfFile f;
        // Base layout: accessor 0 holds 3 VEC3 positions in view 0 (bytes 0–35), accessor 1 holds
        // 3 uint16 indices in view 1 (bytes 36–41), and bin is 42 bytes; there is one mesh, one
        // root node, and no materials, textures or images. So count 4 needs 48 bytes of a 36-byte
        // view, stride 16 needs 44, and index offset 4 needs 10 of 6.
        f.MeshRoot(json::array({f.Triangles(kTriangle, {0, 1, 2})}));
        c.change(f);
        for (bool glb : {false, true})
        {
            const std::string name = "bad" + std::to_string(n++);
            std::string out;
            // The same edited file is loaded as .gltf and as .glb, each under a new name; both
            // must fail with the verdict.
            EXPECT_EQ(Load(glb ? f.WriteGlb(dir, name) : f.WriteGltf(dir, name), &out), nullptr) << c.what;
            EXPECT_NE(out.find("Failed to parse glTF\n"), std::string::npos) << c.what << ": " << out;
        }
    }
}
