// The 3-2-1-START countdown over frame sequences, and where its quads land.
#include "Support/GameTestSupport.h"

#include "Hud/CountDown.h"
#include "LxTexture.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using DirectX::SimpleMath::Matrix;
using namespace gametest;

// Checks a new countdown's defaults. Both pictures are compared as pointers, so each must be the
// very texture the cache hands out; the strip also needs a shader view, or the draw tests below
// would find nothing on screen.
TEST(CountDownTest, ConstructionTakesBothPicturesFromTheCache)
{
    CountDown countDown;
    EXPECT_EQ(countDown.texture, TextureCache::GetInstance().GetTexture("Data/Texture/Count.png"));
    EXPECT_EQ(countDown.startTexture, TextureCache::GetInstance().GetTexture("Data/Texture/START.png"));
    ASSERT_NE(countDown.texture->SRV, nullptr) << "the generated digit strip is missing";
    EXPECT_EQ(countDown.count, 3);
    EXPECT_EQ(countDown.digitScale, 2.0f);
    EXPECT_EQ(countDown.startScale, 0.5f);
    EXPECT_EQ(countDown.startAlpha, 1.0f);
    EXPECT_FALSE(countDown.startGrown);
}

// Frame n runs the nth update. The digits stay 50, 51 and 51 frames; START
// sounds in its first ten frames, is fully grown in frame 203 and has faded
// out in frame 222, when play begins.
TEST(CountDownTest, TheCountdownRunsItsFramesAndIsOverInFrame222)
{
    // Drops any sound board left by earlier tests before the frames are counted.
    SoundBoard::DeleteInstance();
    CountDown countDown;
    std::map<int, int> lastFrameOfCount;
    std::vector<int> soundFrames;
    int grownFrame = 0, overFrame = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        // Silencing START before every update means Playing reports only a sound this frame's
        // update started.
        Silence(SoundId_Start);
        countDown.Update();
        if (Playing(SoundId_Start))
            soundFrames.push_back(frame);
        // The map keeps the last frame each count was seen in. Count 3 holds frames 1 to 50, 2
        // holds 51 to 101, 1 holds 102 to 152 and 0 holds 153 to 203.
        lastFrameOfCount[countDown.count] = frame;
        if (countDown.startGrown && !grownFrame)
            grownFrame = frame;
        if (countDown.startAlpha <= 0.0f && !overFrame)
            overFrame = frame;
        // Each update rebuilds both transforms from the current scales, whatever frame it is.
        EXPECT_EQ(countDown.transform, Matrix::CreateScale(countDown.digitScale));
        EXPECT_EQ(countDown.startTransform, Matrix::CreateScale(countDown.startScale));
    }
    EXPECT_EQ(lastFrameOfCount[3], 50);
    EXPECT_EQ(lastFrameOfCount[2], 101);
    EXPECT_EQ(lastFrameOfCount[1], 152);
    EXPECT_EQ(lastFrameOfCount[0], 203);
    // It never stops counting down; nothing depends on it any more.
    EXPECT_EQ(lastFrameOfCount[-1], 254);
    // The ten sound frames are the first ten with the count at 0.
    const std::vector<int> expectedSound = {153, 154, 155, 156, 157, 158, 159, 160, 161, 162};
    EXPECT_EQ(soundFrames, expectedSound);
    EXPECT_EQ(grownFrame, 203);
    EXPECT_EQ(overFrame, 222);
    EXPECT_EQ(countDown.startScale, 1.5f);
}

// The digit strip's cells: 1 at x 0, 2 at 100, 3 at 200, each 97 wide. A
// stand-in strip paints each cell's 97 columns in its own colour and the
// three columns after them white, so a wrong offset or width shows.
TEST(CountDownTest, EachDigitIsItsOwn97WideCellCentredOnTheScreen)
{
    const int height = 40;
    // The strip holds three 100-column cells side by side, 300 texels wide and 40 high, one texel
    // per uint32_t.
    std::vector<uint32_t> texels(300 * height);
    const uint32_t cellColour[3] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 300; ++x)
            texels[y * 300 + x] = x % 100 < 97 ? cellColour[x / 100] : Rgb(255, 255, 255);
    auto strip = MakeTexture(300, height, texels);

    CountDown countDown;
    countDown.texture = strip.get();
    LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
    struct Case {
        int count;
        float scale;
        int r, g, b;
        int width, heightPx;
    };
    // The last case doubles the scale, so the blue cell covers 194 x 80 pixels.
    const Case cases[] = {{3, 1.0f, 0, 0, 255, 97, 40}, {2, 1.0f, 0, 255, 0, 97, 40}, {1, 1.0f, 255, 0, 0, 97, 40},
                          {3, 2.0f, 0, 0, 255, 194, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        countDown.count = c.count;
        countDown.transform = Matrix::CreateScale(c.scale);
        ClearTo(0, 0, 0);
        sprite.Begin(false, true);
        countDown.Draw();
        sprite.End();
        const Image image = ReadBack();
        const Box box = FindColour(image, c.r, c.g, c.b);
        EXPECT_EQ(box.right - box.left + 1, c.width);
        EXPECT_EQ(box.bottom - box.top + 1, c.heightPx);
        EXPECT_EQ(box.count, c.width * c.heightPx);
        // Adding 1 turns the inclusive pixel span into an edge-to-edge centre. This centre must
        // lie within a pixel of the screen's centre.
        EXPECT_NEAR((box.left + box.right + 1) / 2.0, Width / 2.0, 1.0);
        EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, Height / 2.0, 1.0);
        // Any white pixel would mean the draw sampled past the cell's 97 columns.
        EXPECT_EQ(FindColour(image, 255, 255, 255).count, 0);
    }
    countDown.texture = TextureCache::GetInstance().GetTexture("Data/Texture/Count.png");
}

TEST(CountDownTest, StartIsDrawnWithItsScaleAndAlphaAndVanishesAtZero)
{
    auto green = MakeTexture(20, 10, std::vector<uint32_t>(200, Rgb(0, 255, 0)));
    CountDown countDown;
    countDown.startTexture = green.get();
    countDown.count = 0;
    countDown.startTransform = Matrix::CreateScale(2.0f);
    LxSpriteShader& sprite = LxShaderManager::GetInstance().spriteShader;
    struct Case {
        float alpha;
        int g;
        int count;
    };
    // At alpha 0.5 the green channel is 255 x 0.5 = 127.5, which lands as 128. At alpha 0 or below
    // nothing is drawn, so the black search counts every screen pixel.
    const Case cases[] = {{1.0f, 255, 800}, {0.5f, 128, 800}, {0.0f, 0, Width * Height}, {-0.3f, 0, Width * Height}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        countDown.startAlpha = c.alpha;
        ClearTo(0, 0, 0);
        sprite.Begin(false, true);
        countDown.Draw();
        sprite.End();
        EXPECT_EQ(FindColour(ReadBack(), 0, c.g, 0).count, c.count);
    }
}

} // namespace
