// Every model through the game's model cache, then its file against what the
// loader reads and its geometry against how the game places and draws it.
#include "DataFiles.h"
#include "DataTestSupport.h"

#include "LxDirect3D.h"
#include "LxModel.h"
#include "ModelCache.h"

#include <gtest/gtest.h>

#include <Testing/D3D11Hooks.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace datatest {
namespace {

using DirectX::SimpleMath::Vector3;

// Readies the device before asking the cache and gives null when the device cannot be made; every
// caller asserts on null, so a missing device stops the test at its first model.
LxModel* Load(const char* path)
{
    return ReadyDevice() ? ModelCache::GetInstance().GetModel(path) : nullptr;
}

// Three corners already moved by their node's matrix, so triangles from different nodes can be
// compared in one space.
struct Triangle {
    Vector3 a, b, c;
    // Front faces are clockwise in the loaded (left-handed) space; this normal
    // points to the side they are seen from. Its length is twice the area.
    Vector3 Front() const { return (b - a).Cross(c - a); }
    // The sky test uses it as the direction from the origin to the face, which tells an inward
    // face from an outward one.
    Vector3 Centroid() const { return (a + b + c) / 3.0f; }
};

// The bounds start inverted at plus and minus 1e30, so the first position sets both; with no
// positions at all they stay inverted, Extent comes out about -2e30 and the size checks fail
// rather than pass.
struct Surface {
    Vector3 min{1e30f, 1e30f, 1e30f};
    Vector3 max{-1e30f, -1e30f, -1e30f};
    std::vector<Triangle> triangles;
    Vector3 Extent() const { return max - min; }
    Vector3 Centre() const { return (min + max) * 0.5f; }
};

// Positions and faces as the loader left them, with each node's own matrix.
Surface Geometry(const LxModel& model)
{
    Surface s;
    for (const LxModel::Node& node : model.Nodes) {
        if (!node.Mesh)
            continue;
        const LxMesh& mesh = *node.Mesh;
        std::vector<Vector3> p(mesh.Positions.size());
        for (size_t i = 0; i < p.size(); ++i) {
            // Only the node's own matrix is applied, matching the loader, which never combines a
            // node with its parents.
            p[i] = Vector3::Transform(mesh.Positions[i], node.Transform);
            s.min = Vector3::Min(s.min, p[i]);
            s.max = Vector3::Max(s.max, p[i]);
        }
        for (const LxMeshFace& f : mesh.Faces) {
            // A face whose index runs past the mesh's positions is skipped; FaceNormalSums skips
            // exactly the same faces in the same node order, so the two lists stay aligned index
            // by index.
            if (f.Idx[0] >= p.size() || f.Idx[1] >= p.size() || f.Idx[2] >= p.size())
                continue;
            s.triangles.push_back({p[f.Idx[0]], p[f.Idx[1]], p[f.Idx[2]]});
        }
    }
    return s;
}

// Per face, the sum of its three vertex normals. The loader keeps no CPU copy
// of the normals, so they are read back from the vertex buffer.
std::vector<Vector3> FaceNormalSums(const LxModel& model)
{
    std::vector<Vector3> sums;
    for (const LxModel::Node& node : model.Nodes) {
        if (!node.Mesh)
            continue;
        const LxMesh& mesh = *node.Mesh;
        std::vector<uint8_t> bytes;
        // The normals live only in the GPU vertex buffer, so the buffer is copied back and
        // reinterpreted as LxMeshVertex records; any trailing bytes short of a whole vertex are
        // dropped by the division.
        EXPECT_TRUE(lxtest::D3D11ReadBuffer(mesh.VertexBuffer.GetBuffer(), bytes));
        std::vector<LxMeshVertex> vertices(bytes.size() / sizeof(LxMeshVertex));
        if (!vertices.empty())
            std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(LxMeshVertex));
        for (const LxMeshFace& f : mesh.Faces) {
            if (f.Idx[0] >= mesh.Positions.size() || f.Idx[1] >= mesh.Positions.size()
                || f.Idx[2] >= mesh.Positions.size())
                continue;
            Vector3 sum;
            // Indices beyond the read-back vertices add nothing rather than fail. The sum is not
            // normalised because the caller only uses the sign of a dot product with it.
            for (uint32_t i : f.Idx)
                if (i < vertices.size())
                    sum += Vector3::TransformNormal(vertices[i].Normal, node.Transform);
            sums.push_back(sum);
        }
    }
    return sums;
}

