// Starting a billboard: the random spreads drawn in order, the start values
// and the quad's corners of every type.
#include "EffectTestSupport.h"

#include "Effect/BillboardEffect.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace effecttest;

namespace {

// The C runtime's sequence after a seed, consumed as Spawn should consume it.
struct Draws {
    // The first 32 numbers rand gives after srand(seed); no type draws more than six, so there is
    // always a next value to compare against after Spawn.
    std::vector<int> values;
    // How many values Next has handed out; the test reads values[used] as the number Spawn should
    // leave next, so this count must match the draws the type makes.
    size_t used = 0;
    explicit Draws(unsigned seed)
    {
        std::srand(seed);
        for (int i = 0; i < 32; ++i)
            values.push_back(std::rand());
        // Reseeding after recording leaves the runtime back at the start of the recorded sequence.
        std::srand(seed);
    }
    // Maps a raw draw into [offset, offset + modulo - 1]; for example, Next(11, -5) turns a draw
    // of 23 into 23 % 11 - 5 = -4.
    float Next(int modulo, int offset) { return static_cast<float>(values[used++] % modulo + offset); }
};

// The defaults are what a type that draws nothing gets: no motion, start at T, unit scale, and an
// upright quad reaching 5 each way.
struct Expected {
    Vector3 velocity{0, 0, 0};
    Vector3 position{0, 0, 0};
    Vector3 drift{0, 0, 0};
    Vector3 scale{1, 1, 1};
    int maxScale = 0;
    float driftSpeed = 0;
    float angleSpeed = 0;
    // across and up are the quad's half-width and half-height; flat lays the quad in the xz plane
    // instead of the xy plane.
    float across = 5;
    float up = 5;
    bool flat = false;
};

// The world matrix's translation, and the start position of every type that does not override it.
const Vector3 T(4, 9, -6);

// What each type draws, in the order drawn, and where it starts.
Expected ExpectedSpawn(int type, Draws& d)
{
    Expected e;
    e.position = T;
    // Each Next reads the next recorded value, so the calls in each case must stay in the order
    // Spawn draws them; braced lists evaluate left to right, so x, y and z draw in that order.
    switch (type) {
    case 0: case 11:
        e.drift = {d.Next(11, -5), d.Next(11, -5), d.Next(11, -5)};
        e.driftSpeed = 0.2f;
        // Both half-sizes share one draw, 1 or 2.
        e.across = e.up = d.Next(2, 1);
        break;
    case 1:
        e.across = e.up = 10;
        e.flat = true;
        break;
    case 2: case 3: case 4: case 5:
        // Types 2 to 5 start at zero scale and draw a maximum scale from 1 to 3; types 4 and 5
        // also lie flat at 10.
        e.scale = {0, 0, 0};
        e.maxScale = static_cast<int>(d.Next(3, 1));
        if (type >= 4) {
            e.across = e.up = 10;
            e.flat = true;
        }
        break;
    case 6:
        e.drift.x = d.Next(5, -2);
        e.drift.z = d.Next(5, -2);
        e.scale = {3, 3, 3};
        e.driftSpeed = 0.2f;
        e.across = e.up = d.Next(3, 2);
        break;
    case 7:
        // Type 7 keeps the matrix's x and z but stands at height 2.
        e.position = {T.x, 2, T.z};
        e.drift = {d.Next(11, -5), d.Next(11, -5), d.Next(11, -5)};
        e.scale = {3, 3, 3};
        // driftSpeed is 0.1, 0.2 or 0.3.
        e.driftSpeed = d.Next(3, 1) / 10.0f;
        e.angleSpeed = d.Next(6, 1);
        e.across = e.up = d.Next(2, 1);
        break;
    case 8: case 9:
        e.across = e.up = d.Next(2, 1);
        break;
    case 10:
        e.velocity = {d.Next(17, -8), d.Next(5, 0), d.Next(17, -8)};
        // The start is offset by the drawn velocity; for example, a velocity of (3, 2, -1) starts
        // at (7, 11, -7).
        e.position = T + e.velocity;
        e.across = e.up = d.Next(2, 1);
        break;
    case 12: case 18:
        e.flat = true;
        break;
    case 13:
        e.flat = true;
        e.scale = {0, 0, 0};
        break;
    case 16:
        e.across = 10;
        e.up = 12;
        break;
    case 17:
        e.velocity.x = d.Next(15, -7);
        e.velocity.z = d.Next(15, -7);
        // Height is fixed at -2, and x and z lie within 7 of T.
        e.position = {T.x + e.velocity.x, -2, T.z + e.velocity.z};
        e.across = 1;
        e.up = 2;
        break;
    case 19:
        e.velocity = {d.Next(11, -5), d.Next(3, 0), d.Next(3, -1)};
        e.position = T + e.velocity;
        e.across = e.up = d.Next(2, 1);
        break;
    // Types 14 and 15, and any type not listed, draw nothing and keep the defaults.
    default:
        break;
    }
    return e;
}

void ExpectVector(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

class BillboardSpawnTest : public ::testing::Test {
protected:
    // Resets the device state before each test, so every test starts from the same state.
    void SetUp() override { ResetDeviceState(); }
};

} // namespace

TEST_F(BillboardSpawnTest, EveryTypeDrawsItsSpreadsInOrderAndStartsWhereItsRuleSays)
{
    // A rotated and scaled matrix places a billboard as its translation alone would.
    const Matrix world = Matrix::CreateScale(3) * Matrix::CreateRotationY(1.0f) * Matrix::CreateTranslation(T);
    for (int type = 0; type < BillboardTypeCount; ++type) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        // Three seeds give each type different draws, so a draw read in the wrong slot shows up.
        for (unsigned seed : {1u, 77u, 4242u}) {
            Draws draws(seed);
            const Expected e = ExpectedSpawn(type, draws);
            // Puts the runtime back at the start of the sequence Draws recorded, so Spawn reads
            // the same values.
            std::srand(seed);
            BillboardEffect b(type);
            b.Spawn(world);
            // Spawn drew exactly as many numbers as the type needs.
            EXPECT_EQ(std::rand(), draws.values[draws.used]) << "seed " << seed;

            ExpectVector(b.velocity, e.velocity, "velocity");
            ExpectVector(b.position, e.position, "position");
            // The translation row of the billboard's own matrix must equal its start position.
            ExpectVector(Vector3(b.translation._41, b.translation._42, b.translation._43), e.position, "translation");
            ExpectVector(b.drift, e.drift, "drift");
            // The sign flags follow the drawn drift, so a zero drift sets neither.
            EXPECT_EQ(b.driftNegX, e.drift.x < 0);
            EXPECT_EQ(b.driftNegZ, e.drift.z < 0);
            ExpectVector(b.scale, e.scale, "scale");
            EXPECT_EQ(b.maxScale, e.maxScale);
            EXPECT_FLOAT_EQ(b.driftSpeed, e.driftSpeed);
            EXPECT_FLOAT_EQ(b.angleSpeed, e.angleSpeed);
            EXPECT_FLOAT_EQ(b.alpha, 1.0f);
            EXPECT_TRUE(b.active);

            const float w = e.across, h = e.up;
            // Flat corners span ±w in x and z at y = 0; upright corners span ±w in x and ±h in y
            // at z = 0.
            if (e.flat) {
                ExpectVector(b.vertices[0].pos, {-w, 0, w}, "flat 0");
                ExpectVector(b.vertices[1].pos, {w, 0, w}, "flat 1");
                ExpectVector(b.vertices[2].pos, {-w, 0, -w}, "flat 2");
                ExpectVector(b.vertices[3].pos, {w, 0, -w}, "flat 3");
            } else {
                ExpectVector(b.vertices[0].pos, {-w, h, 0}, "upright 0");
                ExpectVector(b.vertices[1].pos, {w, h, 0}, "upright 1");
                ExpectVector(b.vertices[2].pos, {-w, -h, 0}, "upright 2");
                ExpectVector(b.vertices[3].pos, {w, -h, 0}, "upright 3");
            }
        }
    }
}

