// The mixer, heard through the render-to-memory hook.
#include "AudioTestSupport.h"

#include <cmath>

using namespace WavWriter;
using DirectX::PLAYING;
using DirectX::STOPPED;

namespace
{
// One 16-bit step as a float: sample s decodes to s * kStep. For example, 16384 gives 0.5 and 8192
// gives 0.25.
constexpr float kStep = 1.0f / 32768.0f;

// Tests in this fixture share one mono render engine and draw output through Next. Each Next call
// continues mixing where the previous one stopped.
class MixerTest : public AudioKitTest
{
protected:
    // An 8 kHz mono engine, so one output frame is one sample of the fixture.
    void SetUp() override
    {
        AudioKitTest::SetUp();
        // The base SetUp runs first because it resets the hooks and makes the scratch directory.
        // RenderEngine then switches the memory hook on before it constructs the engine.
        engine = RenderEngine(8000, 1);
    }

    std::unique_ptr<DirectX::SoundEffect> Load(const std::string& name, const Bytes& bytes)
    {
        return std::make_unique<DirectX::SoundEffect>(engine.get(), Fixture(name, bytes).c_str());
    }

    // The 1 is the channel count, so Next is right only for the mono engine. Tests that swap in a
    // stereo engine call Render directly.
    std::vector<float> Next(size_t frames) { return Render(engine.get(), frames, 1); }

    std::unique_ptr<DirectX::AudioEngine> engine;
};

// There are 100 frames of 8192 (0.25), and volume 0.5 makes each frame 0.125. The first 60 frames
// leave 40 still to play, so the voice is still PLAYING.
TEST_F(MixerTest, OneShotPlaysOnceAtItsVolumeThenReadsStopped)
{
    auto effect = Load("shot.wav", Pcm16(1, 8000, Constant(100, 1, 8192)));
    auto voice = effect->CreateInstance();
    EXPECT_EQ(voice->GetState(), STOPPED);
    voice->SetVolume(0.5f);
    voice->Play(false);
    EXPECT_EQ(voice->GetState(), PLAYING);

    std::vector<float> out = Next(60);
    EXPECT_EQ(voice->GetState(), PLAYING);
    for (float s : out)
        ASSERT_FLOAT_EQ(s, 0.125f);
    // Of 100 frames, 60 have played, so 40 remain. Indices 40-59 must be silent, and the voice has
    // ended within this call.
    out = Next(60);
    for (size_t i = 0; i < 40; ++i)
        ASSERT_FLOAT_EQ(out[i], 0.125f) << i;
    for (size_t i = 40; i < 60; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(voice->GetState(), STOPPED);
    // Once stopped, the voice adds nothing to later buffers.
    for (float s : Next(50))
        ASSERT_EQ(s, 0.0f);
}

TEST_F(MixerTest, ASoundEndingExactlyAtTheBufferEndReadsStopped)
{
    // The 32-frame sound is rendered in exactly 32 frames. The state must already read STOPPED
    // even though no frame past the end was asked for.
    auto effect = Load("exact.wav", Pcm16(1, 8000, Constant(32, 1, 1000)));
    auto voice = effect->CreateInstance();
    voice->Play(false);
    Next(32);
    EXPECT_EQ(voice->GetState(), STOPPED);
}

TEST_F(MixerTest, LoopingSoundWrapsWithoutAGap)
{
    // The ramp runs 100, 200, ... 1000 over 10 frames, so output frame i is 100 + (i % 10) * 100.
    auto effect = Load("loop.wav", Pcm16(1, 8000, Ramp(10, 1, 100, 100)));
    auto voice = effect->CreateInstance();
    voice->Play(true);
    EXPECT_TRUE(voice->IsLooped());
    // Odd buffer sizes put the wrap anywhere inside a buffer.
    std::vector<float> out;
    // The calls cover 50 frames: 0-6, 7-19, 20-22 and 23-49. The wraps at 10, 20, 30 and 40
    // therefore fall mid-buffer, at a buffer start, and twice in one buffer.
    for (size_t n : {7u, 13u, 3u, 27u})
    {
        const std::vector<float> part = Next(n);
        out.insert(out.end(), part.begin(), part.end());
    }
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], float(100 + (i % 10) * 100) * kStep) << i;
    EXPECT_EQ(voice->GetState(), PLAYING);
}

