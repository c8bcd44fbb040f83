// Model effects: placing, the explosion and lead timelines in single
// precision, and the states a draw leaves behind.
#include "EffectTestSupport.h"

#include "Effect/ModelEffect.h"
#include "LxDirect3D.h"
#include "ModelCache.h"

#include <Testing/D3D11Hooks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace effecttest;

namespace {

// Each test starts from the device bindings that ResetDeviceState sets up, so state left by an
// earlier test's draw cannot decide the state checks here.
class ModelEffectTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDeviceState(); }
};

template <class T>
struct Ref {
    // Holds one COM reference and releases it when it goes out of scope; a null pointer is
    // skipped. The Create calls and the D3D11 Get calls below both hand back a reference that this
    // then releases.
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
};

} // namespace

TEST_F(ModelEffectTest, NewEffectIsIdleWithItsModelFromTheCache)
{
    // Indexed by effect type, so its order is the type order (0 lead, 1 and 2 the explosions);
    // ModelEffectTypeCount may not exceed its three entries.
    const char* files[] = {"Data/Effect/LeadEffect.gltf", "Data/Effect/BigExplosion.gltf",
                           "Data/Effect/AroundExplosion.gltf"};
    for (int type = 0; type < ModelEffectTypeCount; ++type) {
        ModelEffect e(type);
        // Comparing pointers shows that the effect holds the cache's shared model rather than a
        // copy of its own.
        EXPECT_EQ(e.model, ModelCache::GetInstance().GetModel(files[type]));
        EXPECT_FALSE(e.model->Nodes.empty()) << files[type];
        EXPECT_EQ(e.scale, Vector3(0, 0, 0));
        EXPECT_EQ(e.alpha, 0.0f);
        EXPECT_FALSE(e.active || e.locked || e.dead || e.fading);
        EXPECT_TRUE(e.cullNoneState && e.cullBackState && e.additiveBlend && e.alphaBlend);
    }
}

TEST_F(ModelEffectTest, PlacingFollowsTheTypeAndIsIgnoredWhileLocked)
{
    const Matrix world = Matrix::CreateRotationY(0.5f) * Matrix::CreateTranslation(3, 7, -2);

    ModelEffect lead(0);
    lead.SetTransform(world);
    EXPECT_EQ(lead.placement, world);
    EXPECT_TRUE(lead.active);
    EXPECT_EQ(lead.scale, Vector3(1, 1, 1));

    // Explosions keep only the x and z of the translation, so (3, 7, -2) with its rotation becomes
    // a plain translation to (3, 0, -2); unlike the lead effect, placing does not make them
    // active.
    for (int type : {1, 2}) {
        ModelEffect blast(type);
        blast.SetTransform(world);
        EXPECT_EQ(blast.placement, Matrix::CreateTranslation(3, 0, -2)) << type;
        EXPECT_FALSE(blast.active);
        EXPECT_EQ(blast.scale, Vector3(1, 1, 1));
        // Placing again resets a grown scale.
        blast.scale = Vector3(6, 6, 6);
        blast.SetTransform(world);
        EXPECT_EQ(blast.scale, Vector3(1, 1, 1));
        // Locked: nothing changes.
        blast.locked = true;
        blast.scale = Vector3(6, 6, 6);
        blast.SetTransform(Matrix::CreateTranslation(50, 50, 50));
        EXPECT_EQ(blast.placement, Matrix::CreateTranslation(3, 0, -2));
        EXPECT_EQ(blast.scale, Vector3(6, 6, 6));
    }
    // A locked lead effect stays inactive, and its placement stays at identity.
    ModelEffect locked(0);
    locked.locked = true;
    locked.SetTransform(world);
    EXPECT_FALSE(locked.active);
    EXPECT_EQ(locked.placement, Matrix::Identity);
}

