#include "Scene/Result.h"

#include <windows.h>

#include <cstdio>

#include "Hud/BlackBack.h"
#include "LxTexture.h"
#include "Scene/SceneManager.h"
#include "Scene/ScoreReader.h"
#include "Scene/Title.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float FadeStep = 0.02f;
constexpr int32_t FadeOutLength = 70;

// Marker stops, bottom (rank 4) to top (rank 1), and the scores that pass them.
constexpr float Rank4Y = -213.0f;
constexpr float Rank3Y = -126.0f;
constexpr float Rank2Y = -46.0f;
constexpr float Rank1Y = 36.0f;
constexpr int32_t Rank4Pass = 0;
constexpr int32_t Rank3Pass = 100;
constexpr int32_t Rank2Pass = 200;
constexpr int32_t MarkerHold = 50;
constexpr float MarkerClimb = 0.7f;
constexpr float MarkerPulse = 0.02f;

constexpr float DigitsRise = 0.71f;
constexpr float CoverRise = 0.79f;
constexpr int32_t DigitsRiseLimit = 200;

constexpr float PromptStep = 0.01f;
constexpr float PromptLow = 0.4f;

// Source rectangles of the digits 0-9 in the digit atlas.
constexpr int DigitWidth = 60;
constexpr int DigitHeight = 73;
constexpr int DigitX[10] = {80, 167, 255, 342, 430, 517, 602, 690, 780, 870};
constexpr float DigitsRight = 270.0f;
constexpr float DigitSpacing = 50.0f;

LxTexture* Fetch(const char* path)
{
    return TextureCache::GetInstance().GetTexture(path);
}

void SetTransform(const Matrix& m)
{
    LxShaderManager::GetInstance().spriteShader.spriteCB.Work().g_mTransform = m;
}

// The whole texture at its own size, centred on the transform's origin.
void DrawCentred(LxTexture* texture, float alpha)
{
    if (!texture)
        return;
    const int width = static_cast<int>(texture->Desc.Width);
    const int height = static_cast<int>(texture->Desc.Height);
    const int sourceRect[4] = {0, 0, width, height};
    const float color[4] = {1.0f, 1.0f, 1.0f, alpha};
    const float pivot[2] = {0.5f, 0.5f};
    LxShaderManager::GetInstance().spriteShader.DrawTex(texture, 0, 0, width, height, sourceRect, color, pivot);
}

void DrawScaled(LxTexture* texture, float s, float x, float y, float alpha = 1.0f)
{
    SetTransform(Matrix::CreateScale(s) * Matrix::CreateTranslation(x, y, 0.0f));
    DrawCentred(texture, alpha);
}

} // namespace

Result::Result()
{
    backTexture = Fetch("Data/Texture/ResultBack.png");
    headingTexture = Fetch("Data/Texture/Result.png");
    labelTexture = Fetch("Data/Texture/ResultQX.png");
    gaugeCoverTexture = Fetch("Data/Texture/QXGaugeBack.bmp");
    gaugeTexture = Fetch("Data/Texture/QXGauge.png");
    digitsTexture = Fetch("Data/Texture/QXNum.png");
    rankHeadingTexture = Fetch("Data/Texture/Rank.png");
    rankListTexture = Fetch("Data/Texture/RankList.bmp");
    rankTextures[0] = Fetch("Data/Texture/Rank1.png");
    rankTextures[1] = Fetch("Data/Texture/Rank2.png");
    rankTextures[2] = Fetch("Data/Texture/Rank3.png");
    rankTextures[3] = Fetch("Data/Texture/Rank4.png");
    markerTexture = Fetch("Data/Texture/ResultFrame.png");
    promptTexture = Fetch("Data/Texture/Result2.png");

    // Capped at the three digits the counter has room for, so that an edited
    // or damaged file cannot keep the count-up going for hours.
    score = ReadScoreFile(ScoreFileName);

    markerPos.y = Rank4Y;
    digitsPos.y = -200.0f;
    coverPos.y = -73.0f;

    SoundBoard::GetInstance()->Play(SoundId_Result);
    blackBack = new BlackBack();
}

Result::~Result()
{
    delete blackBack;
    blackBack = nullptr;
    // The score has been shown; a missing file is no error.
    std::remove(ScoreFileName);
}

void Result::MarkerStop(float stopY, bool& reached, bool rankSound, int32_t threshold)
{
    if (markerPos.y >= stopY && !reached) {
        if (rankSound)
            SoundBoard::GetInstance()->Play(SoundId_Rank);
        markerPos.y = stopY;
        reached = true;
    }
    if (reached && markerPos.y == stopY) {
        if (--markerWait == 0)
            markerWait = score > threshold ? MarkerHold : 0;
    }
}