TEST_F(MixerTest, LoopRegionOfTheSamplerChunkRepeatsAndStopOutOfLoopPlaysTheTail)
{
    // Frames 0-9 hold 1..10; the loop covers frames 4-7 (values 5..8).
    auto effect = Load("region.wav", Pcm16Loop(1, 8000, Ramp(10, 1, 1000, 1000), 4, 7));
    auto voice = effect->CreateInstance();
    // A looping Play repeats the smpl loop region, not the whole sound.
    voice->Play(true);
    const std::vector<float> out = Next(14);
    // Frames 0-7 (values 1-8) play once. Then the region 4-7 (values 5-8) repeats, and 14 frames
    // end two into its third pass, at 5 and 6.
    const int expected[14] = {1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5, 6};
    for (size_t i = 0; i < 14; ++i)
        ASSERT_FLOAT_EQ(out[i], float(expected[i] * 1000) * kStep) << i;

    voice->Stop(false); // leave the loop: this pass ends, then the rest plays out
    // The voice stays PLAYING because the rest of the loop pass and the tail still have to play
    // out.
    EXPECT_EQ(voice->GetState(), PLAYING);
    const std::vector<float> tail = Next(6);
    // Playback left off after value 6. The pass finishes with 7 and 8, then 9 and 10 after the
    // loop end play, and then the voice falls silent.
    const int expectedTail[6] = {7, 8, 9, 10, 0, 0};
    for (size_t i = 0; i < 6; ++i)
        ASSERT_FLOAT_EQ(tail[i], float(expectedTail[i] * 1000) * kStep) << i;
    EXPECT_EQ(voice->GetState(), STOPPED);
}

TEST_F(MixerTest, OnceOnlyPlayIgnoresTheLoopRegion)
{
    auto effect = Load("region.wav", Pcm16Loop(1, 8000, Ramp(10, 1, 1000, 1000), 4, 7));
    auto voice = effect->CreateInstance();
    // A once-only Play runs straight through all 10 frames. Index 10 is silent because the sound
    // has ended.
    voice->Play(false);
    const std::vector<float> out = Next(12);
    for (size_t i = 0; i < 10; ++i)
        ASSERT_FLOAT_EQ(out[i], float((i + 1) * 1000) * kStep) << i;
    EXPECT_EQ(out[10], 0.0f);
}

TEST_F(MixerTest, PlayOnAPlayingInstanceDoesNothing)
{
    auto effect = Load("ramp.wav", Pcm16(1, 8000, Ramp(20, 1, 100, 100)));
    auto voice = effect->CreateInstance();
    voice->Play(false);
    Next(5);
    // After 5 frames (100-500) the voice carries on at 600. Its 15 remaining frames of the 20 are
    // followed by silence at index 15.
    voice->Play(true); // neither restarts nor turns the once-play into a loop
    EXPECT_FALSE(voice->IsLooped());
    const std::vector<float> out = Next(20);
    for (size_t i = 0; i < 15; ++i)
        ASSERT_FLOAT_EQ(out[i], float(600 + i * 100) * kStep) << i;
    EXPECT_EQ(out[15], 0.0f);
}

TEST_F(MixerTest, StopThenPlayStartsFromTheBeginning)
{
    auto effect = Load("ramp.wav", Pcm16(1, 8000, Ramp(20, 1, 100, 100)));
    auto voice = effect->CreateInstance();
    voice->Play(false);
    Next(5);
    // Stop with the default argument ends the voice at once and rewinds it. The replay therefore
    // starts from the first sample, 100.
    voice->Stop();
    EXPECT_EQ(voice->GetState(), STOPPED);
    EXPECT_EQ(Next(3), std::vector<float>(3, 0.0f));
    voice->Play(false);
    EXPECT_FLOAT_EQ(Next(1)[0], 100 * kStep);
}

TEST_F(MixerTest, VolumeAboveOneSaturatesInsteadOfWrapping)
{
    // 29491 * kStep is about 0.9. At volume 1.6 that is about 1.44, which must clamp to exactly
    // +1.0 or -1.0, hence EXPECT_EQ rather than a near match.
    Bytes file = Pcm16(1, 8000, {29491, -29491, 29491, -29491}); // about +-0.9
    auto effect = Load("loud.wav", file);
    auto voice = effect->CreateInstance();
    voice->SetVolume(1.6f);
    voice->Play(false);
    const std::vector<float> out = Next(4);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_EQ(out[3], -1.0f);
}

TEST_F(MixerTest, VoicesSumAndTheSumSaturates)
{
    auto a = Load("a.wav", Pcm16(1, 8000, Constant(8, 1, 8192)));   // 0.25
    auto b = Load("b.wav", Pcm16(1, 8000, Constant(4, 1, 24576)));  // 0.75
    auto va = a->CreateInstance();
    auto vb = b->CreateInstance();
    auto vb2 = b->CreateInstance();
    va->Play(false);
    vb->Play(false);
    vb2->SetVolume(0.5f);
    vb2->Play(false);
    // a (0.25) + b (0.75) + vb2 at half volume (0.375) = 1.375, clamped to 1.0 for frames 0-3.
    // Once both b voices end after 4 frames, only a's 0.25 is left.
    const std::vector<float> out = Next(8);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], 1.0f) << i; // 0.25 + 0.75 + 0.375
    for (size_t i = 4; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[i], 0.25f) << i;
}

