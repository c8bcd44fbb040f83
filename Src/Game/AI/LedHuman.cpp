/*
 * From the 30th call it rises along its own up axis: first by 0, then 0.001 more each frame.
 */
#include "AI/LedHuman.h"

using DirectX::SimpleMath::Matrix;

StateBase* LedHuman::Update(Matrix& world, float, int32_t)
{
    delay -= 1;
    if (delay > 0)
        return nullptr;
    world = Matrix::CreateTranslation(0.0f, riseSpeed, 0.0f) * world;
    riseSpeed += 0.001f;
    return nullptr;
}
