// What the drawing operations bind, upload and draw, seen through the
// device's counters and the buffers' contents.
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace shadertest;

namespace {

// Reads the GPU buffer back and copies its leading sizeof(Block) bytes into a block, so a test
// checks what was actually uploaded rather than the CPU working copy.
template <class Block>
Block Uploaded(const LxConstantBuffer<Block>& cb)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(lxtest::D3D11ReadBuffer(cb.GetBuffer(), bytes));
    Block block;
    EXPECT_GE(bytes.size(), sizeof(Block));
    std::memcpy(static_cast<void*>(&block), bytes.data(), sizeof(Block));
    return block;
}

// Only BaseColor is set; every other material field keeps the LxMaterial default.
LxMaterial Coloured(float r, float g, float b, float a = 1.0f)
{
    LxMaterial material;
    material.BaseColor = Vector4(r, g, b, a);
    return material;
}

// One mesh node whose subsets are given; the cube's 12 faces are shared out.
std::unique_ptr<LxModel> ModelWithSubsets(const std::vector<LxMeshSubset>& subsets, std::vector<LxMaterial> materials)
{
    // Starts from the cube model, then swaps in the given materials and replaces node 0's mesh
    // subsets, so a test controls which material index and face range each draw uses.
    std::unique_ptr<LxModel> model = MakeCubeModel(LxMaterial());
    model->Materials = std::move(materials);
    model->Nodes[0].Mesh->Subsets = subsets;
    return model;
}

// Each test starts with the standard shader bound and the device counters zeroed, so counts cover
// only what the test itself does.
class ModelDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = &ReadyShaders();
        shader = &manager->standardShader;
        shader->SetToDevice();
        // Lighting is switched off in the CPU copy only, so any draw shows the bound material's
        // base colour; the next upload of objectCB carries it to the GPU.
        shader->objectCB.Work().g_LightEnable = 0;
        lxtest::D3D11ResetCounters();
    }
    void TearDown() override { ReadyShaders(); }

    LxShaderManager* manager = nullptr;
    LxStandardShader* shader = nullptr;
    FailureGuard guard;
};

} // namespace

TEST_F(ModelDrawing, NullModelChangesNothing)
{
    // Uploading first leaves objectCB clean, so a later dirty flag could only come from the
    // null-model calls.
    shader->objectCB.WriteWorkData();
    // Reset after the upload so its map is not counted against the null-model calls.
    lxtest::D3D11ResetCounters();
    shader->DrawModel(nullptr, 1.0f);
    shader->DrawModelPlain(nullptr);
    shader->DrawModelDamage(nullptr, 1.0f);
    const lxtest::D3D11Counters counters = lxtest::D3D11GetCounters();
    EXPECT_EQ(counters.maps, 0u);
    EXPECT_EQ(counters.draws, 0u);
    EXPECT_FALSE(shader->objectCB.IsDirty());
}

TEST_F(ModelDrawing, SubsetsDrawWithTheirMaterialOrSkipBadIndices)
{
    struct Case {
        const char* name;
        std::vector<LxMeshSubset> subsets;
        uint64_t draws;
        float uploadedRed;  // BaseColor red of the last material written
    } cases[] = {
        {"each subset its own material", {{0, 0, 6}, {1, 6, 6}}, 2, 0.25f},
        {"-1 keeps the material before it", {{1, 0, 6}, {-1, 6, 6}}, 2, 0.25f},
        {"no faces: no material, no draw", {{0, 0, 6}, {1, 6, 0}}, 1, 0.75f},
        {"index past the materials is skipped", {{0, 0, 6}, {2, 6, 6}}, 1, 0.75f},
        {"index below -1 is skipped", {{0, 0, 6}, {-2, 6, 6}}, 1, 0.75f},
    };
    // Material 0 has red 0.75 and material 1 has red 0.25. In "-1 keeps the material before it",
    // subset 0 uploads 0.25 and the -1 subset draws without uploading, giving two draws and 0.25.
    // In every skip case only subset 0 draws, so 0.75 stays the last upload.
    for (const Case& c : cases) {
        std::unique_ptr<LxModel> model =
            ModelWithSubsets(c.subsets, {Coloured(0.75f, 0.0f, 0.0f), Coloured(0.25f, 0.0f, 0.0f)});
        lxtest::D3D11ResetCounters();
        shader->DrawModelPlain(model.get());
        EXPECT_EQ(lxtest::D3D11GetCounters().draws, c.draws) << c.name;
        EXPECT_FLOAT_EQ(Uploaded(shader->materialCB).g_Material.BaseColor.x, c.uploadedRed) << c.name;
        // Each material upload happens before its draw, so the block is clean once DrawModelPlain
        // returns.
        EXPECT_FALSE(shader->materialCB.IsDirty()) << c.name;
    }
}

