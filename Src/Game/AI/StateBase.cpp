/*
 * Yaw helpers shared by the AI states; turns and steps are premultiplied into the world matrix, so
 * they act in the character's own frame.
 */
#include "AI/StateBase.h"

#include <DirectXMath.h>

#include <cmath>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float RadiansPerDegree = 0.017453292f;
constexpr float DegreesPerRadian = 57.295776f;

} // namespace

float GetYawDegrees(const Vector3& direction)
{
    const Vector3 flat = DirectX::XMVector3Normalize(Vector3(direction.x, 0.0f, direction.z));
    // acos of the normalised z gives 0 to 180, and the sign of x picks the side: (1,0,0) gives 90
    // and (-1,0,0) gives -90.
    float yaw = static_cast<float>(std::acos(static_cast<double>(flat.z))) * DegreesPerRadian;
    if (flat.x < 0.0f)
        yaw = -yaw;
    return yaw;
}

float TurnTowardYaw(Matrix& world, float targetYaw, float maxStep)
{
    const float current = GetYawDegrees(Vector3(world._31, world._32, world._33));
    float diff = targetYaw - current;
    // Wraps the difference into -180..180 so the shorter way round is taken. Target 170 from -170
    // gives a difference of 340, which wraps to -20.
    while (diff > 180.0f)
        diff -= 360.0f;
    while (diff < -180.0f)
        diff += 360.0f;

    float turn = 0.0f;
    float remaining = 0.0f;
    if (diff > maxStep) {
        turn = maxStep;
        remaining = diff - maxStep;
    } else if (diff < -maxStep) {
        turn = -maxStep;
        remaining = diff + maxStep;
    } else {
        turn = diff;
    }
    world = Matrix(DirectX::XMMatrixRotationY(turn * RadiansPerDegree)) * world;
    return remaining;
}

void MoveForward(Matrix& world, float distance)
{
    world = Matrix::CreateTranslation(0.0f, 0.0f, distance) * world;
}
