// GameSound and SoundBoard over the real audio manager, heard through the
// render-to-memory hook. Each test runs in a scratch directory holding its own
// "Data/Sound/" files: sound id n is a ramp starting at 400 * (n + 1) and
// rising by 10 per frame, so every sample tells which sound it came from.
#include "Platform/Audio/WavWriter.h"

#include "LxAudioManager.h"
#include "LxSoundEffect.h"
#include "Sound/GameSound.h"
#include "Sound/SoundBoard.h"

#include <Testing/AudioHooks.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// One 16-bit PCM step as a float, so a ramp value v reads back as v / 32768.
constexpr float kStep = 1.0f / 32768.0f;
// Looping sounds get twice the length, so a wrap to sample 0 at frame 40 is distinguishable from
// an effect ending at frame 20.
constexpr size_t kMusicFrames = 40;
constexpr size_t kEffectFrames = 20;

// The ids these tests expect to loop.
bool IsMusic(int id) { return id == 1 || id == 19 || id == 22; }

size_t FramesOf(int id) { return IsMusic(id) ? kMusicFrames : kEffectFrames; }

// Sample k of sound id, before its volume.
float SampleOf(int id, size_t k) { return float(400 * (id + 1) + 10 * int(k)) * kStep; }

// Each test gets real audio files in its own directory and renders the mix into memory instead of
// to a device.
class SoundBoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An overwrite flag of 0 keeps any driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0); // never a real sound card
        lxtest::ResetAudioHooks();
        // Renders at the files' 8000 rate on one channel, so rendered frame k is source frame k
        // and exact comparisons hold.
        lxtest::SetAudioRenderToMemory(true, 8000, 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep concurrent runs and tests from sharing files.
        dir = std::filesystem::temp_directory_path() /
              ("halcyra-board-" + std::to_string(getpid()) + "-" + info->name());
        std::filesystem::create_directories(dir / "Data" / "Sound");
        // Writes one file at each table entry's relative path; id 2, for example, starts at 1200
        // and rises by 10 per frame.
        for (int id = 0; id < SoundId_Count; ++id)
            WavWriter::Write(dir / g_GameSoundTable[id].path,
                             WavWriter::Pcm16(1, 8000, WavWriter::Ramp(FramesOf(id), 1, 10, 400 * (id + 1))));
        previous = std::filesystem::current_path();
        // The table paths are relative, so the working directory must be the scratch directory
        // before any sound loads.
        std::filesystem::current_path(dir);
    }

    void TearDown() override
    {
        // The board is deleted before the manager is released, and the working directory is
        // restored before the directory is removed; the error code keeps a failed removal from
        // throwing.
        SoundBoard::DeleteInstance();
        LxAudioManager::GetInstance().Release();
        lxtest::ResetAudioHooks();
        std::filesystem::current_path(previous);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static LxAudioManager& Manager() { return LxAudioManager::GetInstance(); }

    static std::vector<float> Render(size_t frames)
    {
        // Frames the renderer never writes stay at -99, which no test sample can equal.
        std::vector<float> out(frames, -99.0f);
        EXPECT_EQ(lxtest::RenderAudio(Manager().GetEngine(), out.data(), frames), frames);
        return out;
    }

    static DirectX::SoundState StateOf(int id)
    {
        const auto& instance = SoundBoard::GetInstance()->GetSound(id)->GetSoundInstance();
        // A sound without an instance (missing file or no engine) reads as stopped.
        return instance ? instance->effectInstance->GetState() : DirectX::STOPPED;
    }

    std::filesystem::path dir;
    std::filesystem::path previous;
};

TEST_F(SoundBoardTest, EveryIdPlaysItsOwnFileAtItsVolumeOnceOrLooping)
{
    ASSERT_TRUE(Manager().Init());
    for (int id = 0; id < SoundId_Count; ++id)
    {
        SCOPED_TRACE(id);
        // A fresh board for each id, so only that id is heard.
        SoundBoard::DeleteInstance();
        SoundBoard::GetInstance()->Play(id);
        const float volume = g_GameSoundTable[id].volume;
        // Fifty frames cover the music wrap at frame 40 and ten frames past an effect's end.
        const std::vector<float> out = Render(kMusicFrames + 10);
        for (size_t k = 0; k < FramesOf(id); ++k)
            ASSERT_NEAR(out[k], SampleOf(id, k) * volume, 1e-6f) << k;
        if (IsMusic(id))
        {
            // Frame 40 equals frame 0 because the sound looped.
            EXPECT_NEAR(out[kMusicFrames], SampleOf(id, 0) * volume, 1e-6f); // wrapped to its start
            EXPECT_EQ(StateOf(id), DirectX::PLAYING);
        }
        else
        {
            // Frame 20 is zero: the effect ended without repeating.
            EXPECT_EQ(out[FramesOf(id)], 0.0f);
            EXPECT_EQ(StateOf(id), DirectX::STOPPED);
        }
    }
}