// The first model binds green but is drawn off screen. The second model's only subset uses -1, so
// its red material is never uploaded, and the visible cube comes out green.
TEST_F(ModelDrawing, MinusOneDrawsWithWhatEarlierDrawsLeft)
{
    // Lighting is off, so every pixel shows the bound material's base colour.
    std::unique_ptr<LxModel> first = ModelWithSubsets({{0, 0, 12}}, {Coloured(0.0f, 1.0f, 0.0f)});
    std::unique_ptr<LxModel> second = ModelWithSubsets({{-1, 0, 12}}, {Coloured(1.0f, 0.0f, 0.0f)});
    ClearTarget(Vector4(0, 0, 0, 1));
    // A translation of 10 puts the cube outside the view, so this draw leaves no pixels but still
    // uploads its green material.
    shader->objectTransform = Matrix::CreateTranslation(10.0f, 0.0f, 0.0f);  // off screen
    shader->DrawModelPlain(first.get());
    shader->objectTransform = Matrix::Identity;
    shader->DrawModelPlain(second.get());
    const std::array<int, 4> centre = ReadBack().At(Width / 2, Height / 2);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
}

TEST_F(ModelDrawing, MaterialColoursPerOperation)
{
    LxMaterial material = Coloured(0.2f, 0.4f, 0.6f, 0.8f);
    material.Emissive = Vector3(0.1f, 0.2f, 0.3f);
    material.Metallic = 0.25f;
    material.Roughness = 0.5f;
    std::unique_ptr<LxModel> model = MakeCubeModel(material);

    struct Case {
        const char* name;
        int op;  // 0 DrawModel, 1 DrawModelPlain, 2 DrawModelDamage
        float alpha;
        Vector4 baseColor;
    } cases[] = {
        {"faded", 0, 0.5f, {0.2f, 0.4f, 0.6f, 0.4f}},
        {"alpha above 1 unclamped", 0, 2.0f, {0.2f, 0.4f, 0.6f, 1.6f}},
        {"plain", 1, 0.0f, {0.2f, 0.4f, 0.6f, 0.8f}},
        {"damage", 2, 0.5f, {0.7f, 0.0f, 0.0f, 0.8f * 0.7f}},
    };
    for (const Case& c : cases) {
        if (c.op == 0)
            shader->DrawModel(model.get(), c.alpha);
        else if (c.op == 1)
            shader->DrawModelPlain(model.get());
        else
            shader->DrawModelDamage(model.get(), c.alpha);
        const cbMaterial uploaded = Uploaded(shader->materialCB);
        EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.x, c.baseColor.x) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.y, c.baseColor.y) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.z, c.baseColor.z) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_Material.BaseColor.w, c.baseColor.w) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_Material.Emissive.z, 0.3f) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_Material.Metallic, 0.25f) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_Material.Roughness, 0.5f) << c.name;
    }
}

