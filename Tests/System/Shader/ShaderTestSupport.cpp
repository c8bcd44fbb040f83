/*
 * Brings the shared Direct3D device and shader manager into a known state for each shader test,
 * and supplies the helpers the tests use to draw and inspect frames. ReadyShaders initialises the
 * device and the shaders only when they are absent. It then rebinds the start-up blend, depth,
 * raster and sampler states and rewrites the camera, light and object blocks, so calling it again
 * between cases undoes what a case changed. ClearTarget, ReadBack and Image::At form the
 * draw-and-inspect loop, and MakeTexture, MakeCubeMesh and MakeCubeModel build inputs on the spot.
 */
#include "ShaderTestSupport.h"

#include "Support/HiddenWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace shadertest {

namespace {

HWND TestWindow()
{
    return testsupport::HiddenWindow(Width, Height);
}

} // namespace

LxShaderManager& ReadyShaders()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    // The device is created once per process; every later call reuses it and only resets states
    // and blocks.
    if (!d3d.GetDevice()) {
        std::string error;
        // EXPECT rather than ASSERT, so a failed start-up is reported but the manager is still
        // returned.
        EXPECT_TRUE(d3d.Init(TestWindow(), Width, Height, false, error)) << error;
    }
    LxShaderManager& manager = LxShaderManager::GetInstance();
    // If any one shader or buffer is absent, for example after a test released the sprite shader,
    // the whole manager is initialised again.
    if (!manager.standardShader.IsReady() || !manager.effectShader.IsReady() || !manager.spriteShader.IsReady()
        || !manager.cameraCB.GetBuffer() || !manager.lightCB.GetBuffer())
        manager.Init();

    // The standing states the device binds at start-up, whatever a test changed.
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    // Ref drops this function's reference on return, but the context keeps its own reference while
    // the state is bound, so the binding survives.
    Ref<ID3D11BlendState> blend;
    blend.p = d3d.CreateBlendState(1);
    const float factor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(blend.get(), factor, 0xFFFFFFFF);
    Ref<ID3D11DepthStencilState> depth;
    depth.p = d3d.CreateDepthStencilState(true, true);
    context->OMSetDepthStencilState(depth.get(), 0);
    Ref<ID3D11RasterizerState> raster;
    raster.p = d3d.CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false);
    context->RSSetState(raster.get());
    Ref<ID3D11SamplerState> sampler;
    sampler.p = d3d.CreateSamplerState(2, 4, 0, false);
    // Passing &sampler.p gives PSSetSamplers the one-element pointer array it takes.
    context->PSSetSamplers(0, 1, &sampler.p);

    // Assigning a value-initialised block first wipes every field a case wrote, such as fog or the
    // point light count, before the camera is set again.
    manager.cameraCB.Work() = cbCamera{};
    // A view translation of +5 in z puts the world origin 5 units in front, so the camera stands
    // at z = -5 looking along +z.
    manager.cameraCB.Work().g_mV = Matrix::CreateTranslation(0.0f, 0.0f, 5.0f);
    // The vertical field is 60 degrees at an aspect of 1280/720 ≈ 1.78, with the near plane at
    // 0.01 and the far plane at 1000.
    manager.cameraCB.Work().g_mP = DirectX::XMMatrixPerspectiveFovLH(DirectX::XM_PI / 3.0f, float(Width) / float(Height),
                                                                     0.01f, 1000.0f);
    // Edits made through Work stay on the CPU side until WriteWorkData uploads them.
    manager.cameraCB.WriteWorkData();
    manager.lightCB.Work() = cbLight{};
    manager.lightCB.WriteWorkData();
    manager.standardShader.objectTransform = Matrix::Identity;
    manager.standardShader.objectCB.Work() = cbObject{};
    manager.standardShader.objectCB.WriteWorkData();
    return manager;
}

void ClearTarget(const Vector4& color)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float rgba[4] = {color.x, color.y, color.z, color.w};
    d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, rgba);
    // Only depth is cleared, to 1 (the farthest value); stencil is left as it was.
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH, 1.0f, 0);
}

std::array<int, 4> Image::At(int x, int y) const
{
    // Rows are assumed to be packed at width*4 bytes with no padding, and there is no bounds
    // check. For example, (640, 360) at width 1280 gives (360*1280 + 640)*4 = 1845760.
    const size_t i = (size_t(y) * width + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image ReadBack()
{
    Image image;
    // A failed read is reported, but an Image is still returned.
    EXPECT_TRUE(lxtest::D3D11ReadBackBuffer(LxDirect3D::GetInstance().GetSwapChain(), image.rgba, &image.width,
                                            &image.height));
    return image;
}

std::shared_ptr<LxTexture> MakeTexture(UINT width, UINT height, const std::vector<uint32_t>& rgbaTexels)
{
    auto texture = std::make_shared<LxTexture>();
    D3D11_SUBRESOURCE_DATA data = {};
    data.pSysMem = rgbaTexels.data();
    // Texels are four bytes each in tightly packed rows, so rgbaTexels must hold at least
    // width*height entries.
    data.SysMemPitch = width * 4;
    EXPECT_TRUE(texture->Create(width, height, DXGI_FORMAT_R8G8B8A8_UNORM, 1, &data));
    return texture;
}

std::shared_ptr<LxMesh> MakeCubeMesh(uint32_t vertexColor)
{
    std::vector<LxMeshVertex> vertices;
    std::vector<LxMeshFace> faces;
    const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vector3& n : normals) {
        // Seen from outside: u to the right, v up, u x v = -n.
        const Vector3 v = std::abs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        // For the top and bottom faces, v is +z because +y would be parallel to n and the cross
        // product would vanish. For n = (0,0,-1) and v = (0,1,0), u = n x v = (1,0,0).
        const Vector3 u = n.Cross(v);
        const Vector3 c = n * 0.5f;
        // Index of this face's first vertex in the shared list, so the face's indices stay valid
        // as vertices accumulate.
        const uint32_t base = uint32_t(vertices.size());
        // Corners run top-left, top-right, bottom-right, bottom-left, each half a unit from the
        // face centre, and pair with uvs so that v = 0 lies on the top edge.
        const Vector3 corners[4] = {c + (-u + v) * 0.5f, c + (u + v) * 0.5f, c + (u - v) * 0.5f, c + (-u - v) * 0.5f};
        const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            LxMeshVertex vertex;
            vertex.Pos = corners[k];
            vertex.UV = uvs[k];
            vertex.Normal = n;
            vertex.Color = vertexColor;
            vertices.push_back(vertex);
        }
        // The quad is split along the top-left to bottom-right diagonal; both triangles keep the
        // corner order, so they share one winding.
        faces.push_back(LxMeshFace{{base, base + 1, base + 2}});
        faces.push_back(LxMeshFace{{base, base + 2, base + 3}});
    }
    auto mesh = std::make_shared<LxMesh>();
    // A single subset spans all 12 triangles.
    mesh->Create(vertices, faces, {LxMeshSubset{0, 0, uint32_t(faces.size())}});
    return mesh;
}

std::unique_ptr<LxModel> MakeCubeModel(const LxMaterial& material, uint32_t vertexColor)
{
    auto model = std::make_unique<LxModel>();
    LxModel::Node node;
    node.NodeIndex = 0;
    // The node's mesh uses material 0, which is the one material pushed below.
    node.Mesh = MakeCubeMesh(vertexColor);
    model->Nodes.push_back(node);
    model->Materials.push_back(material);
    return model;
}

} // namespace shadertest
