// The AI states that steer people and flying enemies, and the two heading
// functions they share. Yaw is in degrees about Y: 0 along +Z, +90 along +X,
// -90 along -X, 180 along -Z; a character's forward axis is the third row of
// its world matrix.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

// The yaw of a direction, -180 to 180; only x and z count. A zero direction
// gives 90.
float GetYawDegrees(const DirectX::SimpleMath::Vector3& direction);

// Turns world about its own up axis toward targetYaw by at most maxStep
// degrees. Returns the part of the turn still missing: exactly 0 once the
// character faces targetYaw.
float TurnTowardYaw(DirectX::SimpleMath::Matrix& world, float targetYaw, float maxStep);

// Moves world forward along its own +Z by distance.
void MoveForward(DirectX::SimpleMath::Matrix& world, float distance);

class StateBase
{
public:
    StateBase() = default;
    // Owners delete their states through this class.
    virtual ~StateBase() = default;

    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    // One frame: turns and moves the owner's world matrix in place and returns
    // a new state to replace this one, or null to stay. speed is the forward
    // step per frame; ownerIndex is the owner's list index (unused).
    virtual StateBase* Update(DirectX::SimpleMath::Matrix& world, float speed, int32_t ownerIndex) = 0;

    // The yaw the wandering states steer toward; the obstacle passes flip it.
    float heading = 0.0f;
};
