// The engine's life: a real (dummy-driver) device, silent mode, forced
// failures, device loss, and destruction before its sounds.
#include "AudioTestSupport.h"

#include <SDL.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace WavWriter;
using DirectX::PLAYING;
using DirectX::STOPPED;

namespace
{
// The fixture sets SDL_AUDIODRIVER to the dummy driver, so this engine opens a real SDL output
// device whose mixer thread advances playback on its own, without RenderAudio.
TEST_F(AudioKitTest, OpensTheOutputDeviceAndPlaysOnIt)
{
    DirectX::AudioEngine engine(DirectX::AudioEngine_Default, nullptr, nullptr, AudioCategory_GameEffects);
    EXPECT_TRUE(engine.IsAudioDevicePresent());
    EXPECT_TRUE(engine.Update());
    EXPECT_FALSE(engine.IsCriticalError());

    // 50 ms at 8 kHz: the device's mixer thread plays it out in real time.
    DirectX::SoundEffect effect(&engine, Fixture("beep.wav", Pcm16(1, 8000, Constant(400, 1, 3000))).c_str());
    // The fixture is 400 frames at 8000 Hz, so 50 ms. The 10-second deadline at 140 makes a
    // stalled mixer fail the STOPPED check instead of hanging the test.
    auto voice = effect.CreateInstance();
    voice->Play(false);
    EXPECT_EQ(voice->GetState(), PLAYING);
    const Uint64 deadline = SDL_GetTicks64() + 10000;
    while (voice->GetState() == PLAYING && SDL_GetTicks64() < deadline)
        SDL_Delay(5);
    EXPECT_EQ(voice->GetState(), STOPPED);

    // Nothing is mixed into memory for a device engine.
    float out[4];
    // The render-to-memory hook is off for this engine, so the test expects RenderAudio to mix
    // nothing and return 0 frames.
    EXPECT_EQ(lxtest::RenderAudio(&engine, out, 2), 0u);
}

// The value 2 is cast straight into the flags type. The test requires only that construction and
// Update succeed, not any effect of that bit.
TEST_F(AudioKitTest, AnyEngineFlagsAreAccepted)
{
    DirectX::AudioEngine engine(static_cast<DirectX::AUDIO_ENGINE_FLAGS>(2));
    EXPECT_TRUE(engine.Update());
}

// With the device open forced to fail and no ThrowOnNoAudioHW flag, the engine still constructs.
// It reports no device, and Update returns false.
TEST_F(AudioKitTest, NoOutputDeviceGivesASilentEngineThatAcceptsEveryCall)
{
    lxtest::SetAudioDeviceOpenFails(true);
    DirectX::AudioEngine engine;
    EXPECT_FALSE(engine.IsAudioDevicePresent());
    EXPECT_FALSE(engine.Update());

    DirectX::SoundEffect effect(&engine, Fixture("s.wav", Pcm16(1, 22050, Constant(100, 1, 3000))).c_str());
    // The duration is counted in the file's frames, so 100 mono samples give 100, even though
    // nothing can sound.
    EXPECT_EQ(effect.GetSampleDuration(), 100u);
    auto voice = effect.CreateInstance();
    // A volume above 1 and a looping Play are both accepted, yet the state stays STOPPED because
    // there is no device to play on.
    voice->SetVolume(1.5f);
    voice->Play(true);
    EXPECT_EQ(voice->GetState(), STOPPED);
    // Both Stop overloads are called on a voice that never started, to show that neither throws.
    voice->Stop(false);
    voice->Stop();
    EXPECT_FALSE(engine.Update());

    // A silent engine still refuses a malformed file.
    EXPECT_THROW(DirectX::SoundEffect(&engine, Fixture("bad.wav", Bytes{'R', 'I', 'F', 'F'}).c_str()),
                 std::exception);
}

// This is the same failing device open, but the flag turns the silent fallback into a constructor
// exception.
TEST_F(AudioKitTest, NoDeviceWithThrowOnNoAudioHWIsAnError)
{
    lxtest::SetAudioDeviceOpenFails(true);
    EXPECT_THROW(DirectX::AudioEngine engine(DirectX::AudioEngine_ThrowOnNoAudioHW), std::exception);
}

TEST_F(AudioKitTest, ForcedCreationFailureThrows)
{
    lxtest::SetAudioEngineCreationFails(true);
    try
    {
        DirectX::AudioEngine engine;
        FAIL() << "created";
    }
    catch (const std::exception& e)
    {
        // Only a non-empty message is required; its text is not checked.
        EXPECT_NE(std::string(e.what()), "");
    }
    lxtest::SetAudioEngineCreationFails(false);
    DirectX::AudioEngine engine;
    EXPECT_TRUE(engine.Update());
}

TEST_F(AudioKitTest, NullEngineOrFileNameThrows)
{
    // The engine is null, so the file name here is never created and need not exist.
    EXPECT_THROW(DirectX::SoundEffect(nullptr, L"x.wav"), std::exception);
    auto engine = RenderEngine(8000, 1);
    // A valid render engine makes the null file name the only fault.
    EXPECT_THROW(DirectX::SoundEffect(engine.get(), nullptr), std::exception);
}

TEST_F(AudioKitTest, LostDeviceSilencesEveryVoiceAndUpdateReportsIt)
{
    auto engine = RenderEngine(8000, 1);
    DirectX::SoundEffect effect(engine.get(), Fixture("l.wav", Pcm16(1, 8000, Constant(50, 1, 3000))).c_str());
    auto voice = effect.CreateInstance();
    voice->Play(true);
    // While the render engine is healthy and a voice loops, Update returns true.
    EXPECT_TRUE(engine->Update());

    // After the simulated loss, Update returns false, IsCriticalError is true, and every voice
    // reads STOPPED.
    lxtest::SimulateAudioDeviceLoss(engine.get());
    EXPECT_FALSE(engine->Update());
    EXPECT_TRUE(engine->IsCriticalError());
    EXPECT_EQ(voice->GetState(), STOPPED);
    // Play after the loss is ignored, so the voice stays STOPPED.
    voice->Play(false);
    EXPECT_EQ(voice->GetState(), STOPPED);
    // Render prefills the buffer with -99 and checks that 8 frames come back. All zeros therefore
    // means a lost engine writes silence rather than leaving the buffer untouched.
    const std::vector<float> out = Render(engine.get(), 8, 1);
    EXPECT_EQ(out, std::vector<float>(8, 0.0f));
    // The loss is sticky: a second Update still reports failure.
    EXPECT_FALSE(engine->Update());
}

TEST_F(AudioKitTest, EngineDestroyedFirstDetachesItsSoundsAndVoices)
{
    auto engine = RenderEngine(8000, 1);
    auto effect = std::make_unique<DirectX::SoundEffect>(
        engine.get(), Fixture("d.wav", Pcm16(1, 8000, Constant(50, 1, 3000))).c_str());
    auto playing = effect->CreateInstance();
    auto idle = effect->CreateInstance();
    playing->Play(true);
    // Four frames are mixed first, so the looping voice is mid-sound when the engine goes.
    Render(engine.get(), 4, 1);

    engine.reset();
    EXPECT_EQ(playing->GetState(), STOPPED);
    playing->Play(true);
    playing->SetVolume(0.3f);
    playing->Stop(false);
    EXPECT_EQ(playing->GetState(), STOPPED);
    // An effect whose engine is gone still hands out instances, but they never leave STOPPED.
    auto late = effect->CreateInstance();
    late->Play(false);
    EXPECT_EQ(late->GetState(), STOPPED);

    // Any order of destruction is safe, the effect before its instances included.
    effect.reset();
    // The effect is reset before the instances it created, so no instance relies on its effect
    // staying alive.
    idle.reset();
    playing.reset();
    late.reset();
}

TEST_F(AudioKitTest, DeviceEngineDestroyedWhileVoicesPlay)
{
    auto engine = std::make_unique<DirectX::AudioEngine>();
    ASSERT_TRUE(engine->IsAudioDevicePresent());
    // The sound is 4410 stereo frames at 44100 Hz, or 100 ms. That outlasts the 30 ms delay, so
    // all eight voices are still playing when the engine is destroyed.
    DirectX::SoundEffect effect(engine.get(), Fixture("m.wav", Pcm16(2, 44100, Constant(4410, 2, 2000))).c_str());
    std::vector<std::unique_ptr<DirectX::SoundEffectInstance>> voices;
    for (int i = 0; i < 8; ++i)
    {
        voices.push_back(effect.CreateInstance());
        voices.back()->Play(true);
    }
    // The delay gives the device's mixer thread time to start mixing the eight voices before the
    // reset.
    SDL_Delay(30);
    engine.reset();
    for (auto& v : voices)
        EXPECT_EQ(v->GetState(), STOPPED);
}

// Each pass constructs and destroys a device engine, so the dummy device must reopen three times
// in a row.
TEST_F(AudioKitTest, EnginesCanBeCreatedAgainAfterDestruction)
{
    for (int i = 0; i < 3; ++i)
    {
        DirectX::AudioEngine engine;
        EXPECT_TRUE(engine.IsAudioDevicePresent());
    }
}

TEST_F(AudioKitTest, ThePlayLogRecordsEachStartWithItsFileOnly)
{
    const std::string log = (dir / "plays.log").string();
    // The log path is set before the engine and the effect exist; Play is what writes to it.
    lxtest::SetAudioPlayLog(log.c_str());
    auto engine = RenderEngine(8000, 1);
    const std::wstring beep = Fixture("beep.wav", Pcm16(1, 8000, Constant(400, 1, 3000)));
    DirectX::SoundEffect effect(engine.get(), beep.c_str());
    auto voice = effect.CreateInstance();
    voice->Play(false);
    voice->Play(false); // already playing: not a new start
    // After Stop, the next Play counts as a new start. One fresh start, one ignored repeat and one
    // restart therefore make the two lines expected at 297.
    voice->Stop();
    voice->Play(false);

    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    const std::string name = (dir / "beep.wav").string();
    for (const std::string& line : lines)
    {
        // Each line is a time and the file path, split at the first space.
        const size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        // The time must exceed 1e9 seconds, so a count of seconds since process start would fail.
        EXPECT_GT(std::stod(line.substr(0, space)), 1.0e9) << "wall-clock seconds: " << line;
        // The rest of the line must equal the path in its narrow form, with nothing after it.
        EXPECT_EQ(line.substr(space + 1), name);
    }

    // Without a log nothing is written.
    lxtest::SetAudioPlayLog(nullptr);
    // The old log is deleted first, so the exists check at 312 catches any write made after
    // logging was switched off.
    std::filesystem::remove(log);
    voice->Stop();
    voice->Play(false);
    EXPECT_FALSE(std::filesystem::exists(log));
}
} // namespace
