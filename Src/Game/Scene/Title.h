// The title screen: the title picture and a pulsing click prompt, faded in from
// white; a left click blinks the prompt, fades to white and starts the next scene.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Scene/SceneBase.h"

class LxTexture;
class WhiteBack;

class Title : public SceneBase
{
public:
    Title();
    ~Title() override;

    Title(const Title&) = delete;
    Title& operator=(const Title&) = delete;

    void Update() override;
    void Draw() override;

    LxTexture* titleTexture = nullptr;
    LxTexture* promptTexture = nullptr;
    DirectX::SimpleMath::Matrix titleTransform;
    int32_t fadeInFrames = 100;
    int32_t fadeOutFrames = 0;
    int32_t blinkCount = 0;
    float fadeInAlpha = 1.0f;
    float fadeOutAlpha = 0.0f;
    float promptScale = 0.9f;
    float promptAlpha = 1.0f;
    bool clicked = false;
    bool clickSoundPending = false;
    bool promptGrowing = false;
    bool promptShrinking = false;
    bool blinkRising = false;
    bool blinkFalling = false;
    WhiteBack* whiteBack = nullptr;

private:
    // Builds the scene that follows the title.
    static SceneBase* CreateNextScene();
};
