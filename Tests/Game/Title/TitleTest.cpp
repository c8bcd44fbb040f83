// The title scene run frame by frame through the scene manager on the real
// device, with an injected mouse and audio rendering to memory.
#include "TitleTestSupport.h"

#include "Hud/CountDown.h"
#include "Hud/WhiteBack.h"
#include "Scene/Game.h"
#include "LxSoundEffect.h"
#include "Scene/SceneManager.h"
#include "Scene/Title.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using DirectX::SimpleMath::Matrix;
using namespace titletest;

// From the click frame to the frame that hands over to the next scene.
constexpr int ClickToHandOver = 93;

bool Playing(const std::shared_ptr<LxSoundInstance>& instance)
{
    return instance && instance->effectInstance && instance->effectInstance->GetState() == DirectX::PLAYING;
}

std::shared_ptr<LxSoundInstance> BoardSound(int id)
{
    return SoundBoard::GetInstance()->GetSound(id)->GetSoundInstance();
}

class TitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundBoard::DeleteInstance();
        lxtest::ClearInjectedKeys();
        GetClickLatch() = false;
        SceneManager::GetInstance().ChangeScene(new Title);
        title = static_cast<Title*>(SceneManager::GetInstance().GetNextScene());
        // Adopted before anything else, so that the title's own hand-over
        // replaces a current scene and not a pending one.
        Frame();
    }
    void TearDown() override
    {
        lxtest::ClearInjectedKeys();
        SceneManager::GetInstance().ChangeScene(nullptr);
        SceneManager::GetInstance().Frame();
        SoundBoard::DeleteInstance();
    }

    // One frame of the loop: adopt a requested scene, update, clear, draw.
    static void Frame() { SceneManager::GetInstance().Frame(); }
    // The logic alone, where the pictures do not matter.
    void Update() { title->Update(); }
    static void Mouse(bool down) { lxtest::SetKeyState(VK_LBUTTON, down); }

    Title* title = nullptr;
};

TEST_F(TitleTest, ConstructionFetchesThePicturesStartsTheMusicAndMakesTheFade)
{
    TextureCache& cache = TextureCache::GetInstance();
    EXPECT_EQ(title->titleTexture, cache.GetTexture("Data/Texture/Title.bmp"));
    EXPECT_EQ(title->promptTexture, cache.GetTexture("Data/Texture/Title2.png"));
    EXPECT_EQ(title->titleTransform, Matrix::CreateScale(2.0f));
    ASSERT_NE(title->whiteBack, nullptr);
    EXPECT_EQ(title->whiteBack->texture, cache.GetTexture("Data/Texture/WhiteBack.png"));
    EXPECT_TRUE(Playing(BoardSound(SoundId_Title)));
    EXPECT_TRUE(SoundBoard::GetInstance()->GetSound(SoundId_Title)->GetSoundInstance()->effectInstance->IsLooped());
    EXPECT_FALSE(Playing(BoardSound(SoundId_TitleClick)));
}

TEST_F(TitleTest, WithoutAClickItFadesInAndThePromptPulsesForever)
{
    float lowest = 1.0f, highest = 0.0f;
    std::vector<int> growthStarts;
    bool wasGrowing = false;
    for (int frame = 2; frame <= 400; ++frame) {
        Update();
        if (frame == 50) {
            EXPECT_GT(title->fadeInAlpha, 0.0f);
        } else if (frame == 51) {
            EXPECT_EQ(title->fadeInAlpha, 0.0f);
        } else if (frame == 99) {
            EXPECT_EQ(title->fadeInFrames, 1);
        }
        if (frame >= 3) {
            lowest = std::min(lowest, title->promptScale);
            highest = std::max(highest, title->promptScale);
        }
        if (title->promptGrowing && !wasGrowing)
            growthStarts.push_back(frame);
        wasGrowing = title->promptGrowing;
    }
    EXPECT_EQ(title->fadeInFrames, 0);
    EXPECT_NEAR(lowest, 0.699f, 0.0005f);
    EXPECT_NEAR(highest, 0.897f, 0.0005f);
    // One swing takes 133 frames.
    ASSERT_GE(growthStarts.size(), 3u);
    EXPECT_EQ(growthStarts[1] - growthStarts[0], 133);
    EXPECT_EQ(growthStarts[2] - growthStarts[1], 133);
    EXPECT_FALSE(title->clicked);
    EXPECT_EQ(title->fadeOutAlpha, 0.0f);
    EXPECT_EQ(title->promptAlpha, 1.0f);
    EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), title);
}

