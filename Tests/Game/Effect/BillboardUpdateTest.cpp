// A billboard's frames: growth, fades, cells, endings, movement and facing,
// counted in updates with single-precision steps.
#include "EffectTestSupport.h"

#include "Effect/BillboardCellBounds.h"
#include "Effect/BillboardEffect.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace effecttest;

namespace {

// Picks the field each type fades: type 13 keeps its fade in markAlpha, type 17 in cloudAlpha, and
// every other type in alpha. This lets the table below compare one opacity column across all
// types.
float Opacity(const BillboardEffect& b)
{
    if (b.type == 13)
        return b.markAlpha;
    if (b.type == 17)
        return b.cloudAlpha;
    return b.alpha;
}

// The cell the update put into the quad's texture coordinates.
int ShownCell(const BillboardEffect& b)
{
    // The width of the quad's texture span, from vertex 0 to vertex 1, is the width of one cell.
    // Dividing vertex 0's left u by it and rounding gives the cell index: for example, u = 10/11
    // over a width of 1/11 gives 10. A width of zero, as with a texture that has no pixels, gives
    // -1.
    const float width = b.vertices[1].uv.x - b.vertices[0].uv.x;
    return width > 0 ? static_cast<int>(std::lround(b.vertices[0].uv.x / width)) : -1;
}

class BillboardUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDeviceState(); }
};

// Runs a billboard to the given update number.
void RunTo(BillboardEffect& b, int& done, int update)
{
    // done is passed by reference, so each call continues the same billboard from where the last
    // one stopped. Rows must therefore be in increasing update order, because a target at or below
    // done runs nothing.
    for (; done < update; ++done)
        b.Update();
}

} // namespace

