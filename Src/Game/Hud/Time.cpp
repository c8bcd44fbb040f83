/*
 * Keeps the 99-second limit and its display. Draw stamps the clock once the countdown is over and
 * turns the milliseconds since then into whole seconds left. It then picks at most one drawing:
 * the pulsing penalty digits while penaltyFlash runs, the plain digits with the warning digits
 * over them in the last five seconds, or the plain digits alone. The same call steps the tick
 * sound and the 40-frame flash counter, so all timing here advances once per draw.
 */
#include "Hud/Time.h"

#include <windows.h>

#include "LxTexture.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float DigitScale = 0.7f;
constexpr float PulseStep = 0.03f;
constexpr float PulseMax = 0.9f;
constexpr float TopY = 360.0f;
constexpr int32_t FlashLength = 40;
constexpr int32_t TickInterval = 59;
constexpr int32_t WarningSeconds = 5;
constexpr int DigitHeight = 114;

// Cells of TimeNum.png and CountNum.png: left and width of each digit.
constexpr int DigitLeft[10] = {0, 100, 200, 310, 420, 530, 640, 745, 850, 950};
constexpr int DigitWidth[10] = {100, 100, 90, 90, 90, 90, 90, 90, 90, 100};

void DrawDigit(LxTexture* digits, int digit, float pivotX)
{
    if (!digits || digit < 0 || digit > 9)
        return;
    const int sourceRect[4] = {DigitLeft[digit], 0, DigitWidth[digit], DigitHeight};
    const float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float pivot[2] = {pivotX, 1.0f};
    LxShaderManager::GetInstance().spriteShader.DrawTex(digits, 0, 0, DigitWidth[digit], DigitHeight, sourceRect,
                                                        color, pivot);
}

} // namespace

Time::Time(Game* game_) : game(game_)
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/TimeNum.png");
    flashScale = Matrix::CreateScale(DigitScale);
    flashTranslation = Matrix::CreateTranslation(0.0f, TopY, 0.0f);
    flashTransform = flashScale * flashTranslation;
    penaltyDigits = TextureCache::GetInstance().GetTexture("Data/Texture/CountNum.png");
    warningDigits = TextureCache::GetInstance().GetTexture("Data/Texture/CountNum.png");
}

void Time::DrawNumber(LxTexture* digits, int32_t value)
{
    // Only called for 1..99 seconds; the tens digit is drawn even when 0.
    DrawDigit(digits, value % 10, 0.0f);
    // Example: 7 draws 7 and then 0 to its left, showing 07. DrawDigit skips any digit outside
    // 0..9.
    DrawDigit(digits, value / 10, 1.0f);
}

void Time::Draw()
{
    if (game->IsCountDownOver() && !started) {
        startTime = timeGetTime();
        started = true;
    }

    // Unsigned: stays right across the wrap of the millisecond clock.
    const uint32_t elapsedSeconds = (timeGetTime() - startTime) / 1000u;
    // Example: started at 5000 ms and now at 17999 ms gives 12 whole seconds, so 87 remain.
    remainingSeconds = limitSeconds - static_cast<int32_t>(elapsedSeconds);

    wchar_t line[256];
    // Writes the seconds left to the debugger output every frame.
    swprintf_s(line, 256, L"%d\n", remainingSeconds);
    OutputDebugStringW(line);

    scale = Matrix::CreateScale(DigitScale);
    translation = Matrix::CreateTranslation(0.0f, TopY, 0.0f);
    transform = scale * translation;
    flashScale = Matrix::CreateScale(pulseScale);
    flashTranslation = Matrix::CreateTranslation(0.0f, TopY, 0.0f);
    // This matrix is built from pulseScale before this frame's step, so the drawn pulse lags the
    // counter by one frame.
    flashTransform = flashScale * flashTranslation;

    if (penaltyFlash) {
        --flashFrames;
        if (flashFrames > 0) {
            pulseScale += PulseStep;
            if (pulseScale >= PulseMax)
                pulseScale = PulseMax;
        }
    }

    // Reaching 0 ends the flash: the scale returns to 0.7, and the count restarts at 40 below.
    if (flashFrames <= 0) {
        pulseScale = DigitScale;
    } else if (remainingSeconds > 0 && penaltyFlash) {
        SetSpriteTransform(flashTransform);
        DrawNumber(penaltyDigits, remainingSeconds);
    } else if (remainingSeconds > 0) {
        SetSpriteTransform(transform);
        DrawNumber(texture, remainingSeconds);
        if (remainingSeconds <= WarningSeconds)
            DrawNumber(warningDigits, remainingSeconds);
    }

    if (tickFrames > 0) {
        --tickFrames;
    } else if (remainingSeconds >= 1 && remainingSeconds <= WarningSeconds) {
        SoundBoard::GetInstance()->Play(SoundId_CountDown);
        tickFrames = TickInterval;
    }

    if (flashFrames == 0) {
        flashFrames = FlashLength;
        penaltyFlash = false;
    }
}