// Counts every face, including any that Geometry skips for bad indices, so it can exceed the
// number of triangles Geometry returns.
long TriangleCount(const LxModel& model)
{
    long n = 0;
    for (const LxModel::Node& node : model.Nodes)
        if (node.Mesh)
            n += long(node.Mesh->Faces.size());
    return n;
}

std::string Folder(const std::string& path)
{
    // Keeps everything up to and including the last slash, so "Data/sky/sky.gltf" gives
    // "Data/sky/"; with no slash, rfind gives npos, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

TEST(ModelData, EveryModelLoadsThroughTheCacheWithItsMaterials)
{
    ASSERT_TRUE(ReadyDevice());
    // The loader hands out this shared white texture for any missing or failed texture, so
    // comparing material pointers against it tells whether a file's texture really arrived.
    const std::shared_ptr<LxTexture> white = LxDirect3D::GetInstance().GetWhiteTex();
    for (const ModelFile& file : kModels) {
        SCOPED_TRACE(file.path);
        LxModel* model = Load(file.path);
        ASSERT_NE(model, nullptr);
        ASSERT_FALSE(model->Nodes.empty()) << "did not load";
        EXPECT_GT(TriangleCount(*model), 0);
        for (const LxModel::Node& node : model->Nodes)
            if (node.Mesh)
                for (const LxMeshSubset& subset : node.Mesh->Subsets) {
                    EXPECT_GE(subset.MaterialNo, 0) << "a primitive without a material draws nothing";
                    EXPECT_LT(subset.MaterialNo, int(model->Materials.size()));
                }
        const Surface shape = Geometry(*model);
        const Vector3 extent = shape.Extent();
        EXPECT_TRUE(std::isfinite(extent.x) && std::isfinite(extent.y) && std::isfinite(extent.z));
        // Only the largest extent must pass 0.01, so flat models such as a decal still pass while
        // a model collapsed to a point does not.
        EXPECT_GT(std::max({extent.x, extent.y, extent.z}), 0.01f) << "empty bounds";

        const nlohmann::json gltf = ReadJson(file.path);
        ASSERT_TRUE(gltf.is_object());
        // Equal counts let material i of the model be matched to material i of the JSON below.
        ASSERT_EQ(model->Materials.size(), gltf.value("materials", nlohmann::json::array()).size());
        float strongestGlow = 0.0f;
        for (size_t i = 0; i < model->Materials.size(); ++i) {
            const LxMaterial& material = model->Materials[i];
            const nlohmann::json& source = gltf["materials"][i];
            SCOPED_TRACE("material " + material.Name);
            const nlohmann::json pbr = source.value("pbrMetallicRoughness", nlohmann::json::object());
            // The default of -1 can never equal a loaded factor, so a file without metallicFactor
            // fails here as well as in the file test.
            EXPECT_FLOAT_EQ(material.Metallic, pbr.value("metallicFactor", -1.0f));
            // One directional and one ambient light: a metal would lose its diffuse light.
            EXPECT_LE(material.Metallic, 0.5f);
            EXPECT_GT(material.Roughness, 0.0f);
            EXPECT_LE(material.Roughness, 1.0f);
            // A texture that fails to load falls back to white without a word.
            EXPECT_EQ(pbr.contains("baseColorTexture"), material.BaseColorTex != white) << "base colour texture";
            EXPECT_EQ(pbr.contains("metallicRoughnessTexture"), material.MetallicRoughnessTex != white)
                << "metallic-roughness texture";
            EXPECT_EQ(source.contains("emissiveTexture"), material.EmissiveTex != white) << "emissive texture";
            // The brightest single emissive channel over all materials; one material glowing is
            // enough for a model marked as glowing.
            strongestGlow = std::max({strongestGlow, material.Emissive.x, material.Emissive.y, material.Emissive.z});
        }
        if (file.glows) {
            EXPECT_GE(strongestGlow, 0.2f) << "meant to glow, but nothing is emissive";
        }
    }
}

bool IsIdentity(const nlohmann::json& node)
{
    // A missing key counts as identity, as glTF defaults it; a present key must be an array of the
    // right length with every entry within 1e-6 of the identity value.
    auto is = [&](const char* key, std::vector<float> value) {
        if (!node.contains(key))
            return true;
        const nlohmann::json& v = node[key];
        if (!v.is_array() || v.size() != value.size())
            return false;
        for (size_t i = 0; i < value.size(); ++i)
            if (!v[i].is_number() || std::abs(v[i].get<float>() - value[i]) > 1e-6f)
                return false;
        return true;
    };
    // The identity matrix reads the same in row or column order, so the layout of "matrix" does
    // not matter here.
    return is("matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}) && is("translation", {0, 0, 0})
        && is("rotation", {0, 0, 0, 1}) && is("scale", {1, 1, 1});
}

// Floats per element of an accessor type.
int Components(const std::string& type)
{
    // An unknown type gives 0, so its expected stride becomes 0 and the stride check below fails
    // for it.
    return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
}

// The loader draws each node with its own matrix only (never its parents'),
// reads float attributes tightly packed, and takes images from beside the file.
TEST(ModelData, GltfFilesKeepToWhatTheLoaderReads)
{
    for (const ModelFile& file : kModels) {
        SCOPED_TRACE(file.path);
        const nlohmann::json g = ReadJson(file.path);
        ASSERT_TRUE(g.is_object()) << "not JSON";
        const std::string folder = Folder(file.path);
        EXPECT_EQ(g["asset"].value("version", ""), "2.0");
        // Exactly one scene, so scenes[0] below is the only one the file has.
        ASSERT_EQ(g.value("scenes", nlohmann::json::array()).size(), 1u);

        const nlohmann::json& nodes = g["nodes"];
        ASSERT_TRUE(nodes.is_array());
        const nlohmann::json& roots = g["scenes"][0]["nodes"];
        // With equal counts and no node having children, every node is a root of the one scene.
        EXPECT_EQ(roots.size(), nodes.size()) << "every node a root";
        for (size_t n = 0; n < nodes.size(); ++n) {
            EXPECT_FALSE(nodes[n].contains("children")) << "node " << n;
            EXPECT_TRUE(IsIdentity(nodes[n])) << "node " << n << " has a transform";
            EXPECT_TRUE(nodes[n].contains("mesh")) << "node " << n;
        }

        const nlohmann::json& accessors = g["accessors"];
        const nlohmann::json& views = g["bufferViews"];
        const size_t materialCount = g.value("materials", nlohmann::json::array()).size();
        for (const nlohmann::json& mesh : g["meshes"])
            for (const nlohmann::json& prim : mesh["primitives"]) {
                SCOPED_TRACE("mesh " + mesh.value("name", std::string()));
                // glTF defaults mode to 4, triangles, so a primitive without a mode passes.
                EXPECT_EQ(prim.value("mode", 4), 4) << "triangles";
                ASSERT_TRUE(prim.contains("indices"));
                const nlohmann::json& indices = accessors[prim["indices"].get<size_t>()];
                const int indexType = indices.value("componentType", 0);
                // 5121, 5123 and 5125 are glTF's unsigned byte, short and int component types.
                EXPECT_TRUE(indexType == 5121 || indexType == 5123 || indexType == 5125);
                EXPECT_EQ(indices.value("count", 0) % 3, 0);
                ASSERT_TRUE(prim.contains("material")) << "without one it would take material 0";
                EXPECT_LT(prim["material"].get<size_t>(), materialCount);
                const nlohmann::json& attributes = prim["attributes"];
                EXPECT_TRUE(attributes.contains("POSITION"));
                EXPECT_TRUE(attributes.contains("NORMAL"));
                // The first attribute present sets the vertex count; every later one must match
                // it.
                int count = -1;
                for (const char* name : {"POSITION", "NORMAL", "TEXCOORD_0", "COLOR_0"}) {
                    if (!attributes.contains(name))
                        continue;
                    SCOPED_TRACE(name);
                    const nlohmann::json& a = accessors[attributes[name].get<size_t>()];
                    // 5126 is glTF's float component type; normalized integers are not accepted in
                    // its place.
                    EXPECT_EQ(a.value("componentType", 0), 5126) << "float";
                    EXPECT_FALSE(a.value("normalized", false));
                    if (count < 0)
                        count = a.value("count", 0);
                    EXPECT_EQ(a.value("count", 0), count);
                    const nlohmann::json& view = views[a["bufferView"].get<size_t>()];
                    // A view without byteStride is tightly packed by glTF's rules; a given stride
                    // must be four bytes times the component count, so VEC3 must be 12.
                    if (view.contains("byteStride")) {
                        EXPECT_EQ(view["byteStride"].get<int>(), 4 * Components(a.value("type", "")))
                            << "not tightly packed";
                    }
                }
            }

        for (const nlohmann::json& buffer : g["buffers"]) {
            const std::string uri = buffer.value("uri", "");
            // A data: URI or an empty one means the bytes are embedded rather than in their own
            // file.
            EXPECT_FALSE(uri.empty() || uri.rfind("data:", 0) == 0) << "buffer not in a file of its own";
            std::error_code ec;
            const auto size = std::filesystem::file_size(folder + uri, ec);
            EXPECT_FALSE(ec) << uri << " missing";
            // The file may be longer than byteLength, but never shorter.
            EXPECT_GE(size, buffer.value("byteLength", size_t(0)));
        }
        for (const nlohmann::json& image : g.value("images", nlohmann::json::array())) {
            const std::string uri = image.value("uri", "");
            // Requiring more than four characters rejects a bare ".png" as well as other formats.
            EXPECT_TRUE(uri.size() > 4 && uri.compare(uri.size() - 4, 4, ".png") == 0) << uri;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder + uri)) << uri << " missing";
        }
        for (const nlohmann::json& material : g.value("materials", nlohmann::json::array())) {
            SCOPED_TRACE(material.value("name", std::string()));
            const nlohmann::json pbr = material.value("pbrMetallicRoughness", nlohmann::json::object());
            // The glTF default of 1 would turn the material into a mirror.
            EXPECT_TRUE(pbr.contains("metallicFactor"));
            EXPECT_TRUE(pbr.contains("roughnessFactor"));
        }
    }
}

