// The result screen after a play that ran out of time: the score handed over in
// "data.txt" counts up beside a filling gauge while a marker climbs the rank
// list to the rank the score earns; a left click fades to black and returns to
// the title. Deleting the scene deletes the file.
#pragma once

#include <SimpleMath.h>

#include <cstdint>

#include "Scene/SceneBase.h"

class BlackBack;
class LxTexture;

class Result : public SceneBase
{
public:
    Result();
    ~Result() override;

    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    void Update() override;
    void Draw() override;

    DirectX::SimpleMath::Vector3 markerPos;
    DirectX::SimpleMath::Vector3 digitsPos;
    DirectX::SimpleMath::Vector3 coverPos;
    LxTexture* backTexture = nullptr;
    LxTexture* headingTexture = nullptr;
    LxTexture* labelTexture = nullptr;
    LxTexture* gaugeCoverTexture = nullptr;
    LxTexture* gaugeTexture = nullptr;
    LxTexture* digitsTexture = nullptr;
    LxTexture* rankHeadingTexture = nullptr;
    LxTexture* rankListTexture = nullptr;
    LxTexture* rankTextures[4] = {};  // rank 1 (the highest scores) first
    LxTexture* markerTexture = nullptr;
    LxTexture* promptTexture = nullptr;
    int32_t fadeInFrames = 100;
    int32_t fadeOutFrames = 0;
    int32_t score = 0;
    int32_t shownScore = 0;
    int32_t markerWait = 30;
    int32_t countStep = 2;
    float fadeOutAlpha = 0.0f;
    float fadeInAlpha = 1.0f;
    float markerAlpha = 0.0f;
    float rankAlpha = 1.0f;
    float promptAlpha = 1.0f;
    bool clicked = false;
    bool reachedRank4 = false;
    bool reachedRank3 = false;
    bool reachedRank2 = false;
    bool reachedRank1 = false;
    bool markerBrightening = false;
    bool markerDimming = false;
    bool promptBrightening = false;
    bool promptDimming = false;
    bool clickSoundPending = false;
    BlackBack* blackBack = nullptr;

    // The score hand-over file, in the working directory.
    static constexpr const char* ScoreFileName = "data.txt";

private:
    // One stop of the marker: takes its place on arrival and counts down its
    // wait there; when the wait runs out the marker goes on only if the score
    // passes the rank's threshold.
    void MarkerStop(float stopY, bool& reached, bool rankSound, int32_t threshold);
    void DrawDigits();
};