// Inserting a meshless node at index 0 moves the cube to node 1. Node 0's translation of 100 must
// never appear, which shows only mesh nodes upload a matrix while indices still count every node.
TEST_F(ModelDrawing, WorldMatrixIsNodeMatrixThenObjectTransform)
{
    // Node 0 has no mesh but still owns entry 0 of the node matrices.
    std::unique_ptr<LxModel> model = MakeCubeModel(Coloured(1, 1, 1));
    LxModel::Node empty;
    empty.Transform = Matrix::CreateTranslation(100.0f, 0.0f, 0.0f);
    model->Nodes.insert(model->Nodes.begin(), empty);
    model->Nodes[1].Transform = Matrix::CreateTranslation(0.0f, 2.0f, 0.0f);

    struct Case {
        const char* name;
        Matrix object;
        std::vector<Matrix> nodeMatrices;
        bool passMatrices;
        Vector3 translation;
    } cases[] = {
        {"node translation scaled by the object", Matrix::CreateScale(3.0f), {}, false, {0, 6, 0}},
        {"node and object translations add", Matrix::CreateTranslation(0, 2, 0), {}, false, {0, 4, 0}},
        {"entry replaces Transform", Matrix::CreateScale(3.0f),
         {Matrix::Identity, Matrix::CreateTranslation(1, 0, 0)}, true, {3, 0, 0}},
        {"short list falls back to Transform", Matrix::CreateScale(3.0f), {Matrix::Identity}, true, {0, 6, 0}},
    };
    // The world matrix is node times object. Scale 3 applied to node translation (0, 2, 0) gives
    // (0, 6, 0), while an object translation of (0, 2, 0) adds to give (0, 4, 0). Entry 1 of the
    // list, translation (1, 0, 0), scaled by 3 gives (3, 0, 0). A one-entry list has no entry 1,
    // so Transform is used instead.
    for (const Case& c : cases) {
        shader->objectTransform = c.object;
        shader->DrawModelPlain(model.get(), c.passMatrices ? &c.nodeMatrices : nullptr);
        const cbObject uploaded = Uploaded(shader->objectCB);
        EXPECT_FLOAT_EQ(uploaded.g_mW._41, c.translation.x) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_mW._42, c.translation.y) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_mW._43, c.translation.z) << c.name;
        EXPECT_FLOAT_EQ(uploaded.g_mW._44, 1.0f) << c.name;
        EXPECT_FALSE(shader->objectCB.IsDirty()) << c.name;
        // The object transform is the caller's and stays.
        EXPECT_EQ(std::memcmp(&shader->objectTransform, &c.object, sizeof(Matrix)), 0) << c.name;
    }
    // The second node's matrix with scale: node scale 3 under translation (0, 2, 0).
    model->Nodes[1].Transform = Matrix::CreateScale(3.0f);
    shader->objectTransform = Matrix::CreateTranslation(0, 2, 0);
    // With the node first, its scale of 3 stays on the diagonal and the object translation of (0,
    // 2, 0) is not scaled, so _42 is 2, not 6.
    shader->DrawModelPlain(model.get());
    const cbObject uploaded = Uploaded(shader->objectCB);
    EXPECT_FLOAT_EQ(uploaded.g_mW._11, 3.0f);
    EXPECT_FLOAT_EQ(uploaded.g_mW._42, 2.0f);
}

// With no subsets, the only map is the objectCB upload of the node's world matrix (object
// translation 7), and nothing is drawn.
TEST_F(ModelDrawing, MeshWithoutSubsetsUploadsItsNodeAndDrawsNothing)
{
    std::unique_ptr<LxModel> model = ModelWithSubsets({}, {Coloured(1, 1, 1)});
    shader->objectTransform = Matrix::CreateTranslation(7, 0, 0);
    lxtest::D3D11ResetCounters();
    shader->DrawModel(model.get(), 1.0f);
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 0u);
    EXPECT_EQ(lxtest::D3D11GetCounters().maps, 1u);
    EXPECT_FLOAT_EQ(Uploaded(shader->objectCB).g_mW._41, 7.0f);
}