TEST(ModelData, ModelsHaveTheOriginSizeAndOutlineTheirPlacementNeeds)
{
    for (const ModelFile& file : kModels) {
        // Ground and sky have their own tests below, with their own scales.
        if (file.origin == Origin::Ground || file.origin == Origin::Sky)
            continue;
        SCOPED_TRACE(file.path);
        LxModel* model = Load(file.path);
        ASSERT_NE(model, nullptr);
        const Surface s = Geometry(*model);
        const Vector3 e = s.Extent(), c = s.Centre();
        // A rooted model is measured from its origin up, since part of it may sink below the
        // ground; other models by their full height.
        const float height = file.origin == Origin::Rooted ? s.max.y : e.y;
        EXPECT_TRUE(file.height.Holds(height)) << "height " << height;
        // Width is the larger horizontal extent, so turning the model about y does not change it.
        EXPECT_TRUE(file.width.Holds(std::max(e.x, e.z))) << "width " << std::max(e.x, e.z);

        auto inside = [](float lo, float hi) {
            // The origin must lie within the range after trimming a tenth from each end; for -1..3
            // the margin is 0.4 and 0 lies within -0.6..2.6, but for -0.05..1 the margin is 0.105
            // and -0.05 + 0.105 is above 0, so it fails.
            const float margin = 0.1f * (hi - lo);
            return lo + margin <= 0.0f && 0.0f <= hi - margin;
        };
        switch (file.origin) {
        case Origin::Centre:
            EXPECT_TRUE(inside(s.min.x, s.max.x)) << "x " << s.min.x << ".." << s.max.x;
            EXPECT_TRUE(inside(s.min.y, s.max.y)) << "y " << s.min.y << ".." << s.max.y;
            EXPECT_TRUE(inside(s.min.z, s.max.z)) << "z " << s.min.z << ".." << s.max.z;
            break;
        case Origin::Base:
            // The floor may miss the ground level by five percent of the height plus 0.02; for a
            // model 2 high, that is 0.12.
            EXPECT_LE(std::abs(s.min.y - kGroundLevel), 0.05f * e.y + 0.02f) << "floor at y " << s.min.y;
            EXPECT_TRUE(inside(s.min.x, s.max.x)) << "x " << s.min.x << ".." << s.max.x;
            EXPECT_TRUE(inside(s.min.z, s.max.z)) << "z " << s.min.z << ".." << s.max.z;
            break;
        case Origin::Rooted: {
            const RootedModel* rooted = nullptr;
            // A linear search by path; with duplicate entries, the last one wins.
            for (const RootedModel& r : kRooted)
                if (std::string(r.path) == file.path)
                    rooted = &r;
            ASSERT_NE(rooted, nullptr) << "no smallest scale given";
            // Even at its smallest vertical scale the model must reach down to the ground level,
            // so no gap shows beneath it.
            EXPECT_LE(s.min.y * rooted->smallestScaleY, kGroundLevel) << "floor at y " << s.min.y;
            EXPECT_TRUE(inside(s.min.x, s.max.x)) << "x " << s.min.x << ".." << s.max.x;
            EXPECT_TRUE(inside(s.min.z, s.max.z)) << "z " << s.min.z << ".." << s.max.z;
            break;
        }
        case Origin::LeftHinge:
        case Origin::RightHinge: {
            // Rotated about the vertical through the origin, one unit behind the body.
            const bool left = file.origin == Origin::LeftHinge;
            // A left hinge may reach at most 15 percent of the width to +x; a right hinge is
            // mirrored through -min.x.
            EXPECT_LE(left ? s.max.x : -s.min.x, 0.15f * e.x) << "reaches across the hinge";
            // The body must reach back toward -z at least twice as far as forward; with max.z 0.5
            // and min.z -2, 2 is at least 1 and it passes.
            EXPECT_GE(-s.min.z, 2.0f * std::max(s.max.z, 0.0f)) << "reaches forward rather than back";
            EXPECT_TRUE(s.min.y <= 0.0f && 0.0f <= s.max.y);
            break;
        }
        default:
            break;
        }
        switch (file.shape) {
        case Shape::AlongZ:
            // At least three times as long as wide, and longer than tall.
            EXPECT_GE(e.z, 3.0f * e.x);
            EXPECT_GT(e.z, e.y);
            break;
        case Shape::AlongX:
            EXPECT_GE(e.x, 3.0f * e.z);
            EXPECT_GT(e.x, e.y);
            break;
        case Shape::RoundAboutZ:
            // It spins about z in flight.
            EXPECT_LE(std::abs(c.x), 0.05f * e.x);
            EXPECT_LE(std::abs(c.y), 0.05f * e.y);
            EXPECT_LE(std::abs(e.x - e.y), 0.1f * std::max(e.x, e.y));
            break;
        default:
            break;
        }
    }
}

