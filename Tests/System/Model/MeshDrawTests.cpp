// LxMesh: buffers, bounds and subset drawing, checked on the device: the
// uploaded bytes and the pixels that DrawSubset puts on the back buffer.
#include "GltfFixtures.h"
#include "System/Texture/TexDevice.h"

#include "LxMesh.h"
#include "LxModel.h"

#include <D3D11/ShaderContainer.h>

#include <gtest/gtest.h>

#include <cmath>

using DirectX::SimpleMath::Vector3;

namespace
{
    // Only the position is set; every other field keeps the default that LxMeshVertex gives it.
    LxMeshVertex At(float x, float y, float z)
    {
        LxMeshVertex v;
        v.Pos = Vector3(x, y, z);
        return v;
    }

    // The three values index into the mesh's vertex list.
    LxMeshFace Face(uint32_t a, uint32_t b, uint32_t c)
    {
        LxMeshFace f;
        f.Idx[0] = a;
        f.Idx[1] = b;
        f.Idx[2] = c;
        return f;
    }

    // A flat red pipeline: positions straight to clip space, no culling.
    class RedPipeline
    {
    public:
        // The vertex shader passes each position through as clip space, and the pixel shader
        // writes opaque red. The input layout reads one element: POSITION as three floats at byte
        // offset 0 of each vertex. Both shader containers are turned into bytes by lxshader::Write
        // before the device sees them.
        RedPipeline()
        {
            ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
            lxshader::Container vs;
            vs.stage = lxshader::Stage::Vertex;
            // The shader input carries the POSITION semantic, the same name as the layout element
            // below; CreateInputLayout matches the layout against these same shader bytes.
            vs.inputs.push_back({0, 0, "POSITION"});
            vs.glsl = "#version 450\n"
                      "layout(location = 0) in vec3 inPos;\n"
                      "out gl_PerVertex { vec4 gl_Position; };\n"
                      "void main() { gl_Position = vec4(inPos, 1.0); }\n";
            lxshader::Container ps;
            ps.stage = lxshader::Stage::Pixel;
            ps.glsl = "#version 450\n"
                      "layout(location = 0) out vec4 outColor;\n"
                      "void main() { outColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
            const std::vector<uint8_t> vsBytes = lxshader::Write(vs);
            const std::vector<uint8_t> psBytes = lxshader::Write(ps);
            // A failed create leaves its pointer null, and the destructor skips null pointers.
            EXPECT_EQ(device->CreateVertexShader(vsBytes.data(), vsBytes.size(), nullptr, &vs_), S_OK);
            EXPECT_EQ(device->CreatePixelShader(psBytes.data(), psBytes.size(), nullptr, &ps_), S_OK);
            const D3D11_INPUT_ELEMENT_DESC element = {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0,
                                                      D3D11_INPUT_PER_VERTEX_DATA, 0};
            EXPECT_EQ(device->CreateInputLayout(&element, 1, vsBytes.data(), vsBytes.size(), &layout_), S_OK);
            // With no culling, the winding of the faces does not matter, so reversed index orders
            // still draw. Depth clip keeps z in [0, 1], and the quads sit at z 0.5, inside that
            // range.
            D3D11_RASTERIZER_DESC rd = {};
            rd.FillMode = D3D11_FILL_SOLID;
            rd.CullMode = D3D11_CULL_NONE;
            rd.DepthClipEnable = TRUE;
            EXPECT_EQ(device->CreateRasterizerState(&rd, &raster_), S_OK);
        }
        ~RedPipeline()
        {
            // Any member whose creation failed is still null and is skipped.
            for (IUnknown* p : std::initializer_list<IUnknown*>{vs_, ps_, layout_, raster_})
                if (p)
                    p->Release();
        }