TEST_F(SoundBoardTest, VolumesAboveOneReachTheKitUnclamped)
{
    ASSERT_TRUE(Manager().Init());
    // These ids have volumes above 1; id 7, for example, is 1.6, so sample 0 must read 3200 * 1.6
    // / 32768 with no clamp to 1.
    for (int id : {6, 7, 9, 17})
    {
        SCOPED_TRACE(id);
        EXPECT_GT(SoundBoard::GetInstance()->GetSound(id)->GetVolume(), 1.0f);
        SoundBoard::GetInstance()->Play(id);
        EXPECT_NEAR(Render(1)[0], SampleOf(id, 0) * g_GameSoundTable[id].volume, 1e-6f);
        // Stopped so the next id's single frame is heard alone.
        SoundBoard::GetInstance()->Stop(id);
    }
}

TEST_F(SoundBoardTest, PlayingASoundAgainRestartsItInsteadOfLayering)
{
    ASSERT_TRUE(Manager().Init());
    SoundBoard::GetInstance()->Play(8);
    Render(5);
    SoundBoard::GetInstance()->Play(8);
    const std::vector<float> out = Render(2);
    // Sample 0 again at volume 0.5, not frame 5 plus frame 0 summed.
    EXPECT_NEAR(out[0], SampleOf(8, 0) * 0.5f, 1e-6f);
    EXPECT_NEAR(out[1], SampleOf(8, 1) * 0.5f, 1e-6f);
}

TEST_F(SoundBoardTest, MusicPlayedAgainRestartsStillLooping)
{
    ASSERT_TRUE(Manager().Init());
    SoundBoard::GetInstance()->Play(22);
    Render(15);
    SoundBoard::GetInstance()->Play(22);
    const std::vector<float> out = Render(kMusicFrames + 1);
    EXPECT_NEAR(out[0], SampleOf(22, 0) * 0.5f, 1e-6f);
    EXPECT_NEAR(out[kMusicFrames], SampleOf(22, 0) * 0.5f, 1e-6f);
    Manager().Update();
    // Replaying leaves one play-list entry, not two.
    EXPECT_EQ(Manager().GetPlayListCount(), 1u);
}

TEST_F(SoundBoardTest, DifferentIdsInOneFrameBothSound)
{
    ASSERT_TRUE(Manager().Init());
    SoundBoard::GetInstance()->Play(1);
    SoundBoard::GetInstance()->Play(17);
    // Two ids in the same frame mix by plain addition of each scaled sample.
    EXPECT_NEAR(Render(1)[0], SampleOf(1, 0) * 0.4f + SampleOf(17, 0) * 1.5f, 1e-6f);
}

TEST_F(SoundBoardTest, StopSilencesAtOnceAndIsHarmlessOnASilentSound)
{
    ASSERT_TRUE(Manager().Init());
    SoundBoard* board = SoundBoard::GetInstance();
    // Stopping a sound that never played must not fail.
    board->Stop(7); // never played
    board->Play(7);
    Render(3);
    board->Stop(7);
    EXPECT_EQ(StateOf(7), DirectX::STOPPED);
    EXPECT_EQ(Render(3), std::vector<float>(3, 0.0f));
    board->Stop(7); // every frame after the end changes nothing
    board->Play(7);
    EXPECT_NEAR(Render(1)[0], SampleOf(7, 0) * 1.6f, 1e-6f);

    // The other ids stop the same way.
    board->Play(1);
    board->Stop(1);
    board->Stop(7);
    EXPECT_EQ(Render(2), std::vector<float>(2, 0.0f));
    Manager().Update();
    // After Update, stopped sounds leave the play list.
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
}

TEST_F(SoundBoardTest, IdsOutsideTheTableDoNothing)
{
    ASSERT_TRUE(Manager().Init());
    SoundBoard* board = SoundBoard::GetInstance();
    // Below zero, at SoundId_Count and far beyond: no sound exists and nothing plays.
    for (int id : {-1, 23, 1000})
    {
        board->Play(id);
        board->Stop(id);
        EXPECT_EQ(board->GetSound(id), nullptr);
    }
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
    EXPECT_EQ(Render(2), std::vector<float>(2, 0.0f));

    // A GameSound built for an out-of-range id has no instance and a volume of 0.5, and its Play
    // and Stop do nothing.
    GameSound stray(23);
    EXPECT_EQ(stray.GetSoundInstance(), nullptr);
    EXPECT_FLOAT_EQ(stray.GetVolume(), 0.5f);
    stray.Play();
    stray.Stop();
}