// Each case spawns one billboard at height 5 and checks it after the listed number of updates. The
// rows show that active and dead are separate: a finished fade sets dead but leaves active true,
// while type 14 turns inactive at update 100 without dying.
TEST_F(BillboardUpdateTest, EveryTypeGrowsFadesAndEndsOnItsOwnTimeline)
{
    struct Row {
        int update;
        float scale;    // x component
        float opacity;  // alpha, markAlpha (13) or cloudAlpha (17)
        int cell;       // shown in that update
        bool active;
        bool dead;
    };
    struct Case {
        int type;
        std::vector<Row> rows;
    } cases[] = {
        {0, {{1, 0.98f, 0.98f, 0, true, false}, {2, 0.96f, 0.96f, 1, true, false}, {50, 0.0f, 0.0f, 1, true, false},
             {51, 0, 0, 1, true, true}, {60, 0, 0, 1, true, true}}},
        {1, {{1, 0.98f, 0.98f, 0, true, false}, {25, 0.5f, 0.5f, 1, true, false}, {51, 0, 0, 1, true, true}}},
        // maxScale is set to 2 below.
        {2, {{1, 0.1f, 0.965f, 0, true, false}, {19, 1.9f, 0.335f, 1, true, false}, {20, 2, 0.3f, 1, true, false},
             {28, 2, 0.02f, 1, true, false}, {29, 2, 0, 1, true, true}}},
        {5, {{10, 1, 0.65f, 1, true, false}, {29, 2, 0, 1, true, true}}},
        {6, {{1, 2.95f, 0.97f, 0, true, false}, {33, 1.35f, 0.01f, 1, true, false}, {34, 1.3f, 0, 1, true, true}}},
        {7, {{1, 2.98f, 0.99f, 0, true, false}, {100, 1.0f, 0.0f, 1, true, false}, {101, 0.98f, 0, 1, true, true}}},
        {8, {{1, 1, 0.97f, 0, true, false}, {34, 1, 0, 1, true, true}}},
        {9, {{1, 1, 0.97f, 0, true, false}, {34, 1, 0, 1, true, true}}},
        // Type 10 does not fade until it has arrived.
        {10, {{1, 1.03f, 1, 0, true, false}, {100, 4.0f, 1, 1, true, false}}},
        {11, {{1, 0.98f, 0.98f, 0, true, false}, {51, 0, 0, 1, true, true}}},
        {12, {{15, 2.5f, 1, 1, true, false}, {16, 2.6f, 0.99f, 1, true, false}, {20, 3, 0.95f, 1, true, false},
              {115, 3, 0.0f, 1, true, false}, {116, 3, 0, 1, true, true}}},
        {13, {{1, 0.025f, 0.02f, 0, true, false}, {33, 0.8f, 0.66f, 1, true, false}, {41, 0.8f, 0.8f, 1, true, false},
              {200, 0.8f, 0.8f, 1, true, false}}},
        {14, {{1, 1, 1, 0, true, false}, {99, 1, 1, 1, true, false}, {100, 1, 1, 1, false, false}}},
        {16, {{1, 1, 1, 0, true, false}, {500, 1, 1, 1, true, false}}},
        {17, {{1, 1.06f, 0.298f, 0, true, false}, {149, 9.94f, 0.002f, 1, true, false}, {150, 10.0f, 0, 1, true, true}}},
        {18, {{1, 1.002f, 1, 0, true, false}, {500, 2.0f, 1, 1, true, false}}},
        {19, {{1, 1, 0.98f, 0, true, false}, {51, 1, 0, 1, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        BillboardEffect b(c.type);
        b.Spawn(Matrix::CreateTranslation(0, 5, 0));
        // Types 2 to 5 stop growing at maxScale. With a cap of 2, type 2 grows by 0.1 per update,
        // reaching 2 at update 20 and staying there. Its opacity falls by 0.035 per update: 0.3 at
        // update 20, 0.02 at update 28, then dead at update 29.
        if (c.type >= 2 && c.type <= 5)
            b.maxScale = 2;
        if (c.type == 19)
            b.position.y = -100;  // far from the ceiling of 15
        int done = 0;
        for (const Row& row : c.rows) {
            RunTo(b, done, row.update);
            SCOPED_TRACE(testing::Message() << "update " << row.update);
            // The 1e-4 tolerance absorbs single-precision error from repeated steps. For example,
            // type 0 subtracts 0.02 fifty times, reaching only near 0 at update 50. The dead rows
            // then require exactly 0 one update later, so the ending must produce 0 rather than
            // the stepped remainder.
            EXPECT_NEAR(b.scale.x, row.scale, 1e-4f);
            EXPECT_NEAR(Opacity(b), row.opacity, 1e-4f);
            if (row.dead) {
                EXPECT_EQ(Opacity(b), 0.0f) << "a finished fade is exactly 0";
            }
            EXPECT_EQ(ShownCell(b), row.cell);
            EXPECT_EQ(b.active, row.active);
            EXPECT_EQ(b.dead, row.dead);
        }
    }
}

// Type 9 fades by 0.03 per update, so 0.01 is left after 33 updates. Update 34 ends the fade, yet
// its vertices still carry 0.01. Only update 35 writes an alpha of 0, so the last visible frame is
// never dropped.
TEST_F(BillboardUpdateTest, ColourCarriesTheOpacityFromBeforeTheFadeOfTheSameUpdate)
{
    BillboardEffect b(9);
    b.Spawn(Matrix::Identity);
    for (int i = 0; i < 33; ++i)
        b.Update();
    const float before = b.alpha;
    ASSERT_GT(before, 0.0f);
    b.Update();  // the fade ends here
    EXPECT_TRUE(b.dead);
    for (const EffectVertex& v : b.vertices) {
        EXPECT_FLOAT_EQ(v.color.w, before);
        EXPECT_FLOAT_EQ(v.color.x, 1.0f);
    }
    b.Update();
    EXPECT_EQ(b.vertices[0].color.w, 0.0f);
}

// Reads vertex 3 after one update, and components above 1 must survive unclamped. Type 13's w of 0
// fits the rule above: its colour carries the opacity from before the first step, while markAlpha
// is already 0.02.
TEST_F(BillboardUpdateTest, ColoursAboveOneAreKept)
{
    struct Case {
        int type;
        Vector4 color;
    } cases[] = {{6, {2, 5, 5, 1}},       {10, {0, 5, 5, 1}},     {13, {3, 3, 3, 0}},  {16, {1, 1, 1, 0.1f}},
                 {17, {0.1f, 0, 0.5f, 0.3f}}, {18, {0.1f, 0, 0.5f, 0.5f}}, {15, {0, 0, 0.5f, 1}}, {2, {0.5f, 0, 0, 1}}};
    for (const Case& c : cases) {
        BillboardEffect b(c.type);
        b.Spawn(Matrix::Identity);
        b.Update();
        const Vector4& got = b.vertices[3].color;
        EXPECT_FLOAT_EQ(got.x, c.color.x) << c.type;
        EXPECT_FLOAT_EQ(got.y, c.color.y) << c.type;
        EXPECT_FLOAT_EQ(got.z, c.color.z) << c.type;
        EXPECT_FLOAT_EQ(got.w, c.color.w) << c.type;
    }
}

// The expected sequence is 23 updates long: cell 0 three times, then each of cells 1 to 10 twice.
// After that the billboard is inactive and cellIndex is back at 0. The cap of 40 only stops a run
// that never ends.
TEST_F(BillboardUpdateTest, ContaminationPlaysItsElevenCellsTwoUpdatesEach)
{
    BillboardEffect b(15);
    b.Spawn(Matrix::Identity);
    std::vector<int> shown;
    while (b.active && shown.size() < 40) {
        b.Update();
        shown.push_back(ShownCell(b));
    }
    const std::vector<int> expected = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10};
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(b.active);
    EXPECT_EQ(b.cellIndex, 0);

    // The sheet is eleven cells of 192 in one row.
    EXPECT_EQ(b.texture->Desc.Width, 11u * 192u);
    // The final frame shows cell 10, so the left u is 10/11. The right and bottom edges sit at 1,
    // so the single row of the sheet is used at its full height.
    EXPECT_FLOAT_EQ(b.vertices[0].uv.x, 10.0f * 192.0f / float(11 * 192));
    EXPECT_FLOAT_EQ(b.vertices[3].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(b.vertices[3].uv.y, 1.0f);

    // Started again, it runs on from its tick: cell 0 for two updates.
    b.Spawn(Matrix::Identity);
    shown.clear();
    for (int i = 0; i < 4; ++i) {
        b.Update();
        shown.push_back(ShownCell(b));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1}));
}

// Spawning again before every update, one unit further along x each time, must still end after 23
// updates, the same as a single spawn. Repeated Spawn calls therefore must not hold the animation
// on cell 0. The cap of 100 only guards against a run that never finishes.
TEST_F(BillboardUpdateTest, ContaminationStartedEveryFrameStillRunsThroughItsSheet)
{
    BillboardEffect b(15);
    int updates = 0;
    do {
        b.Spawn(Matrix::CreateTranslation(float(updates), 0, 0));
        b.Update();
        ++updates;
    } while (b.active && updates < 100);
    EXPECT_EQ(updates, 23);
}

// Type 3 is never spawned, so its update must leave cellTick at 0 and the vertex alpha at 0. It
// must also create no vertex buffer at all.
TEST_F(BillboardUpdateTest, InactiveBillboardChangesNothingAndCreatesNoBuffer)
{
    BillboardEffect b(3);
    lxtest::D3D11ResetCounters();
    b.Update();
    EXPECT_EQ(lxtest::D3D11GetCounters().buffersCreated, 0u);
    EXPECT_EQ(b.cellTick, 0);
    EXPECT_EQ(b.vertexBuffer.GetBuffer(), nullptr);
    EXPECT_FLOAT_EQ(b.vertices[0].color.w, 0.0f);
}

TEST_F(BillboardUpdateTest, EveryActiveUpdateRebuildsTheQuadButAFinishedFadeDoesNot)
{
    BillboardEffect b(8);
    b.Spawn(Matrix::Identity);
    // Whole quads here; the cut to the visible texels is BillboardTrimTest's.
    SetBillboardTrimming(false);
    // With trimming off, the uploaded buffer must match the whole vertices array byte for byte.
    // Trimming is switched back on straight after this update, before any ASSERT can return early,
    // so later tests never see it left off.
    b.Update();
    SetBillboardTrimming(true);
    ASSERT_NE(b.vertexBuffer.GetBuffer(), nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(lxtest::D3D11ReadBuffer(b.vertexBuffer.GetBuffer(), bytes));
    ASSERT_EQ(bytes.size(), sizeof(b.vertices));
    EXPECT_EQ(std::memcmp(bytes.data(), b.vertices, bytes.size()), 0);

    // Type 8 fades out in update 34, and that update still carries its pre-fade colour, so it
    // still uploads. Updates 35 to 40 add nothing, even though the billboard stays active.
    int rebuilt = 0;
    for (int i = 2; i <= 40; ++i) {
        lxtest::D3D11ResetCounters();
        b.Update();
        rebuilt += static_cast<int>(lxtest::D3D11GetCounters().buffersCreated);
    }
    // Updates 2-34 carry a visible colour (the fade ends in update 34).
    EXPECT_EQ(rebuilt, 33);
    EXPECT_TRUE(b.dead);
    EXPECT_TRUE(b.active);
}

// Starting at 14.95, one update moves the billboard up by 0.1, to 15.05. Crossing 15 clears
// active, yet the same update still takes 0.02 off alpha and writes the new translation into
// world. Once inactive, the next update leaves position untouched.
TEST_F(BillboardUpdateTest, RiseEndsAtHeightFifteenButTheRestOfTheUpdateRuns)
{
    BillboardEffect b(19);
    b.Spawn(Matrix::Identity);
    b.position = Vector3(2, 14.95f, 3);
    const float alpha = b.alpha;
    b.Update();
    EXPECT_FALSE(b.active);
    EXPECT_FLOAT_EQ(b.alpha, alpha - 0.02f);
    EXPECT_FLOAT_EQ(b.world._42, 15.05f);
    EXPECT_FLOAT_EQ(b.world._41, 2.0f);
    // Now idle: nothing moves.
    b.Update();
    EXPECT_FLOAT_EQ(b.position.y, 15.05f);
}

TEST_F(BillboardUpdateTest, DriftStepsByItsSpeedInTheSignsOfItsDrawnDirection)
{
    struct Case {
        int type;
        Vector3 drift;
        Vector3 step;  // per update at speed 0.2
    } cases[] = {
        {0, {3, 2, -4}, {0.2f, 0.2f, -0.2f}},
        {0, {-1, -3, 5}, {-0.2f, 0, 0.2f}},
        {11, {4, 1, 4}, {0.2f, 0.2f, 0.2f}},
        {7, {-2, 5, -2}, {-0.2f, 0.2f, -0.2f}},
        {6, {1, 5, -1}, {0.2f, 0, -0.2f}},  // never on y
    };
    for (const Case& c : cases) {
        BillboardEffect b(c.type);
        b.Spawn(Matrix::Identity);
        b.drift = c.drift;
        // The x and z step signs come from these flags rather than from drift, so the test sets
        // them to agree with drift. The y step has no flag: the table shows that positive y drift
        // steps by the speed, while negative y drift, and any y drift for type 6, gives no step.
        b.driftNegX = c.drift.x < 0;
        b.driftNegZ = c.drift.z < 0;
        b.driftSpeed = 0.2f;
        const Vector3 start = b.position;
        for (int i = 0; i < 5; ++i)
            b.Update();
        // Only the sign of each drift component matters. A drift of (3, 2, -4) and one of (4, 1,
        // 4) both move by exactly 0.2 per axis per update.
        EXPECT_NEAR(b.position.x - start.x, 5 * c.step.x, 1e-5f) << c.type;
        EXPECT_NEAR(b.position.y - start.y, 5 * c.step.y, 1e-5f) << c.type;
        EXPECT_NEAR(b.position.z - start.z, 5 * c.step.z, 1e-5f) << c.type;
    }
}

TEST_F(BillboardUpdateTest, MarksOnTheGroundStayAtMinusOneAndSpinByTheAngleBeforeItsStep)
{
    // Types 12, 13 and 18 are placed at height -1 whatever height they are spawned at (7 here) or
    // moved to (9 here). Their x still follows SetPos.
    for (int type : {12, 13, 18}) {
        BillboardEffect b(type);
        b.Spawn(Matrix::CreateTranslation(1, 7, 1));
        b.Update();
        EXPECT_FLOAT_EQ(b.world._42, -1.0f) << type;
        b.SetPos(Matrix::CreateTranslation(5, 9, 5));
        b.Update();
        EXPECT_FLOAT_EQ(b.position.y, -1.0f) << type;
        EXPECT_FLOAT_EQ(b.world._41, 5.0f) << type;
    }
    // Type 8 builds its rotation from the angle it had before adding 30 degrees. After the first
    // update the rotation is the identity and the angle is 30. After the second, the rotation is
    // 30 degrees about Y and the angle is 60.
    BillboardEffect spark(8);
    spark.Spawn(Matrix::Identity);
    spark.Update();
    EXPECT_EQ(spark.rotation, Matrix::Identity);
    EXPECT_FLOAT_EQ(spark.angle, 30.0f);
    spark.Update();
    // The angle is converted from degrees to radians here, and all 16 matrix elements are compared
    // to within 1e-6.
    const Matrix expected = Matrix::CreateRotationY(30.0f * 3.14159265358979f / 180.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&spark.rotation._11)[i], (&expected._11)[i], 1e-6f);
    EXPECT_FLOAT_EQ(spark.angle, 60.0f);
}

TEST_F(BillboardUpdateTest, LeadMarkFadesOutOnlyOnceAskedAndTheLeadBeamAfterGrowingPast2_5)
{
    // Type 13 holds at 0.8 until fadeRequested is set. From then it takes 41 updates to die, ends
    // with markAlpha exactly 0, and stays active.
    BillboardEffect mark(13);
    mark.Spawn(Matrix::Identity);
    for (int i = 0; i < 60; ++i)
        mark.Update();
    EXPECT_FLOAT_EQ(mark.markAlpha, 0.8f);
    mark.fadeRequested = true;
    int updates = 0;
    while (!mark.dead && updates < 100) {
        mark.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 41);
    EXPECT_EQ(mark.markAlpha, 0.0f);
    EXPECT_TRUE(mark.active);

    BillboardEffect beam(12);
    beam.Spawn(Matrix::Identity);
    // These loops have no cap. The table shows that type 12 starts fading at update 16, at scale
    // 2.6 and alpha 0.99. It then loses 0.01 per update and dies at update 116 at scale 3, with
    // fading cleared.
    while (!beam.fading)
        beam.Update();
    EXPECT_GE(beam.scale.x, 2.5f);
    EXPECT_FLOAT_EQ(beam.alpha, 0.99f);
    while (!beam.dead)
        beam.Update();
    EXPECT_FALSE(beam.fading);
    EXPECT_FLOAT_EQ(beam.scale.x, 3.0f);
}

// Type 10 holds its opacity until it arrives. Once arrived is forced after one update, it must die
// within exactly 10 more updates.
TEST_F(BillboardUpdateTest, HomingSparksFadeOnceArrived)
{
    BillboardEffect b(10);
    b.Spawn(Matrix::Identity);
    b.Update();
    b.arrived = true;
    int updates = 0;
    while (!b.dead && updates < 100) {
        b.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 10);
}

TEST_F(BillboardUpdateTest, FacingTheCameraDependsOnItsTurnNotItsPlace)
{
    struct View {
        Vector3 eye, target;
    } views[] = {{{0, 0, -5}, {0, 0, 0}}, {{20, 3, 0}, {0, 0, 0}}, {{-7, 12, 9}, {1, 2, 3}}};
    for (const View& v : views) {
        SetCamera(v.eye, v.target);
        BillboardEffect b(14);
        b.Spawn(Matrix::CreateTranslation(3, 4, 5));
        b.Update();
        const Matrix view = LxShaderManager::GetInstance().cameraCB.Work().g_mV;
        // world's turn times the view's turn is the identity (scale 1).
        Matrix turn = b.world;
        turn._41 = turn._42 = turn._43 = 0;
        Matrix viewTurn = view;
        viewTurn._41 = viewTurn._42 = viewTurn._43 = 0;
        const Matrix product = turn * viewTurn;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(b.world._41, 3.0f);
        EXPECT_FLOAT_EQ(b.world._42, 4.1f);
        EXPECT_FLOAT_EQ(b.world._43, 5.0f);

        // The same turn from another place gives the same orientation.
        SetCamera(v.eye + Vector3(30, -2, 11), v.target + Vector3(30, -2, 11));
        BillboardEffect moved(14);
        moved.Spawn(Matrix::CreateTranslation(3, 4, 5));
        moved.Update();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(moved.world.m[r][c], b.world.m[r][c], 1e-5f);
    }
    // The lead beam keeps the identity turn: flat on the ground.
    BillboardEffect beam(12);
    beam.Spawn(Matrix::Identity);
    beam.Update();
    EXPECT_EQ(beam.rotation, Matrix::Identity);
}

TEST_F(BillboardUpdateTest, ReadingTheViewMarksTheCameraBlockForUpload)
{
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    // WriteWorkData leaves the block clean, as the ASSERT requires. The dirty flag checked at the
    // end must therefore come from the type 16 update itself.
    shaders.cameraCB.WriteWorkData();
    ASSERT_FALSE(shaders.cameraCB.IsDirty());
    BillboardEffect b(16);
    b.Spawn(Matrix::Identity);
    b.Update();
    EXPECT_TRUE(shaders.cameraCB.IsDirty());
}

TEST_F(BillboardUpdateTest, TextureWithoutPixelsGivesCoordinatesZero)
{
    LxTexture empty;
    // b is declared after empty, so it is destroyed first and never outlives the texture it points
    // at. With a default LxTexture, every u and v must be 0.
    BillboardEffect b(15);
    b.texture = &empty;
    b.Spawn(Matrix::Identity);
    for (int i = 0; i < 5; ++i)
        b.Update();
    for (const EffectVertex& v : b.vertices) {
        EXPECT_EQ(v.uv.x, 0.0f);
        EXPECT_EQ(v.uv.y, 0.0f);
    }
}

TEST_F(BillboardUpdateTest, FollowingThePlayer)
{
    // Homing: 0.3 toward the target; arrived within 5.
    struct Case {
        float distance;
        float after;
        bool arrived;
    } cases[] = {{10, 9.7f, false}, {5, 4.7f, true}, {0, 0, true}, {0.1f, -0.2f, true}};
    const Vector3 target(2, 3, 4);
    for (const Case& c : cases) {
        BillboardEffect b(10);
        b.Spawn(Matrix::Identity);
        b.position = target + Vector3(0, 0, c.distance);
        b.SetPos(Matrix::CreateTranslation(target));
        EXPECT_NEAR(b.position.z - target.z, c.after, 1e-5f) << c.distance;
        EXPECT_FLOAT_EQ(b.position.x, target.x);
        EXPECT_EQ(b.arrived, c.arrived) << c.distance;
    }

    // Carried along: the first billboard moves by the anchor's movement, the
    // others in the same frame by nothing.
    BillboardEffect first(11), second(11);
    first.Spawn(Matrix::Identity);
    second.Spawn(Matrix::Identity);
    // The first SetPos only sets the anchor. The second SetPos moves first, and its drift, by the
    // anchor's change of (3, 1, -4), recorded in anchorDelta. second's call in the same frame must
    // see a delta of 0, because the anchor already stands at (13, 1, 6).
    first.SetPos(Matrix::CreateTranslation(10, 0, 10));  // the anchor is now (10, 0, 10)
    const Vector3 a = first.position, b = second.position, driftA = first.drift;
    first.SetPos(Matrix::CreateTranslation(13, 1, 6));
    second.SetPos(Matrix::CreateTranslation(13, 1, 6));
    EXPECT_EQ(first.position, a + Vector3(3, 1, -4));
    EXPECT_EQ(first.anchorDelta, Vector3(3, 1, -4));
    EXPECT_EQ(first.drift, driftA + Vector3(3, 1, -4));
    EXPECT_EQ(second.position, b);
    EXPECT_EQ(second.anchorDelta, Vector3(0, 0, 0));

    // The lead beam takes the point; the death burst ignores it.
    BillboardEffect beam(12);
    beam.Spawn(Matrix::Identity);
    // Type 12 takes the given point exactly. Type 19 ignores the point, but the call still
    // advances it by one velocity step.
    beam.SetPos(Matrix::CreateTranslation(7, 8, 9));
    EXPECT_EQ(beam.position, Vector3(7, 8, 9));
    BillboardEffect burst(19);
    burst.Spawn(Matrix::Identity);
    const Vector3 start = burst.position;
    burst.SetPos(Matrix::CreateTranslation(100, 100, 100));
    EXPECT_EQ(burst.position, start + burst.velocity);
}