        // Clears to black and binds the pipeline.
        void Begin()
        {
            LxDirect3D& d3d = LxDirect3D::GetInstance();
            ID3D11DeviceContext* ctx = d3d.GetDeviceContext();
            const float black[4] = {0, 0, 0, 1};
            ctx->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, black);
            ctx->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH, 1.0f, 0);
            ctx->VSSetShader(vs_, nullptr, 0);
            ctx->PSSetShader(ps_, nullptr, 0);
            ctx->IASetInputLayout(layout_);
            ctx->RSSetState(raster_);
        }

        // Red coverage of the back buffer, by column band: left half, right half.
        static std::pair<bool, bool> RedHalves()
        {
            std::vector<uint8_t> rgba;
            UINT w = 0, h = 0;
            EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), rgba, &w, &h));
            auto red = [&](UINT x, UINT y) { return rgba[(size_t(y) * w + x) * 4] > 200; };
            return {red(w / 4, h / 2), red(w * 3 / 4, h / 2)};
        }

    private:
        ID3D11VertexShader* vs_ = nullptr;
        ID3D11PixelShader* ps_ = nullptr;
        ID3D11InputLayout* layout_ = nullptr;
        ID3D11RasterizerState* raster_ = nullptr;
    };

    // Left quad (subset 0) and right quad (subset 1), two faces each.
    void TwoQuads(std::vector<LxMeshVertex>& v, std::vector<LxMeshFace>& f, std::vector<LxMeshSubset>& s)
    {
        v = {At(-1, -1, 0.5f), At(-1, 1, 0.5f), At(0, 1, 0.5f), At(0, -1, 0.5f),
             At(0, -1, 0.5f),  At(0, 1, 0.5f),  At(1, 1, 0.5f), At(1, -1, 0.5f)};
        f = {Face(0, 1, 2), Face(0, 2, 3), Face(4, 5, 6), Face(4, 6, 7)};
        s = {LxMeshSubset{0, 0, 2}, LxMeshSubset{1, 2, 2}};
    }
}

// Bounds come from the vertex positions alone; faces and subsets are empty here.
TEST(Mesh, BoundsOfTheVertices)
{
    LxMesh two;
    EXPECT_TRUE(two.Create({At(0, 0, 0), At(2, 4, -6)}, {}, {}));
    // The min corner is (0, 0, -6) and the max is (2, 4, 0). That gives center (1, 2, -3) and
    // extents (1, 2, 3). The sphere shares that center, with radius √(1 + 4 + 9) = √14, the
    // distance to a box corner.
    EXPECT_EQ(two.AABB.Center.x, 1.0f);
    EXPECT_EQ(two.AABB.Center.y, 2.0f);
    EXPECT_EQ(two.AABB.Center.z, -3.0f);
    EXPECT_EQ(two.AABB.Extents.x, 1.0f);
    EXPECT_EQ(two.AABB.Extents.y, 2.0f);
    EXPECT_EQ(two.AABB.Extents.z, 3.0f);
    EXPECT_NEAR(two.BSphere.Center.x, 1.0f, 1e-6f);
    EXPECT_NEAR(two.BSphere.Center.y, 2.0f, 1e-6f);
    EXPECT_NEAR(two.BSphere.Center.z, -3.0f, 1e-6f);
    EXPECT_NEAR(two.BSphere.Radius, std::sqrt(14.0f), 1e-5f);
    // Positions keeps a copy of each vertex position in the order given.
    ASSERT_EQ(two.Positions.size(), 2u);
    EXPECT_EQ(two.Positions[1], Vector3(2, 4, -6));

    LxMesh one;
    // A single point gives a box and a sphere of size zero, centered on the point.
    one.Create({At(3, 4, 5)}, {}, {});
    EXPECT_EQ(one.AABB.Center.x, 3.0f);
    EXPECT_EQ(one.AABB.Extents.x, 0.0f);
    EXPECT_EQ(one.BSphere.Radius, 0.0f);
    EXPECT_EQ(one.BSphere.Center.z, 5.0f);

    // No vertices: defaults, but the subsets still copied.
    LxMesh none;
    // The subset refers to material 3 and zero faces; it is kept even though nothing can be drawn.
    EXPECT_TRUE(none.Create({}, {}, {LxMeshSubset{3, 0, 0}}));
    EXPECT_EQ(none.VertexBuffer.GetBuffer(), nullptr);
    EXPECT_TRUE(none.Positions.empty());
    // With no vertices, the extents and radius default to 1 and no vertex buffer is made.
    EXPECT_EQ(none.AABB.Extents.x, 1.0f);
    EXPECT_EQ(none.BSphere.Radius, 1.0f);
    ASSERT_EQ(none.Subsets.size(), 1u);
    EXPECT_EQ(none.Subsets[0].MaterialNo, 3);

    // Again without vertices: the lists go, the bounds stay.
    two.Create({}, {}, {});
    EXPECT_TRUE(two.Positions.empty());
    EXPECT_EQ(two.AABB.Center.x, 1.0f);
    EXPECT_NEAR(two.BSphere.Radius, std::sqrt(14.0f), 1e-5f);
}

