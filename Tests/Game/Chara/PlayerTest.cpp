// The player over frame sequences: walking with W, A, S, D relative to the
// camera heading, the bob, the death fade and the damage flash.
#include "CharaTestSupport.h"

#include "ModelCache.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"

#include <Testing/D3D11Hooks.h>

#include <cmath>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace gametest;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

using PlayerTest = CharaTest;

TEST_F(PlayerTest, ItStartsAtItsPlaceWithFullHitPoints)
{
    EXPECT_EQ(player->game, game);
    EXPECT_EQ(player->model, ModelCache::GetInstance().GetModel("Data/player/player.gltf"));
    EXPECT_EQ(player->world, Matrix::CreateTranslation(45, 1, -5));
    EXPECT_EQ(player->translation, Matrix::CreateTranslation(45, 1, -5));
    EXPECT_EQ(player->rotation, Matrix::Identity);
    EXPECT_EQ(player->position, Vector3(45, 0, -5));
    EXPECT_EQ(player->radius, 2.0f);
    EXPECT_EQ(player->hp, 1000.0f);
    EXPECT_EQ(player->maxHp, 1000.0f);
    EXPECT_EQ(player->trailingHp, 1000.0f);
    EXPECT_EQ(player->alpha, 1.0f);
    EXPECT_EQ(player->flashFrames, 0);
    EXPECT_FALSE(player->moving || player->dying || player->fadedOut || player->obstacleContact);
}

// One update per case from the start; the step is 0.7 along the sum of the
// held keys' directions turned by the yaw, normalised.
TEST_F(PlayerTest, KeysMoveRelativeToTheCameraHeadingAtSevenTenthsAUnit)
{
    const float r = 0.7f / std::sqrt(2.0f);
    struct Case {
        const char* keys;
        float yaw;
        Vector3 step;
        bool moving;
    };
    const Case cases[] = {
        {"W", 0, {0, 0, 0.7f}, true},
        {"S", 0, {0, 0, -0.7f}, true},
        {"A", 0, {-0.7f, 0, 0}, true},
        {"D", 0, {0.7f, 0, 0}, true},
        {"W", 90, {0.7f, 0, 0}, true},
        {"A", 90, {0, 0, 0.7f}, true},
        {"D", 90, {0, 0, -0.7f}, true},
        {"S", 180, {0, 0, 0.7f}, true},
        {"W", 30, {0.35f, 0, 0.7f * 0.8660254f}, true},
        {"WD", 0, {r, 0, r}, true},
        {"WA", 90, {r, 0, r}, true},
        {"WS", 45, {0, 0, 0}, true},
        {"AD", 0, {0, 0, 0}, true},
        {"WASD", 10, {0, 0, 0}, true},  // no rounding residue blown up to a step
        {"WASD", 123.4f, {0, 0, 0}, true},
        {"WAD", 77, {0.7f * std::sin(77 * 0.017453292f), 0, 0.7f * std::cos(77 * 0.017453292f)}, true},
        {"", 0, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " at yaw " + std::to_string(c.yaw));
        player->position = Vector3(45, 0, -5);
        for (const char* k = c.keys; *k; ++k)
            Key(*k, true);
        player->Update(c.yaw);
        lxtest::ClearInjectedKeys();
        EXPECT_EQ(player->moving, c.moving);
        ExpectNear(player->position - Vector3(45, 0, -5), c.step);
        EXPECT_NEAR((player->position - Vector3(45, 0, -5)).Length(), c.moving && c.step.Length() > 0 ? 0.7f : 0.0f,
                    1e-5f);
        EXPECT_EQ(player->yaw, c.yaw);
        const Matrix rotation = Matrix::CreateRotationY(c.yaw * 0.017453292f);
        EXPECT_EQ(player->rotation, rotation);
        EXPECT_EQ(player->translation, Matrix::CreateTranslation(player->position));
        // The position's y never changes; the drawn height is the bob's.
        EXPECT_EQ(player->position.y, 0.0f);
        Matrix expected = rotation * player->translation;
        expected._42 = player->world._42;
        EXPECT_EQ(player->world, expected);
    }
}

