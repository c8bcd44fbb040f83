/*
 * Builds the flying marker from its person's projected screen position. Each Draw moves it 15
 * pixels toward its target, then draws it spun and additively blended. The projection maps the
 * person's world position onto a 1280x720 viewport, then shifts it into sprite pixels centred on
 * the screen with +y up. Draw both advances and renders, so one call a frame sets the flight's
 * speed.
 */
#include "Hud/BeamPoint.h"

#include "Chara/Human.h"
#include "LxDirect3D.h"
#include "LxSafeRelease.h"
#include "Shader/LxShaderManager.h"
#include "TextureCache.h"

#include <DirectXMath.h>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

void BindBlend(ID3D11BlendState* state)
{
    const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // A zero blend factor and a full sample mask are passed with the state.
    LxDirect3D::GetInstance().GetDeviceContext()->OMSetBlendState(state, factor, 0xFFFFFFFFu);
}

} // namespace

BeamPoint::BeamPoint(Human* person)
    : owner(person)
{
    texture = TextureCache::GetInstance().GetTexture(TextureFile);
    target = Vector3(150.0f, -300.0f, 0.0f);
    angle = 0.0f;
    arrived = false;

    // The camera block still holds the previous frame's camera: people are
    // led during the update, before this frame's camera is set.
    const cbCamera& camera = LxShaderManager::GetInstance().cameraCB.Work();
    const Vector3 onScreen = DirectX::XMVector3Project(owner->world.Translation(), 0.0f, 0.0f, 1280.0f, 720.0f, 0.0f,
                                                       1.0f, camera.g_mP, camera.g_mV, Matrix::Identity);
    // A projected point at (640, 360) lands at (0, 0), the screen centre, and (1280, 0) lands at
    // (640, 360), the top-right corner; z is kept for the depth test in Draw.
    position = Vector3(onScreen.x - 640.0f, (onScreen.y - 360.0f) * -1.0f, onScreen.z);

    // Each marker makes its own two blend states, which the destructor releases.
    additiveBlend = LxDirect3D::GetInstance().CreateBlendState(2);
    alphaBlend = LxDirect3D::GetInstance().CreateBlendState(1);
}

BeamPoint::~BeamPoint()
{
    LxSafeRelease(additiveBlend);
    LxSafeRelease(alphaBlend);
}

void BeamPoint::Draw()
{
    const Vector3 d = position - target;
    const float distance = d.Length();
    // d points from the target to the marker, so subtracting its direction moves the marker toward
    // the target; a zero distance gives a zero direction rather than a division by zero.
    const Vector3 direction = distance != 0.0f ? d / distance : Vector3(0.0f, 0.0f, 0.0f);
    position -= direction * 15.0f;
    // The test uses the distance measured before this step: a marker 12 pixels away moves 15, ends
    // 3 pixels past the target, and is marked arrived only on the next frame.
    if (distance <= 10.0f)
        arrived = true;

    // The flight has already advanced, so a marker off the screen's depth range still moves.
    if (position.z >= 1.0f)
        return;

    scale = Matrix::CreateScale(0.3f);
    translation = Matrix::CreateTranslation(position.x, position.y, 0.0f);
    rotation = Matrix::CreateRotationZ(angle * 0.017453292f);
    angle += 5.0f;
    transform = scale * rotation * translation;

    if (!arrived) {
        BindBlend(additiveBlend);
        SetSpriteTransform(transform);
        DrawWhole(texture, 1.0f, 1.0f, 1.0f, 1.0f);
        // Returns to alpha blending for the sprites drawn after it.
        BindBlend(alphaBlend);
    }
}