TEST(Mesh, BuffersHoldTheRecords)
{
    texdevice::Ready();
    std::vector<LxMeshVertex> v;
    std::vector<LxMeshFace> f;
    std::vector<LxMeshSubset> s;
    TwoQuads(v, f, s);
    // A non-default color on one vertex lets the byte compare cover a field other than the
    // position.
    v[3].Color = 0x12345678;
    LxMesh mesh;
    ASSERT_TRUE(mesh.Create(v, f, s));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(lxtest::D3D11ReadBuffer(mesh.VertexBuffer.GetBuffer(), bytes));
    // 8 vertices × 36 bytes pins each LxMeshVertex record at 36 bytes.
    ASSERT_EQ(bytes.size(), 8u * 36u);
    // The vertex buffer holds the vertex array byte for byte, with no conversion.
    EXPECT_EQ(std::memcmp(bytes.data(), v.data(), bytes.size()), 0);
    EXPECT_EQ(mesh.VertexBuffer.GetSize(), 8u * 36u);
    ASSERT_TRUE(lxtest::D3D11ReadBuffer(mesh.IndexBuffer.GetBuffer(), bytes));
    // 4 faces × 12 bytes: each face is three 32-bit indices.
    ASSERT_EQ(bytes.size(), 4u * 12u);
    EXPECT_EQ(std::memcmp(bytes.data(), f.data(), bytes.size()), 0);
    EXPECT_EQ(mesh.Faces.size(), 4u);

    // Vertices without faces: no index buffer.
    LxMesh noFaces;
    // The subsets are kept even though they point at faces that were not given.
    noFaces.Create(v, {}, s);
    EXPECT_NE(noFaces.VertexBuffer.GetBuffer(), nullptr);
    EXPECT_EQ(noFaces.IndexBuffer.GetBuffer(), nullptr);
    EXPECT_TRUE(noFaces.Faces.empty());
    EXPECT_EQ(noFaces.Subsets.size(), 2u);

    // Release empties everything but the bounds.
    const float radius = mesh.BSphere.Radius;
    mesh.Release();
    EXPECT_EQ(mesh.VertexBuffer.GetBuffer(), nullptr);
    EXPECT_EQ(mesh.IndexBuffer.GetSize(), 0u);
    EXPECT_TRUE(mesh.Subsets.empty() && mesh.Positions.empty() && mesh.Faces.empty());
    EXPECT_EQ(mesh.BSphere.Radius, radius);
}

// Buffer creation on the device is made to fail with E_OUTOFMEMORY, and the test expects both the
// vertex and the index buffer to come back null. Create still reports success and keeps the
// CPU-side positions and subsets.
TEST(Mesh, RefusedBuffersStillCreate)
{
    texdevice::Ready();
    texdevice::FailureGuard guard;
    lxtest::D3D11FailCall(lxtest::D3D11Fail::Buffer, E_OUTOFMEMORY, 0, 2);
    std::vector<LxMeshVertex> v;
    std::vector<LxMeshFace> f;
    std::vector<LxMeshSubset> s;
    TwoQuads(v, f, s);
    LxMesh mesh;
    EXPECT_TRUE(mesh.Create(v, f, s));
    EXPECT_EQ(mesh.VertexBuffer.GetBuffer(), nullptr);
    EXPECT_EQ(mesh.IndexBuffer.GetBuffer(), nullptr);
    EXPECT_EQ(mesh.Positions.size(), 8u);
    EXPECT_EQ(mesh.Subsets.size(), 2u);
    mesh.SetToDevice();  // binds null buffers without harm
}