// The 3D pass culls back faces: a face wound against its normals vanishes
// from the side it is lit from.
TEST(ModelData, FrontFacesPointTheWayTheirNormalsDo)
{
    for (const ModelFile& file : kModels) {
        // Effects and the sky are skipped: the sky faces inward by design and is tested on its own
        // below.
        if (file.look == Look::Effect || file.look == Look::EffectAlpha || file.origin == Origin::Sky)
            continue;
        SCOPED_TRACE(file.path);
        LxModel* model = Load(file.path);
        ASSERT_NE(model, nullptr);
        const Surface s = Geometry(*model);
        const std::vector<Vector3> normals = FaceNormalSums(*model);
        // The sizes agree only because Geometry and FaceNormalSums skip the same faces.
        ASSERT_EQ(normals.size(), s.triangles.size());
        double agree = 0, total = 0;
        for (size_t i = 0; i < s.triangles.size(); ++i) {
            // Weighting by area keeps slivers from counting as much as large faces; Front's length
            // is twice the area, and that factor cancels in the ratio.
            const Vector3 front = s.triangles[i].Front();
            const double area = front.Length();
            total += area;
            agree += front.Dot(normals[i]) > 0.0f ? area : 0.0;
        }
        ASSERT_GT(total, 0.0);
        EXPECT_GE(agree / total, 0.98) << "share of the surface facing its normals";
    }
}

