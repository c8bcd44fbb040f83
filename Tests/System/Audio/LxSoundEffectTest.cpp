// LxSoundEffect and LxSoundInstance: loading, playing, volume and lifetimes.
#include "SystemAudioSupport.h"

using namespace WavWriter;

namespace
{
TEST_F(AudioManagerTest, LoadBeforeTheEngineExistsFails)
{
    const std::string path = Fixture("a.wav", Pcm16(1, 8000, Constant(10, 1, 100)));
    auto effect = std::make_shared<LxSoundEffect>();
    EXPECT_FALSE(effect->Load(path));
    EXPECT_EQ(effect->CreateInstance(), nullptr);
}

TEST_F(AudioManagerTest, MissingFileFailsAndGivesNoInstance)
{
    ASSERT_TRUE(Manager().Init());
    auto effect = std::make_shared<LxSoundEffect>();
    // Both a missing file and an empty path must fail, and the effect still gives no instance.
    EXPECT_FALSE(effect->Load((dir / "missing.WAV").string()));
    EXPECT_FALSE(effect->Load(""));
    EXPECT_EQ(effect->CreateInstance(), nullptr);
}

TEST_F(AudioManagerTest, FailedLoadKeepsThePreviousSound)
{
    ASSERT_TRUE(Manager().Init());
    // Each sample is 8192 × kStep, which is 8192/32768 = 0.25, so the first rendered frame shows
    // which sound is loaded.
    auto effect = Effect("good.wav", Pcm16(1, 8000, Constant(10, 1, 8192)));
    Bytes truncated = Pcm16(1, 8000, Constant(10, 1, 100));
    // Cutting the file to 30 bytes leaves it too short to parse.
    truncated.resize(30);
    EXPECT_FALSE(effect->Load(Fixture("bad.wav", truncated)));
    Bytes zeroChannels = Pcm16(1, 8000, Constant(10, 1, 100));
    // In a canonical WAV header, byte 22 is the low byte of the channel count, so this fixture
    // claims zero channels.
    zeroChannels[22] = 0;
    EXPECT_FALSE(effect->Load(Fixture("zero.wav", zeroChannels)));

    auto instance = effect->CreateInstance();
    ASSERT_NE(instance, nullptr);
    instance->Play(false);
    EXPECT_FLOAT_EQ(Render(1)[0], 0.25f);
}

TEST_F(AudioManagerTest, ShiftJisPathReachesTheFileSystem)
{
    ASSERT_TRUE(Manager().Init());
    WavWriter::Write(dir / "\xE9\x9F\xB3.WAV", Pcm16(1, 8000, Constant(10, 1, 100))); // 音.WAV in UTF-8
    auto effect = std::make_shared<LxSoundEffect>();
    // The path is passed in CP932 and must reach the UTF-8 name written above, or Load fails.
    EXPECT_TRUE(effect->Load(dir.string() + "/\x89\xB9.WAV")); // 音.WAV in CP932
}

TEST_F(AudioManagerTest, PlayRestartsAPlayingInstanceFromItsBeginning)
{
    ASSERT_TRUE(Manager().Init());
    auto effect = Effect("ramp.wav", Pcm16(1, 8000, Ramp(20, 1, 100, 100)));
    auto instance = effect->CreateInstance();
    instance->Play(false);
    // Six frames in, a plain continuation would sound 700 × kStep next. The expected 100 × kStep
    // shows the restart.
    Render(6);
    instance->Play(false);
    const std::vector<float> out = Render(3);
    EXPECT_FLOAT_EQ(out[0], 100 * kStep);
    EXPECT_FLOAT_EQ(out[2], 300 * kStep);
}

TEST_F(AudioManagerTest, OncePlayFollowedByLoopingPlayLeavesOneLoopingSound)
{
    ASSERT_TRUE(Manager().Init());
    auto effect = Effect("ramp.wav", Pcm16(1, 8000, Ramp(4, 1, 100, 100)));
    auto instance = effect->CreateInstance();
    instance->Play(false);
    // Play(true) turns the playing once-sound into the looping one instead of adding a second
    // sound.
    instance->Play(true);
    EXPECT_EQ(Manager().GetPlayListCount(), 1u);
    const std::vector<float> out = Render(10);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], float(100 + (i % 4) * 100) * kStep) << i;
    Manager().Update();
    EXPECT_TRUE(Manager().IsInPlayList(instance.get()));
}

TEST_F(AudioManagerTest, VolumeSetBeforeTheFirstPlayHoldsForEveryPlay)
{
    ASSERT_TRUE(Manager().Init());
    auto effect = Effect("c.wav", Pcm16(1, 8000, Constant(4, 1, 8192)));
    auto instance = effect->CreateInstance();
    // The volume is set once. Both plays must give 0.25 × 1.6 = 0.4.
    instance->SetVolume(1.6f);
    for (int play = 0; play < 2; ++play)
    {
        instance->Play(false);
        EXPECT_FLOAT_EQ(Render(1)[0], 0.4f) << play;
    }
}

TEST_F(AudioManagerTest, AnInstanceDroppedWhilePlayingSoundsToItsEnd)
{
    ASSERT_TRUE(Manager().Init());
    std::weak_ptr<LxSoundEffect> effectWeak;
    {
        auto effect = Effect("c.wav", Pcm16(1, 8000, Constant(8, 1, 8192)));
        effectWeak = effect;
        // The instance is dropped at once, so the play list alone keeps it, and the effect, alive.
        effect->CreateInstance()->Play(false);
    }
    ASSERT_FALSE(effectWeak.expired());
    const std::vector<float> out = Render(10);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[i], 0.25f) << i;
    // Render pre-fills the buffer with -99, so a 0 at frame 8 is silence written after the 8-frame
    // sound ended.
    EXPECT_EQ(out[8], 0.0f);
    Manager().Update();
    // After Update drops the finished entry, nothing holds the effect any more.
    EXPECT_TRUE(effectWeak.expired());
}

TEST_F(AudioManagerTest, AnEffectLivesWhileAnyOfItsInstancesDoes)
{
    ASSERT_TRUE(Manager().Init());
    auto effect = Effect("c.wav", Pcm16(1, 8000, Constant(8, 1, 8192)));
    std::weak_ptr<LxSoundEffect> effectWeak = effect;
    auto instance = effect->CreateInstance();
    effect.reset();
    // The instance alone keeps the effect alive.
    EXPECT_FALSE(effectWeak.expired());
    instance.reset();
    EXPECT_TRUE(effectWeak.expired());
}
} // namespace
