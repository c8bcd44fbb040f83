#include "Scene/Title.h"

#include <windows.h>

#include "Hud/WhiteBack.h"
#include "LxTexture.h"
#include "Scene/Game.h"
#include "Scene/SceneManager.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float FadeStep = 0.02f;
constexpr float PulseStep = 0.003f;
constexpr float PulseLow = 0.7f;
constexpr float PulseHigh = 0.9f;
constexpr float BlinkStep = 0.4f;
constexpr int32_t BlinkPeaks = 6;
constexpr int32_t FadeOutLength = 70;
constexpr float PromptY = -200.0f;

// The whole texture at its own size, centred on the current transform's origin.
void DrawCentred(LxSpriteShader& sprite, LxTexture* texture, float alpha)
{
    if (!texture)
        return;
    const int width = static_cast<int>(texture->Desc.Width);
    const int height = static_cast<int>(texture->Desc.Height);
    const int sourceRect[4] = {0, 0, width, height};
    const float color[4] = {1.0f, 1.0f, 1.0f, alpha};
    const float pivot[2] = {0.5f, 0.5f};
    sprite.DrawTex(texture, 0, 0, width, height, sourceRect, color, pivot);
}

} // namespace

Title::Title()
{
    titleTexture = TextureCache::GetInstance().GetTexture("Data/Texture/Title.bmp");
    promptTexture = TextureCache::GetInstance().GetTexture("Data/Texture/Title2.png");
    titleTransform = Matrix::CreateScale(2.0f);
    SoundBoard::GetInstance()->Play(SoundId_Title);
    whiteBack = new WhiteBack();
}

Title::~Title()
{
    delete whiteBack;
    whiteBack = nullptr;
}

SceneBase* Title::CreateNextScene()
{
    return new Game();
}

void Title::Update()
{
    // Fade-in from white.
    StepFadeIn(fadeInFrames, fadeInAlpha, FadeStep);

    // The click; once taken, the latch is cleared every frame so that a button
    // still held counts as a new press in the next scene.
    if (TakeScreenClick(clicked)) {
        clicked = true;
        clickSoundPending = true;
        fadeOutFrames = FadeOutLength;
    }

    // The prompt pulses until the click.
    if (promptScale <= PulseLow) {
        promptGrowing = true;
        promptShrinking = false;
    }
    if (!clicked && promptGrowing)
        promptScale += PulseStep;
    if (promptScale >= PulseHigh) {
        promptGrowing = false;
        promptShrinking = true;
    }
    if (!clicked && promptShrinking)
        promptScale -= PulseStep;

    if (clickSoundPending) {
        SoundBoard::GetInstance()->Play(SoundId_TitleClick);
        clickSoundPending = false;
    }

    // After the click the prompt blinks; a peak is counted every 5 frames.
    if (clicked && blinkCount <= BlinkPeaks) {
        if (promptAlpha <= 0.0f) {
            blinkRising = true;
            blinkFalling = false;
            promptAlpha += BlinkStep;
        } else if (blinkRising) {
            promptAlpha += BlinkStep;
        }
        if (promptAlpha >= 1.0f) {
            ++blinkCount;
            blinkRising = false;
            blinkFalling = true;
            promptAlpha -= BlinkStep;
        } else if (blinkFalling) {
            promptAlpha -= BlinkStep;
        }
    }

    // From the sixth peak the screen fades to white.
    if (blinkCount >= BlinkPeaks && fadeOutFrames > 0) {
        fadeOutAlpha += FadeStep;
        if (fadeOutAlpha >= 1.0f)
            fadeOutAlpha = 1.0f;
        --fadeOutFrames;
    }

    // Hand-over, once: this frame is still drawn, the next one runs the new scene.
    if (fadeOutFrames == 1) {
        // Every scene change silences the old scene's sounds.
        SoundBoard::DeleteInstance();
        SceneManager::GetInstance().ChangeScene(CreateNextScene());
    }
}

void Title::Draw()
{
    LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
    sprite.Begin(false, true);

    sprite.spriteCB.Work().g_mTransform = titleTransform;
    DrawCentred(sprite, titleTexture, 1.0f);

    sprite.spriteCB.Work().g_mTransform = Matrix::CreateScale(promptScale) * Matrix::CreateTranslation(0.0f, PromptY, 0.0f);
    DrawCentred(sprite, promptTexture, promptAlpha);

    if (whiteBack) {
        whiteBack->DrawWithAlpha(fadeInAlpha);
        whiteBack->DrawWithAlpha(fadeOutAlpha);
    }

    sprite.End();
}
