// The flat marks (the lead-beam ring at the player, the mark under a person being
// led, the growth mark under an enemy tree) lie at y -1. Drawn as the play scene
// draws them, over the generated ground and through the game's own camera, each
// must show whole: none of it hidden by the ground, from near or far.
#include "EffectTestSupport.h"

#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "Object/Scenery.h"
#include "Shader/LxShaderManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace effecttest;

namespace {

// The follow camera at yaw 0: 10 behind the player and 5 up, looking at height 4.
void SetPlayCamera(const Vector3& player)
{
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    cbCamera& camera = shaders.cameraCB.Work();
    camera = cbCamera{};
    const Vector3 eye(player.x, 5, player.z - 10);
    camera.g_mV = DirectX::XMMatrixLookAtLH(DirectX::XMVectorSet(eye.x, eye.y, eye.z, 1),
                                            DirectX::XMVectorSet(player.x, 4, player.z, 1),
                                            DirectX::XMVectorSet(0, 1, 0, 0));
    camera.g_mP = DirectX::XMMatrixPerspectiveFovLH(DirectX::XM_PI / 3.0f, 16.0f / 9.0f, 0.01f, 1500.0f);
    camera.g_CamPos = eye;
    shaders.cameraCB.WriteWorkData();
}

void ClearDepth()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

int Differing(const Image& a, const Image& b, int threshold)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.At(x, y), q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > threshold)
                ++n;
        }
    return n;
}

struct MarkCase {
    int type;
    Vector3 owner;        // where the play scene starts the mark (its height is replaced by -1)
    int updates;          // how long it has run
    bool respawnEachFrame;
    bool followsPlayer;
    std::vector<float> cameraBehind;  // how far the player is behind the owner
};

} // namespace

TEST(GroundMark, EachFlatMarkShowsWholeOverTheGroundFromNearAndFar)
{
    const MarkCase cases[] = {
        // The lead-beam ring at the player, moved along with it.
        {12, Vector3(45, 3, -5), 10, false, true, {0}},
        // The mark under a person the lead beam holds, at full strength.
        {13, Vector3(30, 0, -40), 40, false, false, {5, 40, 100}},
        // The growth mark, started again every frame at an enemy tree of the level.
        {18, Vector3(-90, 0, 100), 60, true, false, {5, 40, 100}},
        {18, Vector3(130, 0, -130), 60, true, false, {5, 40, 100}},
    };
    ResetDeviceState();
    std::srand(4321);
    Ground ground;

    for (const MarkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.owner.x << ", " << c.owner.z);
        EffectPool::DeleteInstance();
        EffectPool* pool = EffectPool::GetInstance();
        pool->AddBillboard(c.type);
        pool->SetBillboardIndex(c.type, 0);
        const Matrix at = Matrix::CreateTranslation(c.owner);
        pool->SpawnBillboard(at, c.type);
        for (int i = 0; i < c.updates; ++i) {
            if (c.respawnEachFrame && i > 0)
                pool->SpawnBillboard(at, c.type);
            if (c.followsPlayer)
                pool->SetBillboardPos(at, c.type);
            pool->UpdateAll();
        }
        ASSERT_FALSE(pool->GetBillboard(c.type, 0)->dead);

        for (float behind : c.cameraBehind) {
            SCOPED_TRACE(testing::Message() << "camera " << behind + 10 << " behind");
            SetPlayCamera(c.owner - Vector3(0, 0, behind));
            LxShaderManager::GetInstance().standardShader.SetToDevice();
            Clear(0.2f, 0.2f, 0.2f);
            ground.Draw();
            const Image bare = ReadBack();
            pool->DrawAll();
            const Image drawn = ReadBack();
            // The same mark with nothing in front of it.
            Clear(0.2f, 0.2f, 0.2f);
            LxShaderManager::GetInstance().standardShader.SetToDevice();
            ground.Draw();
            ClearDepth();
            pool->DrawAll();
            const Image unhidden = ReadBack();

            const int shown = Differing(unhidden, bare, 12);
            const int hidden = Differing(drawn, unhidden, 6);
            EXPECT_GT(shown, 20) << "pixels the mark covers";
            EXPECT_LE(hidden, shown / 100) << "of " << shown << " mark pixels hidden by the ground";
        }
    }
    EffectPool::DeleteInstance();
}
