// LxAudioManager: engine life and the play list.
#include "SystemAudioSupport.h"

using namespace WavWriter;

namespace
{
TEST_F(AudioManagerTest, UpdateAndReleaseWithoutAnEngineDoNothing)
{
    // With no engine, the test expects these calls to do nothing, and a null entry is not added to
    // the play list.
    Manager().Release();
    Manager().Update();
    EXPECT_EQ(Manager().GetEngine(), nullptr);
    Manager().AddPlayList(nullptr);
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
}

TEST_F(AudioManagerTest, InitCreatesAnEngineAndReleaseTwiceIsHarmless)
{
    // A second Release after the first must leave the engine null, and Update must then do
    // nothing.
    ASSERT_TRUE(Manager().Init());
    EXPECT_NE(Manager().GetEngine(), nullptr);
    Manager().Release();
    EXPECT_EQ(Manager().GetEngine(), nullptr);
    Manager().Release();
    Manager().Update();
    EXPECT_EQ(Manager().GetEngine(), nullptr);
}

TEST_F(AudioManagerTest, InitOnTheRealOutputDevice)
{
    // With rendering to memory off, Init opens an output device. SetUp's SDL_AUDIODRIVER=dummy
    // keeps that device off any sound card.
    lxtest::SetAudioRenderToMemory(false);
    ASSERT_TRUE(Manager().Init());
    EXPECT_TRUE(Manager().GetEngine()->IsAudioDevicePresent());
}

TEST_F(AudioManagerTest, ForcedEngineFailureMakesInitFalseAndTurnsAudioOff)
{
    ASSERT_TRUE(Manager().Init());
    // The forced failure hits the second Init. It must return false and drop the engine the first
    // Init made, not keep it.
    lxtest::SetAudioEngineCreationFails(true);
    EXPECT_FALSE(Manager().Init());
    EXPECT_EQ(Manager().GetEngine(), nullptr);

    // With no engine, Load fails, so no instance can be made, and Update must still be callable.
    auto effect = std::make_shared<LxSoundEffect>();
    EXPECT_FALSE(effect->Load(Fixture("a.wav", Pcm16(1, 8000, Constant(10, 1, 100)))));
    EXPECT_EQ(effect->CreateInstance(), nullptr);
    Manager().Update();
}

TEST_F(AudioManagerTest, WithoutAnOutputDeviceInitSucceedsSilentAndTheListStaysEmpty)
{
    lxtest::SetAudioRenderToMemory(false);
    // The device fails to open, yet Init succeeds with an engine that reports no device.
    lxtest::SetAudioDeviceOpenFails(true);
    ASSERT_TRUE(Manager().Init());
    ASSERT_NE(Manager().GetEngine(), nullptr);
    EXPECT_FALSE(Manager().GetEngine()->IsAudioDevicePresent());

    auto effect = Effect("s.wav", Pcm16(1, 8000, Constant(100, 1, 100)));
    auto instance = effect->CreateInstance();
    ASSERT_NE(instance, nullptr);
    instance->SetVolume(0.5f);
    instance->Play(true);
    // The instance is listed but not playing, so the next Update removes it.
    EXPECT_EQ(instance->effectInstance->GetState(), DirectX::STOPPED);
    EXPECT_EQ(Manager().GetPlayListCount(), 1u);
    Manager().Update();
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
}

TEST_F(AudioManagerTest, UpdateDropsFinishedInstancesAndKeepsPlayingOnes)
{
    ASSERT_TRUE(Manager().Init());
    auto shortEffect = Effect("short.wav", Pcm16(1, 8000, Constant(10, 1, 100)));
    auto loopEffect = Effect("loop.wav", Pcm16(1, 8000, Constant(10, 1, 100)));
    std::weak_ptr<LxSoundEffect> shortWeak = shortEffect;
    std::weak_ptr<LxSoundInstance> once;
    {
        auto instance = shortEffect->CreateInstance();
        instance->Play(false);
        once = instance;
    }
    // The instance and, through it, the effect now live only as long as the list's entry.
    shortEffect.reset(); // only the play list holds the instance, and through it the effect
    auto looping = loopEffect->CreateInstance();
    looping->Play(true);
    EXPECT_EQ(Manager().GetPlayListCount(), 2u);

    Manager().Update(); // both still sound
    EXPECT_EQ(Manager().GetPlayListCount(), 2u);
    EXPECT_FALSE(once.expired());

    // The short sound is 10 frames long, so 20 rendered frames outlast it. Update then drops its
    // entry, and with it the last reference to the instance and the effect.
    Render(20);
    Manager().Update();
    EXPECT_EQ(Manager().GetPlayListCount(), 1u);
    EXPECT_TRUE(Manager().IsInPlayList(looping.get()));
    EXPECT_TRUE(once.expired());
    EXPECT_TRUE(shortWeak.expired());

    // Stopping the loop lets Update remove it. The test's pointer keeps the instance alive.
    looping->effectInstance->Stop(true);
    Manager().Update();
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
    EXPECT_NE(looping->effectInstance, nullptr); // its owner still holds it
}

TEST_F(AudioManagerTest, AnInstanceStartedTwiceHasOneEntry)
{
    ASSERT_TRUE(Manager().Init());
    auto effect = Effect("a.wav", Pcm16(1, 8000, Constant(10, 1, 100)));
    auto instance = effect->CreateInstance();
    instance->Play(false);
    instance->Play(true);
    // Adding a listed instance again leaves one entry. A use count of 2 means the test's pointer
    // plus that single entry.
    Manager().AddPlayList(instance);
    EXPECT_EQ(Manager().GetPlayListCount(), 1u);
    EXPECT_EQ(instance.use_count(), 2);
}

TEST_F(AudioManagerTest, SecondInitEmptiesThePlayListAndMakesANewEngine)
{
    ASSERT_TRUE(Manager().Init());
    std::weak_ptr<LxSoundInstance> held;
    {
        auto effect = Effect("a.wav", Pcm16(1, 8000, Constant(10, 1, 100)));
        auto instance = effect->CreateInstance();
        instance->Play(true);
        held = instance;
    }
    ASSERT_FALSE(held.expired());
    // The re-Init empties the list, which held the only reference, so the weak pointer expires.
    ASSERT_TRUE(Manager().Init());
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
    EXPECT_NE(Manager().GetEngine(), nullptr);
}

TEST_F(AudioManagerTest, ReleaseStopsWhatOnlyTheListHeldAndDetachesTheRest)
{
    ASSERT_TRUE(Manager().Init());
    auto effect = Effect("a.wav", Pcm16(1, 8000, Constant(10, 1, 100)));
    auto kept = effect->CreateInstance();
    kept->Play(true);
    // Release empties the list. Nothing frees kept, because the test holds it.
    Manager().Release();
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
    // Engine gone: the surviving instance is silent and harmless to use and destroy.
    EXPECT_EQ(kept->effectInstance->GetState(), DirectX::STOPPED);
    // Play with no engine still adds a list entry, which is why the count reads 1.
    kept->Play(false);
    kept->SetVolume(2.0f);
    EXPECT_EQ(Manager().GetPlayListCount(), 1u);
    Manager().Update(); // no engine: nothing happens, the entry stays
    // The instance is dropped before its effect, and the final Release clears the leftover entry.
    kept.reset();
    effect.reset();
    Manager().Release();
}
} // namespace