TEST_F(BillboardSpawnTest, NewBillboardIsIdleWithTheTypesSheetAndItsStates)
{
    for (int type = 0; type < BillboardTypeCount; ++type) {
        BillboardEffect b(type);
        EXPECT_FALSE(b.active) << type;
        EXPECT_EQ(b.texture, TextureCache::GetInstance().GetTexture(BillboardEffect::TextureFile(type))) << type;
        EXPECT_NE(b.texture->SRV, nullptr) << BillboardEffect::TextureFile(type);
        EXPECT_NE(b.cullNoneState, nullptr);
        EXPECT_NE(b.cullBackState, nullptr);
        EXPECT_NE(b.additiveBlend, nullptr);
        EXPECT_NE(b.alphaBlend, nullptr);
        // Construction creates no vertex buffer.
        EXPECT_EQ(b.vertexBuffer.GetBuffer(), nullptr);
        EXPECT_FLOAT_EQ(b.alpha, 1.0f);
        EXPECT_FLOAT_EQ(b.cloudAlpha, 0.3f);
        EXPECT_FLOAT_EQ(b.markAlpha, 0.0f);
    }
    // Two files that differ only in case are two textures.
    EXPECT_NE(BillboardEffect(16).texture, BillboardEffect(17).texture);
    EXPECT_STREQ(BillboardEffect::TextureFile(16), "Data/Texture/Cloud.png");
    EXPECT_STREQ(BillboardEffect::TextureFile(17), "Data/Texture/cloud.png");
}