TEST_F(MixerTest, VolumeChangeAppliesToASoundingVoiceAndToLaterPlays)
{
    auto effect = Load("c.wav", Pcm16(1, 8000, Constant(8, 1, 16384)));
    auto voice = effect->CreateInstance();
    voice->Play(false);
    // 16384 gives 0.5 at full volume. The new volume 0.25 takes effect on the very next frame,
    // giving 0.125.
    EXPECT_FLOAT_EQ(Next(2)[1], 0.5f);
    voice->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(Next(2)[0], 0.125f);
    voice->Stop();
    // The volume set before Stop still holds for the replay.
    voice->Play(false);
    EXPECT_FLOAT_EQ(Next(1)[0], 0.125f);
    // The level stays at 0.125, so a NaN volume leaves the previous 0.25 in effect.
    voice->SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(Next(1)[0], 0.125f);
}

TEST_F(MixerTest, MonoSoundFillsBothChannelsOfAStereoEngine)
{
    // Assigning a new engine replaces the mono one from SetUp. The channel count comes from the
    // hook, set to 2 before construction.
    engine = RenderEngine(8000, 2);
    auto effect = Load("mono.wav", Pcm16(1, 8000, Constant(4, 1, 16384)));
    auto voice = effect->CreateInstance();
    voice->Play(false);
    const std::vector<float> out = Render(engine.get(), 4, 2);
    for (float s : out)
        EXPECT_FLOAT_EQ(s, 0.5f);
}

TEST_F(MixerTest, StereoSoundIsAveragedIntoAMonoEngine)
{
    // Frame 0 is (16384, 0), giving (0.5 + 0) / 2 = 0.25. Frame 1 is (16384, -16384), which
    // averages to 0.
    auto effect = Load("stereo.wav", Pcm16(2, 8000, {16384, 0, 16384, -16384}));
    auto voice = effect->CreateInstance();
    voice->Play(false);
    const std::vector<float> out = Next(2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
}

struct RateCase
{
    uint32_t fileRate;
    int engineRate;
};

class ResampleTest : public AudioKitTest, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(ResampleTest, ResamplingKeepsTheDuration)
{
    const RateCase c = GetParam();
    auto engine = RenderEngine(c.engineRate, 2);
    // fileFrames is a tenth of a second in file frames, for example 2205 at 22050 Hz.
    const size_t fileFrames = c.fileRate / 10; // 0.1 s
    DirectX::SoundEffect effect(engine.get(),
                                Fixture("tone.wav", Pcm16(2, c.fileRate, Constant(fileFrames, 2, 16384))).c_str());
    // The duration is reported in the file's frames and milliseconds, not in engine frames.
    EXPECT_EQ(effect.GetSampleDuration(), fileFrames);
    EXPECT_EQ(effect.GetSampleDurationMS(), 100u);
    auto voice = effect.CreateInstance();
    voice->Play(false);
    // This is the engine-frame length of 0.1 s, for example 4800 at 48000 Hz. Rendering twice that
    // leaves room to see the sound end.
    const size_t expected = size_t(c.engineRate) / 10;
    const std::vector<float> out = Render(engine.get(), expected * 2, 2);
    size_t sounding = 0;
    // The loop counts left-channel frames above 0.25, half the 0.5 level. The count must lie
    // within 1% of expected, for example 4800 ± 48.
    for (size_t i = 0; i < expected * 2; ++i)
        if (out[i * 2] > 0.25f)
            ++sounding;
    EXPECT_NEAR(double(sounding), double(expected), double(expected) * 0.01);
    // In the middle the level is the file's.
    EXPECT_NEAR(out[expected], 0.5f, 0.01f);
    EXPECT_EQ(voice->GetState(), STOPPED);
}

// The cases cover upsampling, downsampling, and an equal rate where no resampling is needed.
INSTANTIATE_TEST_SUITE_P(Rates, ResampleTest,
                         ::testing::Values(RateCase{22050, 48000}, RateCase{48000, 22050}, RateCase{44100, 48000},
                                           RateCase{16000, 44100}, RateCase{8000, 8000}));

TEST_F(MixerTest, LoopPointsFollowTheResampling)
{
    // 4 kHz file, 8 kHz engine: frames double, and so does the loop region.
    engine = RenderEngine(8000, 1);
    // Outside frames 200-299 every sample is zero. Any output above 0.4 must therefore come from
    // the plateau or its loop.
    std::vector<int16_t> samples(400, 0);
    for (size_t i = 200; i < 300; ++i)
        samples[i] = 16384; // the loop region holds a plateau
    auto effect = Load("slow.wav", Pcm16Loop(1, 4000, samples, 200, 299));
    auto voice = effect->CreateInstance();
    voice->Play(true);
    // At twice the rate, the 400 file frames span 800 output frames, and the loop region spans
    // about 400-599. The check counts over frames 400-1199.
    const std::vector<float> out = Next(1200);
    // From the first entry into the plateau on, the loop keeps it up (but for the
    // filter's edges at each wrap).
    size_t high = 0;
    for (size_t i = 400; i < 1200; ++i)
        if (out[i] > 0.4f)
            ++high;
    // Frames 400-1199 are 800 frames, so 760 leaves 40 frames for the filter's ramps around each
    // wrap.
    EXPECT_GT(high, 760u);
}
} // namespace