TEST_F(ModelEffectTest, ExplosionsFollowTheirTimelinesExactlyInSinglePrecision)
{
    struct Case {
        int type;
        int fadingFrom;
        float alphaThen;
        float scaleThen;
        int deadAt;
        float scaleAtDeath;
    } cases[] = {
        {1, 10, 0.295f, 5.0000005f, 70, 29.0f},
        {2, 9, 0.26f, 8.2f, 35, 29.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        ModelEffect e(c.type);
        e.SetTransform(Matrix::CreateTranslation(4, 0, 4));
        e.active = true;
        int update = 0;
        // Counts updates until fading starts; the ASSERT bound turns a timeline that never fades
        // into a failure instead of an endless loop.
        while (!e.fading) {
            e.Update();
            ++update;
            ASSERT_LT(update, 100);
        }
        EXPECT_EQ(update, c.fadingFrom);
        EXPECT_NEAR(e.alpha, c.alphaThen, 1e-6f);
        // The expected values come from adding up steps in single precision, so the tolerance is
        // one millionth rather than a looser margin.
        EXPECT_NEAR(e.scale.x, c.scaleThen, 1e-6f);
        if (c.type == 1) {
            EXPECT_EQ(e.scale.x, 5.0000005f) << "the tenth step lands just past 5";
        }
        EXPECT_FALSE(e.dead);
        while (!e.dead) {
            e.Update();
            ++update;
            ASSERT_LT(update, 500);
        }
        EXPECT_EQ(update, c.deadAt);
        EXPECT_EQ(e.alpha, 0.0f);
        EXPECT_NEAR(e.scale.x, c.scaleAtDeath, 1e-4f);
        // The world matrix scales, then stands at the placement.
        EXPECT_FLOAT_EQ(e.world._11, e.scale.x);
        EXPECT_FLOAT_EQ(e.world._41, 4.0f);
        EXPECT_FLOAT_EQ(e.world._42, 0.0f);
    }
}

TEST_F(ModelEffectTest, LeadEffectFadesInToItsCapSpinsAlwaysAndFadesWithoutEnd)
{
    // No active flag is set here, because SetTransform already activates a lead effect.
    ModelEffect lead(0);
    lead.SetTransform(Matrix::CreateTranslation(1, 2, 3));
    for (int i = 0; i < 100; ++i)
        lead.Update();
    EXPECT_FLOAT_EQ(lead.alpha, 0.6f);
    // The angle grows by 5 each update: 100 updates give 500, and the 60 updates below add 300
    // more to reach 800, even while it fades.
    EXPECT_FLOAT_EQ(lead.angle, 500.0f);
    EXPECT_EQ(lead.scale, Vector3(1, 1, 1));

    // Let go as the play scene does: unlocked, inactive, fading.
    lead.active = false;
    lead.fading = true;
    for (int i = 0; i < 60; ++i)
        lead.Update();
    // The alpha falls through zero to 0.6 - 60 * 0.015 = -0.3, and dead never becomes true. Only
    // the explosions end their timeline.
    EXPECT_LT(lead.alpha, 0.0f);
    EXPECT_NEAR(lead.alpha, 0.6f - 60 * 0.015f, 1e-4f);
    EXPECT_FALSE(lead.dead);
    EXPECT_FLOAT_EQ(lead.angle, 800.0f);
}

TEST_F(ModelEffectTest, FadingExplosionThatIsNotActiveFadesWithoutGrowing)
{
    ModelEffect e(2);
    // The effect is not active, so the explosion only fades. From 0.05 the alpha reaches zero
    // within five updates, dead is set, and the scale stays at the 1 that placing gave it.
    e.SetTransform(Matrix::Identity);
    e.alpha = 0.05f;
    e.fading = true;
    for (int i = 0; i < 5; ++i)
        e.Update();
    EXPECT_TRUE(e.dead);
    EXPECT_EQ(e.alpha, 0.0f);
    EXPECT_EQ(e.scale, Vector3(1, 1, 1));

    // Clearing the fade of a grown, active explosion: it grows and fades again.
    ModelEffect big(1);
    big.SetTransform(Matrix::Identity);
    big.active = true;
    big.scale = Vector3(6, 6, 6);
    // A scale of 6 is already past the fading point, so one update sets fading again and grows the
    // scale from 6 to 6.4.
    big.Update();
    EXPECT_TRUE(big.fading);
    EXPECT_FLOAT_EQ(big.scale.x, 6.4f);
}

TEST_F(ModelEffectTest, FadeInNeverPassesTheCap)
{
    for (int type = 0; type < ModelEffectTypeCount; ++type) {
        ModelEffect e(type);
        e.SetTransform(Matrix::Identity);
        e.active = true;
        e.scale = Vector3(-1000, -1000, -1000);  // keeps the explosions from fading
        // Tracks the highest alpha over 200 updates, which should be the cap: 0.6 for the lead
        // effect and 0.7 for the explosions.
        float highest = 0;
        for (int i = 0; i < 200; ++i) {
            e.Update();
            highest = std::max(highest, e.alpha);
        }
        EXPECT_FLOAT_EQ(highest, type == 0 ? 0.6f : 0.7f) << type;
    }
}

TEST_F(ModelEffectTest, DrawLeavesCullBackDepthWritesAndTheRightBlend)
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    // D3D11 returns the same object for an identical description, so comparing these pointers with
    // what the draw leaves bound shows which state the draw set.
    Ref<ID3D11BlendState> standing{d3d.CreateBlendState(1)};
    Ref<ID3D11BlendState> replace{d3d.CreateBlendState(0)};
    Ref<ID3D11RasterizerState> cullBack{d3d.CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false)};
    Ref<ID3D11DepthStencilState> depthOn{d3d.CreateDepthStencilState(true, true)};
    const float factor[4] = {0, 0, 0, 0};

    for (int type = 0; type < ModelEffectTypeCount; ++type) {
        ModelEffect e(type);
        e.SetTransform(Matrix::Identity);
        e.active = true;
        e.Update();
        // Something other than the standing blend, to see who rebinds it.
        context->OMSetBlendState(replace.p, factor, 0xFFFFFFFF);
        e.Draw();
        Ref<ID3D11BlendState> blend;
        float f[4];
        UINT mask = 0;
        context->OMGetBlendState(&blend.p, f, &mask);
        EXPECT_EQ(blend.p, type == 0 ? standing.p : replace.p) << type;
        Ref<ID3D11RasterizerState> raster;
        context->RSGetState(&raster.p);
        EXPECT_EQ(raster.p, cullBack.p) << type;
        Ref<ID3D11DepthStencilState> depth;
        // The reference value starts at 1, so reading back 0 shows the draw set stencil reference
        // 0 rather than leaving the variable untouched.
        UINT ref = 1;
        context->OMGetDepthStencilState(&depth.p, &ref);
        EXPECT_EQ(depth.p, depthOn.p) << type;
        EXPECT_EQ(ref, 0u);
    }
}