// The ground is scaled (40, 30, 40); over the whole field it lies level at the
// ground level, clearly below the marks laid at -1, which it would otherwise hide.
TEST(ModelData, GroundIsLevelBelowTheMarksAcrossTheWholeField)
{
    LxModel* model = Load("Data/ground/ground.gltf");
    ASSERT_NE(model, nullptr);
    const Surface s = Geometry(*model);
    ASSERT_FALSE(s.triangles.empty());
    EXPECT_LE(s.min.x * kGroundScaleXZ, kFieldMinX);
    EXPECT_GE(s.max.x * kGroundScaleXZ, kFieldMaxX);
    EXPECT_LE(s.min.z * kGroundScaleXZ, kFieldMinZ);
    EXPECT_GE(s.max.z * kGroundScaleXZ, kFieldMaxZ);

    // The top surface, found along vertical lines through a grid over the field.
    int holes = 0, offLevel = 0, overMarks = 0, facingDown = 0;
    float worst = 0.0f, highest = -1e30f;
    // Sample points every 10 world units over the field rectangle, divided below by the ground's
    // horizontal scale to reach model space.
    for (float wx = kFieldMinX; wx <= kFieldMaxX; wx += 10.0f)
        for (float wz = kFieldMinZ; wz <= kFieldMaxZ; wz += 10.0f) {
            const float x = wx / kGroundScaleXZ, z = wz / kGroundScaleXZ;
            bool hit = false;
            float top = -1e30f;
            bool topFacesUp = true;
            for (const Triangle& t : s.triangles) {
                // Barycentric coordinates in the xz plane.
                const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
                if (std::abs(d) < 1e-12f)
                    continue;
                const float l0 = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
                const float l1 = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
                const float l2 = 1.0f - l0 - l1;
                // The small negative tolerance lets a point on a shared edge count as inside
                // either triangle, so seams do not show up as holes.
                if (l0 < -1e-5f || l1 < -1e-5f || l2 < -1e-5f)
                    continue;
                const float y = l0 * t.a.y + l1 * t.b.y + l2 * t.c.y;
                // Only the highest triangle over a point matters, and its winding decides whether
                // the top is culled when seen from above.
                if (!hit || y > top) {
                    top = y;
                    topFacesUp = t.Front().y > 0.0f;
                }
                hit = true;
            }
            if (!hit) {
                ++holes;
                continue;
            }
            // Heights are compared in world units, after the ground's vertical scale.
            const float level = top * kGroundScaleY;
            worst = std::max(worst, std::abs(level - kGroundLevel));
            highest = std::max(highest, level);
            offLevel += std::abs(level - kGroundLevel) > 0.05f ? 1 : 0;
            // Far enough below the marks for the depth buffer across the field.
            overMarks += level > kMarkHeight - 0.2f ? 1 : 0;
            facingDown += topFacesUp ? 0 : 1;
        }
    EXPECT_EQ(holes, 0) << "points of the field with no ground";
    EXPECT_EQ(offLevel, 0) << "points more than 0.05 off the ground level; worst " << worst;
    EXPECT_EQ(overMarks, 0) << "points too close under the marks or above them; highest " << highest;
    EXPECT_EQ(facingDown, 0) << "points where the top surface is culled from above";
}

