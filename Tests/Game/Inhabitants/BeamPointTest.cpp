// The score marker of a person led away: its start at the person's place on
// the screen, its flight of 15 a frame to (150, -300), its arrival within 10,
// and the frames in which it is drawn.
#include "InhabitantsTestSupport.h"

#include "Hud/BeamPoint.h"
#include "LxDirect3D.h"
#include "Shader/LxShaderManager.h"
#include "TextureCache.h"

#include <cmath>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace fieldtest;

class BeamPointTest : public FieldTest
{
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // Every test here looks from (0, 0, -20) toward the origin, so a person at the origin is
        // 20 ahead on the view axis.
        gametest::SetCamera(Vector3(0.0f, 0.0f, -20.0f), Vector3(0.0f, 0.0f, 0.0f));
    }
};

TEST_F(BeamPointTest, TheMarkerStartsWherePersonStandsOnTheScreen)
{
    struct Case {
        const char* name;
        Vector3 at;
        bool right, up;
        bool visible;
    };
    // The centre case checks a position of (0, 0). Off-centre cases check only the signs of x and
    // y. A point behind the camera gives a depth of 1 or more, which counts as not visible.
    const Case cases[] = {
        {"at the centre", {0.0f, 0.0f, 0.0f}, false, false, true},
        {"right and above", {5.0f, 3.0f, 0.0f}, true, true, true},
        {"left and below", {-5.0f, -3.0f, 10.0f}, false, false, true},
        {"behind the camera", {0.0f, 0.0f, -40.0f}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Human* person = AddPerson(game, c.at);
        // WriteWorkData comes first, so the IsDirty check below holds only if the BeamPoint
        // constructor reads the camera data through the block's accessor.
        LxShaderManager::GetInstance().cameraCB.WriteWorkData();
        BeamPoint marker(person);
        EXPECT_TRUE(LxShaderManager::GetInstance().cameraCB.IsDirty()) << "read through the block's accessor";
        EXPECT_EQ(marker.texture, TextureCache::GetInstance().GetTexture("Data/Texture/BeamPoint.png"));
        EXPECT_EQ(marker.owner, person);
        EXPECT_EQ(marker.target, Vector3(150.0f, -300.0f, 0.0f));
        EXPECT_FALSE(marker.arrived);
        if (c.at.x == 0.0f && c.at.y == 0.0f) {
            EXPECT_NEAR(marker.position.x, 0.0f, 1e-3f);
            EXPECT_NEAR(marker.position.y, 0.0f, 1e-3f);
        } else {
            EXPECT_EQ(marker.position.x > 0.0f, c.right);
            EXPECT_EQ(marker.position.y > 0.0f, c.up) << "+y is up on the sprite screen";
        }
        // A depth below 1 means the point is in front of the camera. A visible point must also
        // have a depth above 0.
        EXPECT_EQ(marker.position.z < 1.0f, c.visible);
        if (c.visible) {
            EXPECT_GT(marker.position.z, 0.0f);
        }
    }
}

// Half way up the frustum 20 units ahead (tan 30 degrees x 20 is the top
// edge, 360 pixels up) lands 180 pixels above the centre.
TEST_F(BeamPointTest, TheProjectionIsTheOneOfTheCameraBlock)
{
    // 0.5235988 radians is 30 degrees, and tan 30° × 20 ≈ 11.547 is the half height of the view 20
    // ahead. A person at half that height, about 5.774, projects half of 360 pixels up: 180.
    const float halfHeight = std::tan(0.5235988f) * 20.0f;
    Human* person = AddPerson(game, Vector3(0.0f, halfHeight / 2.0f, 0.0f));
    BeamPoint marker(person);
    EXPECT_NEAR(marker.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(marker.position.y, 180.0f, 0.01f);
}

TEST_F(BeamPointTest, TheMarkerFliesStraightAtFifteenAFrameAndArrivesWithinTen)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    BeamPoint marker(person);
    const Vector3 start = marker.position;
    const Vector3 target(150.0f, -300.0f, 0.0f);
    const float total = Vector3::Distance(start, target);

    int frame = 0;
    // left is the distance to the target before each Draw. Once it is within 10, Draw sets arrived
    // and draws nothing instead of moving.
    float left = total;
    while (!marker.arrived && frame < 100) {
        ++frame;
        const bool within = left <= 10.0f;
        const uint64_t draws = DrawsOf([&] { marker.Draw(); });
        EXPECT_EQ(draws, within ? 0u : 1u) << "frame " << frame;
        EXPECT_EQ(marker.arrived, within);
        left = Vector3::Distance(marker.position, target);
        if (!within) {
            // On the line from the start to the target, 15 further each frame.
            EXPECT_NEAR(Vector3::Distance(start, marker.position), 15.0f * frame, 1e-3f);
            EXPECT_NEAR(left, total - 15.0f * frame, 1e-3f);
        }
    }
    EXPECT_TRUE(marker.arrived);
    // It takes ceil((total − 10) / 15) moves to get within 10, and the next Draw is the arrival.
    // From about the screen centre, total is about 335.4: ceil(325.4 / 15) = 22 moves, and arrival
    // on frame 23.
    EXPECT_EQ(frame, static_cast<int>(std::ceil((total - 10.0f) / 15.0f)) + 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(DrawsOf([&] { marker.Draw(); }), 0u) << "never drawn again";
}

TEST_F(BeamPointTest, TheMarkerSpinsFiveDegreesADrawnFrameAtAThirdOfItsSize)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    BeamPoint marker(person);
    for (int i = 1; i <= 3; ++i) {
        const Vector3 before = marker.position;
        marker.Draw();
        const Vector3 d = before - marker.target;
        // The expected position is one 15-unit step from the previous position toward the target.
        // The rotation uses the angle from before this draw's 5-degree increment, so frame i
        // rotates by (i − 1) × 5 degrees.
        const Vector3 now = before - d / d.Length() * 15.0f;
        const Matrix expected = Matrix::CreateScale(0.3f) * Matrix::CreateRotationZ((i - 1) * 5.0f * 0.017453292f)
                                * Matrix::CreateTranslation(now.x, now.y, 0.0f);
        EXPECT_EQ(marker.angle, 5.0f * i);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR((&marker.transform._11)[k], (&expected._11)[k], 1e-4f) << k;
        EXPECT_EQ(LxShaderManager::GetInstance().spriteShader.spriteCB.Work().g_mTransform, marker.transform);
    }
}

TEST_F(BeamPointTest, AMarkerBehindTheCameraFliesUnseenUntilItsDepthFallsBelowOne)
{
    // Just behind the camera: far off the screen, with a depth above 1.
    Human* person = AddPerson(game, Vector3(0.5f, 0.0f, -20.1f));
    // The marker starts with a depth of at least 1. While the depth stays there, it keeps moving
    // but draws nothing, and its angle stays 0.
    BeamPoint marker(person);
    ASSERT_GE(marker.position.z, 1.0f);
    int firstDrawn = 0, frame = 0;
    while (!marker.arrived && frame < 1000) {
        ++frame;
        const uint64_t draws = DrawsOf([&] { marker.Draw(); });
        if (marker.position.z >= 1.0f) {
            EXPECT_EQ(draws, 0u);
            EXPECT_EQ(marker.angle, 0.0f) << "it spins only when drawn";
        } else if (!firstDrawn && draws) {
            firstDrawn = frame;
        }
    }
    EXPECT_TRUE(marker.arrived) << "it still arrives";
    // A first draw after frame 5 shows that several frames passed unseen before the depth dropped
    // below 1.
    EXPECT_GT(firstDrawn, 5);
}

TEST_F(BeamPointTest, TheMarkerGlowsAddedAndPutsAlphaBlendingBack)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    BeamPoint marker(person);
    // Both blend states are created with the marker. After Draw, the output merger must hold the
    // alpha blend again.
    EXPECT_NE(marker.additiveBlend, nullptr);
    EXPECT_NE(marker.alphaBlend, nullptr);
    marker.Draw();
    ID3D11BlendState* state = nullptr;
    FLOAT factor[4];
    UINT mask = 0;
    LxDirect3D::GetInstance().GetDeviceContext()->OMGetBlendState(&state, factor, &mask);
    EXPECT_EQ(state, marker.alphaBlend);
    // OMGetBlendState adds a reference to the state it returns, so the reference is released here.
    if (state)
        state->Release();
}

} // namespace