void Result::Update()
{
    // Fade-in from black.
    StepFadeIn(fadeInFrames, fadeInAlpha, FadeStep);

    // The click, at any time; once taken, the latch is cleared every frame so
    // that a button still held counts as a new press on the title.
    if (TakeScreenClick(clicked)) {
        clicked = true;
        clickSoundPending = true;
        fadeOutFrames = FadeOutLength;
    }

    // Closing fade to black, and the hand-over to a new title: this frame is
    // still drawn, the scene manager deletes this scene at the next one.
    if (fadeOutFrames > 0) {
        fadeOutAlpha += FadeStep;
        if (fadeOutAlpha >= 1.0f)
            fadeOutAlpha = 1.0f;
        --fadeOutFrames;
        if (fadeOutFrames == 1) {
            // Every scene change silences the old scene's sounds.
            SoundBoard::DeleteInstance();
            SceneManager::GetInstance().ChangeScene(new Title());
        }
    }

    // The marker climbs only while a wait is fresh: the first step away from a
    // stop ends the countdown there.
    if (fadeInAlpha <= 0.0f && markerWait == MarkerHold && markerPos.y <= Rank1Y)
        markerPos.y += MarkerClimb;

    MarkerStop(Rank4Y, reachedRank4, false, Rank4Pass);
    MarkerStop(Rank3Y, reachedRank3, true, Rank3Pass);
    MarkerStop(Rank2Y, reachedRank2, true, Rank2Pass);
    if (markerPos.y >= Rank1Y && !reachedRank1) {
        SoundBoard::GetInstance()->Play(SoundId_Rank);
        markerPos.y = Rank1Y;
        reachedRank1 = true;
    }

    // Marker pulse.
    if (markerAlpha <= 0.0f) {
        markerBrightening = true;
        markerDimming = false;
        markerAlpha += MarkerPulse;
    } else if (markerBrightening) {
        markerAlpha += MarkerPulse;
    }
    if (markerAlpha >= 1.0f) {
        markerBrightening = false;
        markerDimming = true;
        markerAlpha -= MarkerPulse;
    } else if (markerDimming) {
        markerAlpha -= MarkerPulse;
    }

    // Count-up: one point every two frames once the screen has faded in.
    if (fadeInAlpha <= 0.0f && shownScore < score) {
        if (shownScore < DigitsRiseLimit)
            digitsPos.y += DigitsRise;
        coverPos.y += CoverRise;
        if (countStep == 1) {
            ++shownScore;
            countStep = 2;
        } else {
            --countStep;
        }
    }

    // Prompt pulse.
    if (promptAlpha <= PromptLow) {
        promptBrightening = true;
        promptDimming = false;
        promptAlpha += PromptStep;
    } else if (promptBrightening) {
        promptAlpha += PromptStep;
    }
    if (promptAlpha >= 1.0f) {
        promptBrightening = false;
        promptDimming = true;
        promptAlpha -= PromptStep;
    } else if (promptDimming) {
        promptAlpha -= PromptStep;
    }

    if (clickSoundPending) {
        SoundBoard::GetInstance()->Play(SoundId_TitleClick);
        clickSoundPending = false;
    }
}

void Result::DrawDigits()
{
    if (!digitsTexture)
        return;
    char text[64];
    const int length = std::snprintf(text, sizeof(text), "%d", shownScore);
    LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Pivot at the cell's top right: each digit hangs left of and below its point.
    const float pivot[2] = {1.0f, 1.0f};
    for (int k = 0; k < length; ++k) {
        const char c = text[length - 1 - k];
        if (c < '0' || c > '9')
            continue;
        const int cell[4] = {DigitX[c - '0'], 0, DigitWidth, DigitHeight};
        SetTransform(Matrix::CreateTranslation(DigitsRight - DigitSpacing * static_cast<float>(k), digitsPos.y, 0.0f));
        sprite.DrawTex(digitsTexture, 0, 0, DigitWidth, DigitHeight, cell, white, pivot);
    }
}

void Result::Draw()
{
    LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
    sprite.Begin(false, true);

    // The gauge and its cover lie under the background and show through its
    // transparent window; the cover rises over the gauge as the count goes on.
    const Matrix gaugeScale = Matrix::CreateScale(2.5f, 1.7f, 2.0f);
    SetTransform(gaugeScale * Matrix::CreateTranslation(180.0f, -90.0f, 0.0f));
    DrawCentred(gaugeTexture, 1.0f);
    SetTransform(gaugeScale * Matrix::CreateTranslation(180.0f, coverPos.y, 0.0f));
    DrawCentred(gaugeCoverTexture, 1.0f);

    DrawScaled(backTexture, 2.0f, 0.0f, 0.0f);
    DrawScaled(headingTexture, 0.9f, -10.0f, 230.0f);
    DrawScaled(labelTexture, 0.8f, 185.0f, 120.0f);
    DrawDigits();
    DrawScaled(rankHeadingTexture, 0.8f, -160.0f, 120.0f);
    DrawScaled(rankListTexture, 1.0f, -160.0f, -90.0f);
    DrawScaled(markerTexture, 0.5f, -160.0f, markerPos.y, markerAlpha);
    // The rank names lie over the marker.
    const float rankY[4] = {35.0f, -45.0f, -125.0f, -210.0f};
    for (int i = 0; i < 4; ++i)
        DrawScaled(rankTextures[i], 0.4f, -160.0f, rankY[i], rankAlpha);
    DrawScaled(promptTexture, 0.6f, 340.0f, -340.0f, promptAlpha);

    if (blackBack) {
        blackBack->DrawWithAlpha(fadeInAlpha);
        if (fadeOutFrames > 0)
            blackBack->DrawWithAlpha(fadeOutAlpha);
    }

    sprite.End();
}