// The broken heart hangs 6 above a contaminated person's origin: clear of the
// head, and close enough over it to read as the person's.
TEST(ModelData, BrokenHeartHangsJustOverTheHead)
{
    LxModel* person = Load("Data/human/contaminatedHuman.gltf");
    LxModel* heart = Load("Data/human/brokenHeart.gltf");
    ASSERT_NE(person, nullptr);
    ASSERT_NE(heart, nullptr);
    const float head = Geometry(*person).max.y;
    const Surface h = Geometry(*heart);
    // The gap from the head's top to the heart's bottom once the heart is hung 6 above; with a
    // head up to 5.2 and a heart starting at 0 the gap is 0.8 and passes.
    const float gap = 6.0f + h.min.y - head;
    EXPECT_GT(gap, 0.2f) << "heart from " << 6.0f + h.min.y << " over a head up to " << head;
    EXPECT_LT(gap, 2.0f) << "heart from " << 6.0f + h.min.y << " over a head up to " << head;
    // The heart's centre must sit within a tenth of its width of the person's vertical axis.
    EXPECT_LE(std::abs(h.Centre().x), 0.1f * h.Extent().x);
}

// Drawn at scale 50, unlit and with back faces culled, from a camera that roams
// about 200 from the origin with the far plane at 1500.
TEST(ModelData, SkyEnclosesTheWorldWithinTheFarPlaneAndFacesInward)
{
    LxModel* model = Load("Data/sky/sky.gltf");
    ASSERT_NE(model, nullptr);
    const Surface s = Geometry(*model);
    ASSERT_FALSE(s.triangles.empty());
    float farthest = 0.0f;
    for (const Triangle& t : s.triangles)
        farthest = std::max({farthest, t.a.Length(), t.b.Length(), t.c.Length()});
    // How far the camera can be from the origin, taken as kCameraRoam in both x and z and 10 in y;
    // adding it to the farthest scaled vertex bounds every camera-to-sky distance.
    const float cameraReach = std::sqrt(2.0f * kCameraRoam * kCameraRoam + 10.0f * 10.0f);
    EXPECT_LE(farthest * kSkyScale + cameraReach, kFarPlane) << "parts of the sky beyond the far plane";
    // Around the field and the background trees, over the camera and down to the horizon.
    const float field = std::sqrt(kFieldMaxX * kFieldMaxX + kFieldMaxZ * kFieldMaxZ);
    EXPECT_LE(s.min.x * kSkyScale, -field);
    EXPECT_GE(s.max.x * kSkyScale, field);
    EXPECT_LE(s.min.z * kSkyScale, -field);
    EXPECT_GE(s.max.z * kSkyScale, field);
    EXPECT_GE(s.max.y * kSkyScale, field);
    // Unscaled is enough here, since only the sign shows whether the dome reaches down to the
    // horizon.
    EXPECT_LE(s.min.y, 0.0f);

    double inward = 0, total = 0;
    for (const Triangle& t : s.triangles) {
        const Vector3 front = t.Front();
        total += front.Length();
        // A front that points away from the centroid faces the origin, so it is seen from inside
        // once back faces are culled.
        inward += front.Dot(t.Centroid()) < 0.0f ? front.Length() : 0.0;
    }
    EXPECT_GE(inward / total, 0.99) << "share of the dome seen from inside";
}

TEST(ModelData, SceneryStaysWithinItsTriangleBudget)
{
    long total = 0;
    for (const SceneryCount& s : kScenery) {
        LxModel* model = Load(s.path);
        ASSERT_NE(model, nullptr);
        // Each model's triangles times how many copies are placed, which gives the triangles drawn
        // per frame.
        total += TriangleCount(*model) * s.count;
    }
    EXPECT_LE(total, kSceneryTriangleBudget);
    // Printed on every run so the margin under the budget shows even when the test passes.
    std::printf("scenery: %ld triangles per frame\n", total);
}

} // namespace
} // namespace datatest