// One draw per subset, covering only that subset's faces, as seen in both the draw counter and the
// pixels.
TEST(Mesh, DrawSubsetDrawsExactlyItsFaces)
{
    texdevice::Ready();
    RedPipeline pipeline;
    std::vector<LxMeshVertex> v;
    std::vector<LxMeshFace> f;
    std::vector<LxMeshSubset> s;
    TwoQuads(v, f, s);
    // This third subset, index 2, covers no faces.
    s.push_back(LxMeshSubset{0, 0, 0});  // no faces
    LxMesh mesh;
    mesh.Create(v, f, s);

    pipeline.Begin();
    mesh.SetToDevice();
    // Counters are reset after setup, so only the DrawSubset call is counted.
    lxtest::D3D11ResetCounters();
    mesh.DrawSubset(1);
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 1u);
    EXPECT_EQ(RedPipeline::RedHalves(), std::make_pair(false, true));

    pipeline.Begin();
    mesh.SetToDevice();
    mesh.DrawSubset(0);
    EXPECT_EQ(RedPipeline::RedHalves(), std::make_pair(true, false));

    // Out of range, negative and empty subsets draw nothing.
    pipeline.Begin();
    mesh.SetToDevice();
    lxtest::D3D11ResetCounters();
    mesh.DrawSubset(3);
    mesh.DrawSubset(-1);
    mesh.DrawSubset(2);
    // Adding skippedDraws shows that these calls never reach the device, not even as skipped
    // draws.
    EXPECT_EQ(lxtest::D3D11GetCounters().draws + lxtest::D3D11GetCounters().skippedDraws, 0u);
    EXPECT_EQ(RedPipeline::RedHalves(), std::make_pair(false, false));
}

TEST(Mesh, ModelFromGltfDrawsThroughTheDevice)
{
    texdevice::Ready();
    using namespace GltfFixtures;
    // Two mesh nodes: a left quad of one material, a right quad of two primitives.
    GltfFile g;
    // Two empty materials, numbers 0 and 1, for the primitives to refer to.
    g.Material(json::object());
    g.Material(json::object());
    // glTF is right-handed: z is negated on load, so z -0.5 lands at 0.5.
    g.MeshRoot(json::array({g.Triangles({-1, -1, -0.5f, -1, 1, -0.5f, 0, 1, -0.5f, 0, -1, -0.5f}, {0, 2, 1, 0, 3, 2}, 1)}));
    // The last argument of Triangles is the material: this node lists material 1 before material
    // 0.
    g.MeshRoot(json::array({g.Triangles({0, -1, -0.5f, 0, 1, -0.5f, 1, 1, -0.5f}, {0, 2, 1}, 1),
                            g.Triangles({0, -1, -0.5f, 1, 1, -0.5f, 1, -1, -0.5f}, {0, 2, 1}, 0)}));
    TexFixtures::TempDir dir;
    LxModel model;
    // Standard output is captured only to silence the loader.
    testing::internal::CaptureStdout();
    const bool loaded = model.Load(g.WriteGltf(dir, "quads"));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(model.Nodes.size(), 2u);

    // What reached the device: 4 + 6 vertices, 2 + 2 faces.
    const size_t vertices[2] = {4, 6}, faces[2] = {2, 2};
    for (size_t i = 0; i < 2; ++i)
    {
        const LxMesh& mesh = *model.Nodes[i].Mesh;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(lxtest::D3D11ReadBuffer(mesh.VertexBuffer.GetBuffer(), bytes));
        EXPECT_EQ(bytes.size(), vertices[i] * sizeof(LxMeshVertex));
        ASSERT_TRUE(lxtest::D3D11ReadBuffer(mesh.IndexBuffer.GetBuffer(), bytes));
        EXPECT_EQ(bytes.size(), faces[i] * sizeof(LxMeshFace));
        EXPECT_EQ(bytes.size() / 4, faces[i] * 3);  // 32-bit indices
    }
    // The subsets come out in material order, 0 then 1, although the primitives list material 1
    // first.
    EXPECT_EQ(model.Nodes[1].Mesh->Subsets[0].MaterialNo, 0);
    EXPECT_EQ(model.Nodes[1].Mesh->Subsets[1].MaterialNo, 1);

    RedPipeline pipeline;
    pipeline.Begin();
    lxtest::D3D11ResetCounters();
    for (LxModel::Node& node : model.Nodes)
    {
        node.Mesh->SetToDevice();
        for (size_t s = 0; s < node.Mesh->Subsets.size(); ++s)
            node.Mesh->DrawSubset(int(s));
    }
    // The first node has one subset and the second has two, so 1 + 2 = 3 draws.
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 3u);
    EXPECT_EQ(RedPipeline::RedHalves(), std::make_pair(true, true));
}