TEST_F(TitleTest, AClickBlinksFadesToWhiteAndHandsOverNinetyThreeFramesLater)
{
    for (int i = 0; i < 10; ++i)
        Update();
    std::shared_ptr<LxSoundInstance> music = BoardSound(SoundId_Title);
    const float scaleAtClick = title->promptScale;

    Mouse(true);
    Update();  // the click frame: 0 frames after the click
    EXPECT_TRUE(GetClickLatch());
    ASSERT_TRUE(title->clicked);
    EXPECT_EQ(title->fadeOutFrames, 70);
    EXPECT_TRUE(Playing(BoardSound(SoundId_TitleClick)));
    EXPECT_EQ(title->blinkCount, 1);
    const float promptScale = title->promptScale;
    EXPECT_NEAR(promptScale, scaleAtClick, 0.0031f);

    const float blink[] = {0.6f, 0.2f, -0.2f, 0.2f, 0.6f};
    for (int after = 0; after <= ClickToHandOver; ++after) {
        SCOPED_TRACE(after);
        if (after > 0) {
            Update();
            // Held or not, the latch is written false in every frame after the click.
            EXPECT_FALSE(GetClickLatch());
        }
        EXPECT_EQ(title->promptScale, promptScale);
        EXPECT_NEAR(title->promptAlpha, after < 30 ? blink[after % 5] : 0.6f, 1e-5f);
        EXPECT_EQ(title->blinkCount, std::min(1 + after / 5, 7));
        EXPECT_NEAR(title->fadeOutAlpha, after < 25 ? 0.0f : std::min(1.0f, 0.02f * (after - 24)), 1e-5f);
        if (after == 60)
            Mouse(false);
        if (after == 70)
            Mouse(true);  // a second click changes nothing
        if (after < ClickToHandOver) {
            EXPECT_EQ(SceneManager::GetInstance().GetNextScene(), title);
        }
    }

    // Hand-over: the old board with the title music and the click is gone, the
    // play has started its music on a new board.
    SceneBase* next = SceneManager::GetInstance().GetNextScene();
    ASSERT_NE(next, title);
    ASSERT_NE(dynamic_cast<Game*>(next), nullptr);
    EXPECT_EQ(SceneManager::GetInstance().GetCurrentScene(), title);
    EXPECT_FALSE(Playing(music));
    EXPECT_TRUE(Playing(BoardSound(SoundId_GameBGM)));
    EXPECT_FALSE(Playing(BoardSound(SoundId_Title)));
    EXPECT_FALSE(Playing(BoardSound(SoundId_TitleClick)));

    // The frame after, the play runs its countdown.
    Frame();
    auto* play = dynamic_cast<Game*>(SceneManager::GetInstance().GetCurrentScene());
    ASSERT_EQ(play, next);
    EXPECT_EQ(play->countDown->count, 3);
    EXPECT_FALSE(GetClickLatch()) << "the title cleared the latch, so a held button is a new press";
}

TEST_F(TitleTest, AButtonHeldAtTheStartCountsOnlyWhenTheLatchIsClear)
{
    struct Case {
        bool latchAtStart;
        bool clickedInFirstFrame;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.latchAtStart);
        TearDown();
        SetUp();
        GetClickLatch() = c.latchAtStart;
        Mouse(true);
        Update();
        EXPECT_EQ(title->clicked, c.clickedInFirstFrame);
        if (c.clickedInFirstFrame)
            continue;
        for (int i = 0; i < 5; ++i)
            Update();
        EXPECT_FALSE(title->clicked) << "held down since another place latched it";
        Mouse(false);
        Update();
        EXPECT_FALSE(GetClickLatch());
        Mouse(true);
        Update();
        EXPECT_TRUE(title->clicked);
        EXPECT_TRUE(GetClickLatch());
    }
}

// Where the title picture is not covered by the prompt, the screen is the
// picture at twice its size; the prompt stays inside its own box below the centre.
TEST_F(TitleTest, TheScreenShowsThePictureDoubledWithThePromptBelowTheCentre)
{
    const Image picture = LoadImageFile("Data/Texture/Title.bmp");
    ASSERT_EQ(picture.width, Width / 2);
    ASSERT_EQ(picture.height, Height / 2);

    // Frame one is almost all white: the fade-in starts opaque.
    const Image first = ReadBack();
    const auto corner = first.At(10, 10);
    EXPECT_GE(std::min({corner[0], corner[1], corner[2]}), 248);

    for (int i = 0; i < 60; ++i)
        Frame();
    const Image screen = ReadBack();
    EXPECT_TRUE(SavePng(screen, "screenshots/title.png"));

    const float s = title->promptScale;
    const int halfW = static_cast<int>(std::ceil(640 * s / 2)) + 1;
    const int halfH = static_cast<int>(std::ceil(96 * s / 2)) + 1;
    int differing = 0, outside = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const auto a = screen.At(x, y);
            const auto b = picture.At(x / 2, y / 2);
            const bool same = std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
            if (same)
                continue;
            const bool inPrompt = std::abs(x - 640) <= halfW && std::abs(y - 560) <= halfH;
            if (inPrompt)
                ++differing;
            else
                ++outside;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(differing, 5000) << "the prompt should show";
}

TEST_F(TitleTest, TheClosingFadeEndsOnAWhiteScreen)
{
    Mouse(true);
    Frame();
    Mouse(false);
    for (int i = 0; i < 80; ++i)
        Frame();
    EXPECT_EQ(title->fadeOutAlpha, 1.0f);
    EXPECT_EQ(FindColour(ReadBack(), 255, 255, 255).count, Width * Height);
}

} // namespace
