// Set-up of the audio manager tests: the singleton on an engine that renders
// into memory (8 kHz mono, so one output frame is one fixture sample), and a
// scratch directory for WAV fixtures.
#pragma once

#include "Platform/Audio/WavWriter.h"

#include "LxAudioManager.h"
#include "LxSoundEffect.h"

#include <Testing/AudioHooks.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0); // never a real sound card
        lxtest::ResetAudioHooks();
        lxtest::SetAudioRenderToMemory(true, 8000, 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("halcyra-lxaudio-" + std::to_string(getpid()) + "-" + info->name());
        std::filesystem::create_directories(dir);
    }

    void TearDown() override
    {
        Manager().Release();
        lxtest::ResetAudioHooks();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static LxAudioManager& Manager() { return LxAudioManager::GetInstance(); }

    std::string Fixture(const std::string& name, const WavWriter::Bytes& bytes)
    {
        WavWriter::Write(dir / name, bytes);
        return (dir / name).string();
    }

    // A loaded effect owned by a shared pointer, as the game makes them.
    std::shared_ptr<LxSoundEffect> Effect(const std::string& name, const WavWriter::Bytes& bytes)
    {
        auto effect = std::make_shared<LxSoundEffect>();
        EXPECT_TRUE(effect->Load(Fixture(name, bytes)));
        return effect;
    }

    static std::vector<float> Render(size_t frames)
    {
        std::vector<float> out(frames, -99.0f);
        EXPECT_EQ(lxtest::RenderAudio(Manager().GetEngine(), out.data(), frames), frames);
        return out;
    }

    static constexpr float kStep = 1.0f / 32768.0f;
    std::filesystem::path dir;
};
