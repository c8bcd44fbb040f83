// The follow camera: behind and above the player, turned by the mouse-look
// heading, level (nothing changes the pitch).
#include "Scene/Game.h"

#include "Chara/Player.h"
#include "Shader/LxShaderManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr float EyeDistance = -10.0f;
constexpr float EyeHeight = 5.0f;
constexpr float TargetBase = 1.0f;
constexpr float TargetHeight = 3.0f;
constexpr float FieldOfView = 0.5235988f * 2.0f;
constexpr float AspectRatio = 16.0f / 9.0f;
constexpr float NearPlane = 0.01f;
constexpr float FarPlane = 1500.0f;

} // namespace

void Game::UpdateCamera()
{
    // If any of these is missing, cbCamera keeps its previous contents.
    if (!player || !cameraEye || !cameraTarget || !cameraUp)
        return;

    yawRotation = DirectX::XMMatrixRotationY(cameraYaw * DegreesToRadians);
    cameraRotation = DirectX::XMMatrixRotationX(cameraPitch * DegreesToRadians);
    // In this row-vector product, pitch is applied before yaw.
    cameraRotation = cameraRotation * yawRotation;

    // With yaw 0 the offset is (0, 0, -10). For a player at x 3, z 4 the eye lands at (3, 5, -6)
    // and the target at (3, 4, 4).
    const Vector3 offset = Vector3::TransformNormal(Vector3(0.0f, 0.0f, EyeDistance), cameraRotation);
    const float px = player->world._41;
    // Only x and z of the player are used, so the eye and target heights do not follow the player.
    const float pz = player->world._43;
    *cameraEye = Vector3(offset.x + px, offset.y, offset.z + pz);
    *cameraTarget = Vector3(px, TargetBase, pz);
    *cameraUp = Vector3(0.0f, 1.0f, 0.0f);
    cameraEye->y += EyeHeight;
    cameraTarget->y += TargetHeight;

    LxConstantBuffer<cbCamera>& camera = LxShaderManager::GetInstance().cameraCB;
    cbCamera& block = camera.Work();
    block.g_mV = DirectX::XMMatrixLookAtLH(*cameraEye, *cameraTarget, *cameraUp);
    const Matrix inverse = DirectX::XMMatrixInverse(nullptr, block.g_mV);
    // The translation row of the inverse view is the eye position.
    block.g_CamPos = Vector3(inverse._41, inverse._42, inverse._43);
    // Twice pi over six radians gives a 60 degree vertical field of view at 16:9.
    block.g_mP = DirectX::XMMatrixPerspectiveFovLH(FieldOfView, AspectRatio, NearPlane, FarPlane);
    camera.WriteWorkData();
}
