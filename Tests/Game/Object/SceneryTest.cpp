// The scenery classes: model file, radius and world matrix of each; drawing
// through the standard shader as the model's own colours; a missing model.
#include "Support/GameTestSupport.h"

#include "LxDirect3D.h"
#include "ModelCache.h"
#include "Object/Scenery.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;

struct Kind {
    const char* name;
    std::function<ObjectBase*()> make;
    const char* modelFile;
    float radius;
    Matrix world;
};

std::vector<Kind> Kinds()
{
    const Matrix at = Matrix::CreateTranslation(12.5f, -1.0f, -30.25f);
    return {
        {"BlueHome", [] { return new BlueHome(12.5f, -1.0f, -30.25f); }, "Data/object/blueHome.gltf", 4.0f, at},
        {"OrangeHome", [] { return new OrangeHome(12.5f, -1.0f, -30.25f); }, "Data/object/orangeHome.gltf", 7.0f, at},
        {"RedHome", [] { return new RedHome(12.5f, -1.0f, -30.25f); }, "Data/object/redHome.gltf", 8.0f, at},
        {"Fence", [] { return new Fence(12.5f, -1.0f, -30.25f); }, "Data/object/fence.gltf", 3.0f, at},
        {"SideFence", [] { return new SideFence(12.5f, -1.0f, -30.25f); }, "Data/object/sideFence.gltf", 3.0f, at},
        {"Tree", [] { return new Tree(12.5f, -1.0f, -30.25f); }, "Data/object/tree.gltf", 1.0f, at},
        {"BackTree", [] { return new BackTree(12.5f, -1.0f, -30.25f); }, "Data/object/backTree.gltf", 1.0f, at},
        {"SideBackTree", [] { return new SideBackTree(12.5f, -1.0f, -30.25f); }, "Data/object/sideBackTree.gltf",
         1.0f, at},
        {"Ground", [] { return new Ground; }, "Data/ground/ground.gltf", 1.0f, Matrix::CreateScale(40.0f, 30.0f, 40.0f)},
        {"Sky", [] { return new Sky; }, "Data/sky/sky.gltf", 1.0f, Matrix::CreateScale(50.0f)},
    };
}

TEST(SceneryTest, EachClassTakesItsModelRadiusAndPlace)
{
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        // Deleted through the base: every owner may do so safely.
        std::unique_ptr<ObjectBase> a(k.make()), b(k.make());
        EXPECT_EQ(a->model, ModelCache::GetInstance().GetModel(k.modelFile));
        EXPECT_EQ(a->model, b->model) << "objects of a class share one model";
        ASSERT_NE(a->model, nullptr);
        EXPECT_FALSE(a->model->Nodes.empty()) << "the generated model did not load";
        EXPECT_EQ(a->radius, k.radius);
        EXPECT_EQ(a->world, k.world);
    }
}

// The draw puts the world matrix into the object transform and draws every
// mesh node once; it touches neither the blend state nor the lighting switch.
TEST(SceneryTest, DrawingIsTheWorldMatrixAndThePlainModel)
{
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    ID3D11BlendState* before = nullptr;
    float factor[4];
    UINT mask = 0;
    context->OMGetBlendState(&before, factor, &mask);
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<ObjectBase> a(k.make()), b(k.make());
        shaders.standardShader.SetToDevice();
        shaders.standardShader.objectCB.Work().g_LightEnable = 0;
        size_t meshNodes = 0;
        for (const auto& node : a->model->Nodes)
            meshNodes += node.Mesh ? 1 : 0;
        lxtest::D3D11ResetCounters();
        a->Draw();
        b->Draw();  // two at one place both draw
        EXPECT_GE(lxtest::D3D11GetCounters().draws, 2 * meshNodes);
        EXPECT_GT(lxtest::D3D11GetCounters().draws, 0u);
        EXPECT_EQ(shaders.standardShader.objectTransform, k.world);
        EXPECT_EQ(shaders.standardShader.objectCB.Work().g_LightEnable, 0);
        ID3D11BlendState* after = nullptr;
        context->OMGetBlendState(&after, factor, &mask);
        EXPECT_EQ(after, before);
        if (after)
            after->Release();
        shaders.standardShader.objectCB.Work().g_LightEnable = 1;
    }
    if (before)
        before->Release();
}

// A model file that is absent still gives a cached (empty) model: the
// object keeps its place and radius and draws nothing.
TEST(SceneryTest, AnObjectWhoseModelIsMissingDrawsNothingAndKeepsItsPlace)
{
    class Stray final : public ObjectBase
    {
    public:
        Stray()
        {
            model = ModelCache::GetInstance().GetModel("Data/object/noSuchHouse.gltf");
            radius = 5.0f;
            world = Matrix::CreateTranslation(1, 2, 3);
        }
    };
    Stray stray;
    ASSERT_NE(stray.model, nullptr);
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    lxtest::D3D11ResetCounters();
    stray.Draw();
    EXPECT_EQ(lxtest::D3D11GetCounters().draws, 0u);
    EXPECT_EQ(stray.radius, 5.0f);
    EXPECT_EQ(stray.world.Translation(), Vector3(1, 2, 3));
}

} // namespace