// During the countdown, or with no hit points left, the keys do nothing, but
// the heading follows the camera and the bob goes on.
TEST_F(PlayerTest, NoWalkingDuringTheCountdownOrWithoutHitPoints)
{
    struct Case {
        const char* what;
        float startAlpha;
        float hp;
    };
    const Case cases[] = {{"countdown", 0.05f, 1000.0f}, {"no hit points", 0.0f, 0.0f}, {"below zero", -1.0f, -40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->countDown->startAlpha = c.startAlpha;
        player->hp = c.hp;
        player->position = Vector3(45, 0, -5);
        player->bobAngle = 90.0f;
        Key('W', true);
        player->Update(60.0f);
        EXPECT_FALSE(player->moving);
        EXPECT_EQ(player->position, Vector3(45, 0, -5));
        EXPECT_EQ(player->yaw, 60.0f);
        EXPECT_EQ(player->world._42, 1.2f);
        EXPECT_EQ(player->bobAngle, 95.0f);
    }
}

TEST_F(PlayerTest, TheBobSwingsBetweenPointEightAndOnePointTwoOverSeventyTwoUpdates)
{
    std::vector<float> heights;
    for (int i = 0; i < 144; ++i) {
        player->Update(0.0f);
        heights.push_back(player->world._42);
    }
    EXPECT_EQ(heights[0], 1.0f) << "the first update is at sin 0, the starting height";
    EXPECT_EQ(heights[18], 1.2f);
    EXPECT_EQ(heights[54], 0.8f);
    for (int i = 0; i < 72; ++i)
        EXPECT_NEAR(heights[i], heights[i + 72], 1e-6f) << i;
    // Double-precision sine stored as float.
    EXPECT_EQ(heights[7], static_cast<float>(1.0 + 0.2 * std::sin(35.0 * 3.14159265358979323846 / 180.0)));
    EXPECT_EQ(player->position.y, 0.0f);
}

TEST_F(PlayerTest, ADyingPlayerFadesOutOnItsFiftyFirstUpdate)
{
    player->hp = 0.0f;
    player->dying = true;
    int fadedAt = 0;
    for (int update = 1; update <= 60 && !fadedAt; ++update) {
        player->Update(0.0f);
        if (player->fadedOut)
            fadedAt = update;
        else
            EXPECT_GT(player->alpha, 0.0f);
    }
    EXPECT_EQ(fadedAt, 51);
    EXPECT_EQ(player->alpha, 0.0f);
    EXPECT_FALSE(player->dying);
}

class PlayerDrawTest : public CharaTest
{
protected:
    void SetUp() override
    {
        CharaTest::SetUp();
        LxShaderManager::GetInstance().standardShader.SetToDevice();
        // The remembered hit points carry over from earlier draws in this
        // process; one draw at full health brings them to 1000.
        player->Draw();
        player->flashFrames = 0;
        SilenceAll();
    }

    // Draws once; whether the damage sound started and how many draw calls
    // the model took.
    std::pair<bool, uint64_t> Draw()
    {
        Silence(SoundId_Damage);
        lxtest::D3D11ResetCounters();
        player->Draw();
        return {Playing(SoundId_Damage), lxtest::D3D11GetCounters().draws};
    }
};

TEST_F(PlayerDrawTest, ADropOfHitPointsFlashesRedWithTheDamageSoundForTenDraws)
{
    const uint64_t plain = Draw().second;
    ASSERT_GT(plain, 0u);
    EXPECT_FALSE(Draw().first);

    player->hp = 900.0f;
    for (int draw = 1; draw <= 12; ++draw) {
        SCOPED_TRACE(draw);
        const auto [sound, draws] = Draw();
        EXPECT_EQ(sound, draw <= 10);
        EXPECT_EQ(draws, draw <= 10 ? 2 * plain : plain);
        EXPECT_EQ(player->flashFrames, std::max(0, 10 - draw));
    }
    EXPECT_EQ(LxShaderManager::GetInstance().standardShader.objectTransform, player->world);
}

TEST_F(PlayerDrawTest, ASecondDropWithinTheFlashRestartsIt)
{
    player->hp = 900.0f;
    for (int i = 0; i < 4; ++i)
        Draw();
    EXPECT_EQ(player->flashFrames, 6);
    player->hp = 800.0f;
    Draw();
    EXPECT_EQ(player->flashFrames, 9);
}

TEST_F(PlayerDrawTest, HitPointsDroppingToZeroGiveNoFlashAndNoSound)
{
    const uint64_t plain = Draw().second;
    for (float hp : {0.0f, -100.0f}) {
        player->hp = hp;
        const auto [sound, draws] = Draw();
        EXPECT_FALSE(sound);
        EXPECT_EQ(draws, plain);
    }
}

// The memory of the hit points lives for the whole run: a new player at
// full health after one that was hurt does not flash at its first draw.
TEST_F(PlayerDrawTest, ANewPlayAfterAnEarlierOneDoesNotFlashAtTheStart)
{
    player->hp = 350.0f;
    Draw();
    delete game->player;
    game->player = player = new Player(game);
    const auto [sound, draws] = Draw();
    EXPECT_FALSE(sound);
    EXPECT_EQ(player->flashFrames, 0);
}

} // namespace
