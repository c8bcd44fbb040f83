// The two heading functions every AI state steers by.
#include "AI/StateBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

// 0.017453292 is π/180, turning degrees into radians. The rotation comes first so the turn is
// about the character's own origin before it is placed at `at`.
Matrix Facing(float yawDegrees, const Vector3& at)
{
    return Matrix::CreateRotationY(yawDegrees * 0.017453292f) * Matrix::CreateTranslation(at);
}

float YawOf(const Matrix& world)
{
    // The third row is the forward axis after rotation: a yaw of 90 gives (1, 0, 0), which
    // GetYawDegrees reads back as 90.
    return GetYawDegrees(Vector3(world._31, world._32, world._33));
}

TEST(HeadingTest, YawOfADirectionIsMeasuredFromPlusZTowardPlusX)
{
    struct Case {
        Vector3 direction;
        float yaw;
    };
    const Case cases[] = {
        {{0.0f, 5.0f, 1.0f}, 0.0f},    // height does not count
        {{1.0f, 0.0f, 0.0f}, 90.0f},
        {{-1.0f, 0.0f, 0.0f}, -90.0f},
        {{0.0f, 0.0f, -1.0f}, 180.0f},  // x = 0 is not negative
        {{0.0f, 0.0f, 0.0f}, 90.0f},    // acos 0
        {{0.0f, 7.0f, 0.0f}, 90.0f},    // straight up is a zero direction too
        {{3.0f, 0.0f, 3.0f}, 45.0f},
        {{-2.0f, 0.0f, -2.0f}, -135.0f},
        {{1e-30f, 0.0f, -1.0f}, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y << ", " << c.direction.z);
        // The tolerance of 1e-4 degrees covers float rounding in the trigonometry.
        EXPECT_NEAR(GetYawDegrees(c.direction), c.yaw, 1e-4f);
    }
}

TEST(HeadingTest, AnInfiniteDirectionHasNoYaw)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(GetYawDegrees(Vector3(inf, 0.0f, 1.0f))));
}

TEST(HeadingTest, TurningTakesTheShortWayAndStopsAtTheStep)
{
    struct Case {
        float from, target, step;
        float yawAfter, remaining;
    };
    // In the 0 → 200 case, 200 wraps to −160, so the turn goes the negative way by the step of 2
    // and leaves −158. In the 170 → 175 case the 5 degrees fit in the step, so the turn lands
    // exactly and 0 is left.
    const Case cases[] = {
        {170.0f, -170.0f, 8.0f, 178.0f, 12.0f},  // -340 wraps to +20
        {-170.0f, 170.0f, 8.0f, -178.0f, -12.0f},
        {170.0f, 175.0f, 30.0f, 175.0f, 0.0f},
        {0.0f, 90.0f, 30.0f, 30.0f, 60.0f},
        {0.0f, -90.0f, 30.0f, -30.0f, -60.0f},
        {0.0f, 359.0f, 30.0f, -1.0f, 0.0f},  // a heading of 359 is yaw -1
        {0.0f, 200.0f, 2.0f, -2.0f, -158.0f},
        {45.0f, 45.0f, 2.0f, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.target << " by " << c.step);
        Matrix world = Facing(c.from, Vector3(3.0f, 4.0f, 5.0f));
        const float remaining = TurnTowardYaw(world, c.target, c.step);
        EXPECT_NEAR(remaining, c.remaining, 1e-3f);
        if (c.remaining == 0.0f) {
            // A near-zero remainder would not do: the tolerance check above passes for 1e-4, but
            // the callers need exact 0.
            EXPECT_EQ(remaining, 0.0f) << "callers test for exactly 0";
        }
        EXPECT_NEAR(YawOf(world), c.yawAfter, 1e-3f);
        EXPECT_EQ(world.Translation(), Vector3(3.0f, 4.0f, 5.0f)) << "turning never moves";
        // The up row staying at (0, 1, 0) shows no tilt crept into the matrix.
        EXPECT_NEAR(world._22, 1.0f, 1e-6f) << "the turn is about the up axis";
    }
}

TEST(HeadingTest, ATurnIsInTheCharactersOwnFrame)
{
    // A scaled character keeps its scale while it turns.
    Matrix world = Matrix::CreateScale(2.0f) * Facing(0.0f, Vector3(1.0f, 0.0f, 0.0f));
    // After a 90-degree turn, the forward row of a matrix scaled by 2 is (2, 0, 0), so the scale
    // must sit on _31 rather than be lost.
    TurnTowardYaw(world, 90.0f, 90.0f);
    EXPECT_NEAR(world._31, 2.0f, 1e-5f);
    EXPECT_NEAR(world._33, 0.0f, 1e-5f);
    EXPECT_EQ(world.Translation(), Vector3(1.0f, 0.0f, 0.0f));
}

TEST(HeadingTest, MovingForwardFollowsTheForwardAxis)
{
    Matrix world = Facing(90.0f, Vector3(1.0f, 2.0f, 3.0f));
    // Facing yaw 90 puts forward along +X, so the 0.5 step goes wholly into _41.
    MoveForward(world, 0.5f);
    EXPECT_NEAR(world._41, 1.5f, 1e-6f);
    EXPECT_NEAR(world._42, 2.0f, 1e-6f);
    EXPECT_NEAR(world._43, 3.0f, 1e-6f);
}

} // namespace
