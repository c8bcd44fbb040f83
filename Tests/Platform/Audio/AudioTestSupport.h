// Shared set-up of the audio kit tests: a scratch directory for fixtures and
// engines that render into memory.
#pragma once

#include "WavWriter.h"

#include <Audio.h>
#include <Testing/AudioHooks.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class AudioKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0); // never a real sound card
        lxtest::ResetAudioHooks();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised names hold slashes
        dir = std::filesystem::temp_directory_path() / ("halcyra-audio-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::create_directories(dir);
    }

    void TearDown() override
    {
        lxtest::ResetAudioHooks();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::unique_ptr<DirectX::AudioEngine> RenderEngine(int rate, int channels)
    {
        lxtest::SetAudioRenderToMemory(true, rate, channels);
        return std::make_unique<DirectX::AudioEngine>();
    }

    // Writes the fixture and returns its path as the kit takes it.
    std::wstring Fixture(const std::string& name, const WavWriter::Bytes& bytes)
    {
        const std::filesystem::path path = dir / name;
        WavWriter::Write(path, bytes);
        return path.wstring();
    }

    static std::vector<float> Render(DirectX::AudioEngine* engine, size_t frames, int channels)
    {
        std::vector<float> out(frames * size_t(channels), -99.0f);
        EXPECT_EQ(lxtest::RenderAudio(engine, out.data(), frames), frames);
        return out;
    }

    std::filesystem::path dir;
};
