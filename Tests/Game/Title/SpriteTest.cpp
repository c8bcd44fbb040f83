// The sprite base class and its fades and banners, drawn on the real device:
// where each quad lands in pixels and what it leaves alone.
#include "TitleTestSupport.h"

#include "Hud/BlackBack.h"
#include "Hud/Finish.h"
#include "Hud/GameOver.h"
#include "Hud/WhiteBack.h"
#include "Shader/LxShaderManager.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

namespace {

using DirectX::SimpleMath::Matrix;
using namespace titletest;

// A concrete sprite whose Draw does nothing, so only the base class DrawWithAlpha is exercised.
class Plain final : public TextureBase
{
public:
    void Draw() override {}
};

// The sprite shader's transform, written before drawing to check whether drawing resets it.
Matrix& SpriteTransform()
{
    return LxShaderManager::GetInstance().spriteShader.spriteCB.Work().g_mTransform;
}

void ExpectBox(const Box& box, int left, int top, int right, int bottom)
{
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.bottom, bottom);
    // A count equal to the box's area shows every pixel inside matched, so the quad is a solid
    // rectangle.
    EXPECT_EQ(box.count, (right - left + 1) * (bottom - top + 1)) << "the box is not solid";
}

TEST(SpriteTest, AFadeIsCentredAtItsOwnSizeWhateverTheSpriteMatrices)
{
    auto red = SolidTexture(10, 6, 255, 0, 0);
    Plain sprite;
    sprite.texture = red.get();
    // The fade uses none of these.
    sprite.translation = Matrix::CreateTranslation(200.0f, 100.0f, 0.0f);
    sprite.scale = Matrix::CreateScale(3.0f);
    sprite.transform = sprite.scale * sprite.translation;

    struct Case {
        float alpha;
        int r, g, b;  // inside the quad over blue
    };
    // Half red over blue: 255 * 0.5 rounds to 128 in both red and blue.
    const Case cases[] = {{1.0f, 255, 0, 0}, {0.5f, 128, 0, 128}, {0.0f, 0, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        ClearTo(0, 0, 255);
        SpriteTransform() = sprite.transform;
        sprite.DrawWithAlpha(c.alpha);
        // DrawWithAlpha leaves the transform at identity, whatever was set before.
        EXPECT_EQ(SpriteTransform(), Matrix::Identity);
        const Image image = ReadBack();
        if (c.alpha > 0.0f)
            ExpectBox(FindColour(image, c.r, c.g, c.b), 635, 357, 644, 362);
        // 60 = 10 * 6 pixels lose the blue only when alpha is above zero.
        EXPECT_EQ(FindColour(image, 0, 0, 255).count, Width * Height - (c.alpha > 0.0f ? 60 : 0));
    }
}

TEST(SpriteTest, WithoutATextureAFadeDrawsNothingButStillResetsTheTransform)
{
    Plain sprite;
    ClearTo(0, 0, 255);
    SpriteTransform() = Matrix::CreateScale(5.0f);
    sprite.DrawWithAlpha(1.0f);
    EXPECT_EQ(SpriteTransform(), Matrix::Identity);
    // No texture: every pixel stays blue.
    EXPECT_EQ(FindColour(ReadBack(), 0, 0, 255).count, Width * Height);
}

TEST(SpriteTest, TheFadePicturesCoverTheScreenAndTheirDrawShowsNothing)
{
    BlackBack black;
    WhiteBack white;
    EXPECT_EQ(black.texture, TextureCache::GetInstance().GetTexture("Data/Texture/BlackBack.png"));
    EXPECT_EQ(white.texture, TextureCache::GetInstance().GetTexture("Data/Texture/WhiteBack.png"));

    ClearTo(0, 0, 255);
    // Their Draw must leave the screen untouched; only DrawWithAlpha shows them.
    black.Draw();
    white.Draw();
    EXPECT_EQ(FindColour(ReadBack(), 0, 0, 255).count, Width * Height);

    white.DrawWithAlpha(1.0f);
    EXPECT_EQ(FindColour(ReadBack(), 255, 255, 255).count, Width * Height);
    black.DrawWithAlpha(0.5f);
    // Half black over white gives 128 grey.
    EXPECT_EQ(FindColour(ReadBack(), 128, 128, 128).count, Width * Height);
}

TEST(SpriteTest, TheTimeUpBannerIsCentredAtItsOwnSize)
{
    Finish finish;
    EXPECT_EQ(finish.texture, TextureCache::GetInstance().GetTexture("Data/Texture/Finish.png"));
    auto green = SolidTexture(40, 20, 0, 255, 0);
    finish.texture = green.get();
    ClearTo(0, 0, 255);
    // The translation of 100 must be ignored: the 40 by 20 quad still spans columns 620 to 659.
    SpriteTransform() = Matrix::CreateTranslation(100.0f, 0.0f, 0.0f);
    finish.Draw();
    ExpectBox(FindColour(ReadBack(), 0, 255, 0), 620, 350, 659, 369);
}

TEST(SpriteTest, TheGameOverLinesSitAboveAndAtHalfSizeBelowTheCentre)
{
    GameOver banner;
    EXPECT_EQ(banner.texture, TextureCache::GetInstance().GetTexture("Data/Texture/GameOver.png"));
    EXPECT_EQ(banner.texture2, TextureCache::GetInstance().GetTexture("Data/Texture/GameOver2.png"));
    auto red = SolidTexture(40, 20, 255, 0, 0);
    auto green = SolidTexture(40, 20, 0, 255, 0);
    banner.texture = red.get();
    banner.texture2 = green.get();
    ClearTo(0, 0, 255);
    banner.Draw();
    const Image image = ReadBack();
    // Centred 100 pixels above the centre, +y up: rows 360-100-10 .. 360-100+10.
    ExpectBox(FindColour(image, 255, 0, 0), 620, 250, 659, 269);
    // Half size, centred 40 pixels below.
    ExpectBox(FindColour(image, 0, 255, 0), 630, 395, 649, 404);
    // Scale then translate, with y -40 moving the line down because +y is up.
    EXPECT_EQ(banner.transform, Matrix::CreateScale(0.5f) * Matrix::CreateTranslation(0.0f, -40.0f, 0.0f));

    // A line without a texture is skipped; the other still draws.
    banner.texture2 = nullptr;
    ClearTo(0, 0, 255);
    banner.Draw();
    const Image only = ReadBack();
    // With texture2 cleared, no green remains anywhere.
    EXPECT_EQ(FindColour(only, 0, 255, 0).count, 0);
    ExpectBox(FindColour(only, 255, 0, 0), 620, 250, 659, 269);
}

} // namespace
