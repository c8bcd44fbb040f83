/*
 * Helpers shared by the player's two hands. One blends a pose between two placements for the
 * swing. The other draws a model and lays the damage tint over it for a countdown of frames, which
 * a drop in the player's hit points starts.
 */
#include "Chara/HandPose.h"

#include "Shader/LxShaderManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Quaternion;
using DirectX::SimpleMath::Vector3;

namespace handpose {

Matrix Between(const Matrix& rest, const Matrix& reach, float t)
{
    Quaternion qA = Quaternion::CreateFromRotationMatrix(rest);
    // Both rotations are normalized before the slerp, so the interpolation works on unit
    // quaternions.
    qA.Normalize();
    Quaternion qB = Quaternion::CreateFromRotationMatrix(reach);
    qB.Normalize();
    const Quaternion q = DirectX::XMQuaternionSlerp(qA, qB, t);

    Matrix m = Matrix::CreateFromQuaternion(q);
    const Vector3 from = rest.Translation();
    const Vector3 to = reach.Translation();
    m.Translation(from + (to - from) * t);
    // Resets the homogeneous corner so the result stays an affine transform with the blended
    // translation.
    m._44 = 1.0f;
    return m;
}

void Draw(LxModel* model, const Matrix& world, float alpha, float playerHp, float& lastHp, int32_t& flashFrames)
{
    // A drop since the previous call restarts the flash: going from 1000 to 950 sets flashFrames
    // to 10, and each later draw uses one frame.
    if (lastHp > playerHp)
        flashFrames = 10;
    lastHp = playerHp;

    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, alpha);

    if (flashFrames > 0 && playerHp > 0.0f) {
        shader.objectTransform = world;
        shader.DrawModelDamage(model, alpha);
        --flashFrames;
    }
}

} // namespace handpose