TEST_F(ModelEffectTest, EffectNeverPlacedOrFadedOutLeavesNoPixel)
{
    SetCamera(Vector3(0, 3, -20), Vector3(0, 1, 0));
    for (int type = 0; type < ModelEffectTypeCount; ++type) {
        // One effect was never placed. The other was placed, but its alpha is zero, or -0.3 for
        // the lead effect, as after a fade-out.
        ModelEffect idle(type);
        idle.Update();
        ModelEffect gone(type);
        gone.SetTransform(Matrix::Identity);
        gone.scale = Vector3(3, 3, 3);
        gone.alpha = type == 0 ? -0.3f : 0.0f;
        gone.Update();
        Clear(0.2f, 0.2f, 0.2f);
        const Image before = ReadBack();
        lxtest::D3D11ResetCounters();
        idle.Draw();
        gone.Draw();
        // Neither effect may issue a draw call or change a pixel of the cleared picture.
        EXPECT_EQ(lxtest::D3D11GetCounters().draws, 0u) << type;
        EXPECT_EQ(ReadBack().rgba, before.rgba) << type;

        // The same effect seen at a positive alpha does draw.
        gone.alpha = 0.5f;
        gone.Draw();
        // The counters were not reset after the two empty draws, which counted zero, so any draw
        // counted here comes from this call alone.
        EXPECT_GT(lxtest::D3D11GetCounters().draws, 0u) << type;
    }
}