TEST_F(BillboardSpawnTest, TypeOutsideTheTableGetsTheIconUprightAtFive)
{
    // 25 is past every listed type, so it falls back to the icon sheet and the default upright
    // quad.
    BillboardEffect b(25);
    EXPECT_EQ(b.texture, TextureCache::GetInstance().GetTexture("Data/Texture/icon.png"));
    b.Spawn(Matrix::CreateTranslation(T));
    ExpectVector(b.vertices[0].pos, {-5, 5, 0}, "corner");
    ExpectVector(b.scale, {1, 1, 1}, "scale");
    EXPECT_FALSE(BillboardEffect::IsAdditive(25));
}

TEST_F(BillboardSpawnTest, SpawnAgainRestartsButCarriesTheAnimationState)
{
    BillboardEffect b(7);
    b.Spawn(Matrix::CreateTranslation(1, 1, 1));
    b.cellIndex = 1;
    b.cellTick = 9;
    b.angle = 40;
    b.alpha = 0.25f;
    b.cloudAlpha = 0.125f;
    b.markAlpha = 0.5f;
    // These flags and the animation fields are set only to check that the second Spawn leaves them
    // alone.
    b.fading = b.dead = b.arrived = b.fadeRequested = true;
    b.Spawn(Matrix::CreateTranslation(4, 9, -6));

    // Spawn reset position, scale and alpha from the new matrix, while the fields checked below
    // keep the values set above.
    ExpectVector(b.position, {4, 2, -6}, "type 7 stands at height 2");
    ExpectVector(b.scale, {3, 3, 3}, "start scale");
    EXPECT_FLOAT_EQ(b.alpha, 1.0f);
    EXPECT_EQ(b.cellIndex, 1);
    EXPECT_EQ(b.cellTick, 9);
    EXPECT_FLOAT_EQ(b.angle, 40.0f);
    EXPECT_FLOAT_EQ(b.cloudAlpha, 0.125f);
    EXPECT_FLOAT_EQ(b.markAlpha, 0.5f);
    EXPECT_TRUE(b.fading && b.dead && b.arrived && b.fadeRequested);
}

TEST_F(BillboardSpawnTest, SmallCloudStandsAtHeightMinusTwoWhateverTheMatrix)
{
    // Type 17 ignores the matrix's height.
    for (float y : {-50.0f, 0.0f, 30.0f}) {
        BillboardEffect b(17);
        b.Spawn(Matrix::CreateTranslation(3, y, 5));
        EXPECT_FLOAT_EQ(b.position.y, -2.0f);
        // x stays within 7 of the matrix's x, because the drawn x velocity lies from -7 to 7.
        EXPECT_GE(b.position.x, 3 - 7.0f);
        EXPECT_LE(b.position.x, 3 + 7.0f);
    }
}