TEST_F(SoundBoardTest, AMissingFileLeavesOnlyThatIdSilent)
{
    // Removes only id 21's file; id 20 next to it must still play.
    std::filesystem::remove("Data/Sound/Rank.WAV");
    ASSERT_TRUE(Manager().Init());
    SoundBoard* board = SoundBoard::GetInstance();
    EXPECT_EQ(board->GetSound(21)->GetSoundInstance(), nullptr);
    board->Play(21);
    board->Stop(21);
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
    board->Play(20);
    EXPECT_NEAR(Render(1)[0], SampleOf(20, 0) * 0.5f, 1e-6f);
}

TEST_F(SoundBoardTest, DeletionSilencesEverySoundAndTheNextUseRebuildsTheBoard)
{
    ASSERT_TRUE(Manager().Init());
    SoundBoard::GetInstance()->Play(22);
    SoundBoard::GetInstance()->Play(0);
    Render(3);
    std::weak_ptr<LxSoundInstance> music = SoundBoard::GetInstance()->GetSound(22)->GetSoundInstance();

    SoundBoard::DeleteInstance();
    // Deleting twice must be harmless.
    SoundBoard::DeleteInstance();
    EXPECT_EQ(Render(3), std::vector<float>(3, 0.0f));
    // The weak pointer shows the play list, not the board, keeps the instance alive until Update.
    EXPECT_FALSE(music.expired()); // the play list holds it until the next update
    Manager().Update();
    EXPECT_TRUE(music.expired());
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);

    // The next scene's music builds a new board, every other sound idle.
    SoundBoard::GetInstance()->Play(1);
    // The rebuilt board starts with only the requested id playing.
    for (int id = 0; id < SoundId_Count; ++id)
        EXPECT_EQ(StateOf(id), id == 1 ? DirectX::PLAYING : DirectX::STOPPED) << id;
    EXPECT_NEAR(Render(1)[0], SampleOf(1, 0) * 0.4f, 1e-6f);
}

TEST_F(SoundBoardTest, WithoutAnOutputDeviceEverySoundLoadsAndNothingIsHeard)
{
    // Device open fails: files still load, but playing never leaves the stopped state.
    lxtest::SetAudioRenderToMemory(false);
    lxtest::SetAudioDeviceOpenFails(true);
    ASSERT_TRUE(Manager().Init());
    SoundBoard* board = SoundBoard::GetInstance();
    for (int id = 0; id < SoundId_Count; ++id)
    {
        ASSERT_NE(board->GetSound(id)->GetSoundInstance(), nullptr) << id;
        board->Play(id);
        EXPECT_EQ(StateOf(id), DirectX::STOPPED);
    }
    Manager().Update();
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
}

TEST_F(SoundBoardTest, WithoutAnEngineEverySoundIsSilent)
{
    lxtest::SetAudioEngineCreationFails(true);
    // Engine creation fails: Init reports false and no sound gets an instance.
    ASSERT_FALSE(Manager().Init());
    SoundBoard* board = SoundBoard::GetInstance();
    for (int id = 0; id < SoundId_Count; ++id)
    {
        EXPECT_EQ(board->GetSound(id)->GetSoundInstance(), nullptr) << id;
        board->Play(id);
        board->Stop(id);
    }
    EXPECT_EQ(Manager().GetPlayListCount(), 0u);
}

TEST_F(SoundBoardTest, EngineReleasedBeforeTheSoundBoardIsSafe)
{
    // As at shutdown: the manager is released while the board and its sounds live on.
    ASSERT_TRUE(Manager().Init());
    SoundBoard::GetInstance()->Play(1);
    SoundBoard::GetInstance()->Play(7);
    SoundBoard::GetInstance()->Play(0);
    Render(4);
    // Release with sounds still playing; the board outlives the engine, as at shutdown.
    Manager().Release();

    SoundBoard* board = SoundBoard::GetInstance();
    EXPECT_EQ(StateOf(1), DirectX::STOPPED);
    board->Play(1);
    board->Stop(7);
    Manager().Update();
    SoundBoard::DeleteInstance();
    SoundBoard::GetInstance()->Play(22); // rebuilt without an engine: silent
    EXPECT_EQ(SoundBoard::GetInstance()->GetSound(22)->GetSoundInstance(), nullptr);
    SoundBoard::DeleteInstance();
    Manager().Release();
}

TEST_F(SoundBoardTest, EngineOnTheRealDeviceReleasedWhileMusicPlays)
{
    // Goes through the device path, which the dummy driver set in SetUp serves.
    lxtest::SetAudioRenderToMemory(false);
    ASSERT_TRUE(Manager().Init());
    SoundBoard::GetInstance()->Play(22);
    SoundBoard::GetInstance()->Play(2);
    Manager().Update();
    Manager().Release();
    SoundBoard::GetInstance()->Play(2);
    SoundBoard::GetInstance()->Stop(7);
}
} // namespace
