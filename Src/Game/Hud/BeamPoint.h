// The small spinning marker of a person being led away: it starts at the
// person's place on the screen and flies 15 pixels a frame to (150, -300);
// its arrival is what refills the beam gauge.
#pragma once

#include <d3d11.h>
#include <SimpleMath.h>

#include "Hud/TextureBase.h"

class Human;

class BeamPoint final : public TextureBase
{
public:
    static constexpr const char* TextureFile = "Data/Texture/BeamPoint.png";

    // Projects the person's position with the camera of the last frame.
    explicit BeamPoint(Human* owner);
    // Not virtual: the person deletes its marker as a BeamPoint.
    ~BeamPoint();

    BeamPoint(const BeamPoint&) = delete;
    BeamPoint& operator=(const BeamPoint&) = delete;

    // One step of the flight, then the quad (in a sprite pass of its own)
    // until it arrives; nothing is drawn while its depth is 1 or more.
    void Draw() override;

    Human* owner = nullptr;  // not owned
    DirectX::SimpleMath::Matrix rotation;
    // x, y in sprite pixels (origin at the centre, +y up); z the depth, 0 at
    // the near plane and 1 at the far plane.
    DirectX::SimpleMath::Vector3 position{0.0f, 0.0f, 0.0f};
    DirectX::SimpleMath::Vector3 target{150.0f, -300.0f, 0.0f};
    float angle = 0.0f;
    bool arrived = false;
    ID3D11BlendState* additiveBlend = nullptr;
    ID3D11BlendState* alphaBlend = nullptr;
};