TEST_F(ModelDrawing, AfterAFailedCreationADrawTouchesNothing)
{
    const lxtest::D3D11Fail failures[] = {lxtest::D3D11Fail::VertexShader, lxtest::D3D11Fail::InputLayout,
                                          lxtest::D3D11Fail::PixelShader};
    // Each failure is injected alone. Failures are reset right after Init, so the later draws and
    // the final Init run without injection.
    for (lxtest::D3D11Fail failure : failures) {
        lxtest::D3D11FailCall(failure);
        EXPECT_FALSE(shader->Init());
        lxtest::D3D11ResetFailures();
        // A failed Init must leave every device object null and both blocks dirty, whichever
        // creation step failed.
        EXPECT_EQ(shader->vertexShader, nullptr);
        EXPECT_EQ(shader->inputLayout, nullptr);
        EXPECT_EQ(shader->pixelShader, nullptr);
        EXPECT_EQ(shader->objectCB.GetBuffer(), nullptr);
        EXPECT_EQ(shader->materialCB.GetBuffer(), nullptr);
        EXPECT_TRUE(shader->objectCB.IsDirty());
        EXPECT_TRUE(shader->materialCB.IsDirty());

        std::unique_ptr<LxModel> model = MakeCubeModel(Coloured(1, 1, 1));
        shader->SetToDevice();
        lxtest::D3D11ResetCounters();
        shader->DrawModel(model.get(), 1.0f);
        shader->DrawModelPlain(model.get());
        shader->DrawModelDamage(model.get(), 1.0f);
        const lxtest::D3D11Counters counters = lxtest::D3D11GetCounters();
        EXPECT_EQ(counters.maps, 0u);
        EXPECT_EQ(counters.updateSubresources, 0u);
        // Skipped draws are counted too, so the draw calls must not even reach Draw.
        EXPECT_EQ(counters.draws + counters.skippedDraws, 0u);
    }
    EXPECT_TRUE(shader->Init());
}

TEST_F(ModelDrawing, InitAgainReplacesWithoutLeaking)
{
    // Bound objects live on in the context until something else is bound, so
    // count with the newest ones bound.
    ID3D11Device* device = LxDirect3D::GetInstance().GetDevice();
    // Init and SetToDevice run first so the count is taken in the same bound state that follows
    // the repeated Inits.
    EXPECT_TRUE(shader->Init());
    shader->SetToDevice();
    const size_t before = lxtest::D3D11LiveObjectCount(device);
    EXPECT_TRUE(shader->Init());
    EXPECT_TRUE(shader->Init());
    shader->SetToDevice();
    EXPECT_EQ(lxtest::D3D11LiveObjectCount(device), before);
    // A fresh buffer starts as the CPU copy, and the block stays dirty.
    shader->objectCB.Work().g_LightEnable = 5;
    EXPECT_TRUE(shader->Init());
    // The re-created buffer holds 5 straight away, showing it is built from the CPU copy.
    EXPECT_EQ(Uploaded(shader->objectCB).g_LightEnable, 5);
    EXPECT_TRUE(shader->objectCB.IsDirty());
}

TEST_F(ModelDrawing, SetToDevicePutsTheBlocksBackAfterA2DPass)
{
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    auto texture = MakeTexture(1, 1, {Rgba(255, 255, 255, 255)});
    const float pivot[2] = {0.5f, 0.5f};
    // A sprite pass binds its own spriteCB at vertex slot 0, replacing the standard shader's
    // block.
    manager->spriteShader.DrawTex(texture.get(), 0, 0, 4, 4, nullptr, nullptr, pivot);

    Ref<ID3D11Buffer> vs0;
    context->VSGetConstantBuffers(0, 1, &vs0);
    EXPECT_EQ(vs0.get(), manager->spriteShader.spriteCB.GetBuffer());

    shader->SetToDevice();
    // Four entries per stage are zero-initialised and only two are filled, so the release loop
    // skips the nulls. Each Get call adds a reference, which is why every returned buffer is
    // released.
    ID3D11Buffer* slots[2][4] = {};
    context->VSGetConstantBuffers(0, 2, slots[0]);
    context->PSGetConstantBuffers(0, 2, slots[1]);
    for (auto& stage : slots) {
        EXPECT_EQ(stage[0], shader->objectCB.GetBuffer());
        EXPECT_EQ(stage[1], shader->materialCB.GetBuffer());
        for (ID3D11Buffer* b : stage)
            if (b)
                b->Release();
    }
    // Camera and light stay where the manager put them.
    ID3D11Buffer* shared[2] = {};
    context->PSGetConstantBuffers(LxShaderManager::CameraSlot, 2, shared);
    EXPECT_EQ(shared[0], manager->cameraCB.GetBuffer());
    EXPECT_EQ(shared[1], manager->lightCB.GetBuffer());
    for (ID3D11Buffer* b : shared)
        if (b)
            b->Release();
}
