// Every sound through the game's loader, then its format, level, length and
// (for the music) its loop point.
#include "DataFiles.h"
#include "DataTestSupport.h"

#include "LxSoundEffect.h"
#include "Sound/GameSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace datatest {
namespace {

constexpr float FullScale = 32768.0f;

const Wave& WaveOf(const SoundFile& file)
{
    static std::map<std::string, Wave> waves;
    auto found = waves.find(file.path);
    if (found != waves.end())
        return found->second;
    Wave wave;
    std::string why;
    EXPECT_TRUE(ReadWave(file.path, wave, why)) << file.path << ": " << why;
    return waves.emplace(file.path, std::move(wave)).first->second;
}

float Peak(const Wave& wave)
{
    int peak = 0;
    for (int16_t s : wave.samples)
        peak = std::max(peak, std::abs(int(s)));
    return float(peak) / FullScale;
}

float Rms(const Wave& wave, size_t firstFrame, size_t frames)
{
    const size_t c = size_t(wave.channels);
    double sum = 0;
    size_t n = 0;
    for (size_t f = firstFrame; f < std::min(firstFrame + frames, wave.Frames()); ++f)
        for (size_t k = 0; k < c; ++k, ++n)
            sum += double(wave.samples[f * c + k]) * wave.samples[f * c + k];
    return n ? float(std::sqrt(sum / double(n)) / FullScale) : 0.0f;
}

TEST(SoundData, EverySoundLoadsThroughTheGameAs16BitPcmAt44100)
{
    ASSERT_TRUE(ReadyAudio());
    for (const SoundFile& file : kSounds) {
        SCOPED_TRACE(file.path);
        auto effect = std::make_shared<LxSoundEffect>();
        EXPECT_TRUE(effect->Load(file.path));
        EXPECT_TRUE(effect->CreateInstance());
        // As the sound board builds it.
        GameSound sound(file.id);
        EXPECT_TRUE(sound.GetSoundInstance());

        const Wave& wave = WaveOf(file);
        EXPECT_EQ(wave.format, 1) << "PCM";
        EXPECT_EQ(wave.bitsPerSample, 16);
        EXPECT_EQ(wave.sampleRate, 44100);
        EXPECT_TRUE(wave.channels == 1 || wave.channels == 2) << wave.channels;
        EXPECT_GT(wave.Frames(), 0u);
    }
}

// Volumes up to 1.6 are applied on top and the mixer saturates at full scale.
TEST(SoundData, SoundsLeaveHeadroomForTheGamesVolumes)
{
    for (const SoundFile& file : kSounds) {
        SCOPED_TRACE(file.path);
        const Wave& wave = WaveOf(file);
        const float peak = Peak(wave);
        EXPECT_GE(peak, 0.05f) << "barely audible";
        EXPECT_LE(peak, 1.0f / 1.6f) << "would clip at the loudest volume the game uses";
        EXPECT_LE(peak * g_GameSoundTable[file.id].volume, 0.8f) << "would crowd the mix at its own volume";
    }
}

TEST(SoundData, SoundsLastAsLongAsTheWayTheyArePlayedAllows)
{
    for (const SoundFile& file : kSounds) {
        SCOPED_TRACE(file.path);
        const double seconds = WaveOf(file).Seconds();
        EXPECT_TRUE(file.seconds.Holds(float(seconds))) << seconds << " s";
    }
}

// A one-shot that starts or stops away from silence clicks, and is cut and
// restarted often here (Damage, PlayerBeam, Start).
TEST(SoundData, OneShotsBeginAndEndInSilence)
{
    for (const SoundFile& file : kSounds) {
        if (file.loop)
            continue;
        SCOPED_TRACE(file.path);
        const Wave& wave = WaveOf(file);
        ASSERT_FALSE(wave.samples.empty());
        const size_t c = size_t(wave.channels);
        for (size_t k = 0; k < c; ++k) {
            EXPECT_LE(std::abs(int(wave.samples[k])), 330) << "first sample";
            EXPECT_LE(std::abs(int(wave.samples[wave.samples.size() - c + k])), 330) << "last sample";
        }
    }
}

// Looping music: the step from the loop's last frame back to its first is no
// larger than the steps the music takes around it, and neither end fades out.
TEST(SoundData, MusicLoopsJoinWithoutAClickOrAGap)
{
    for (const SoundFile& file : kSounds) {
        if (!file.loop)
            continue;
        SCOPED_TRACE(file.path);
        const Wave& wave = WaveOf(file);
        ASSERT_GT(wave.Frames(), 44100u);
        size_t first = 0, last = wave.Frames() - 1;
        if (wave.hasLoop) {
            first = wave.loopStart;
            last = std::min<size_t>(wave.loopEnd, wave.Frames() - 1);
            EXPECT_LT(first, last);
        }
        const size_t c = size_t(wave.channels);
        const size_t around = 441;  // 10 ms either side of the seam
        for (size_t k = 0; k < c; ++k) {
            auto at = [&](size_t f) { return int(wave.samples[f * c + k]); };
            int largestStep = 0;
            for (size_t f = last - around; f < last; ++f)
                largestStep = std::max(largestStep, std::abs(at(f + 1) - at(f)));
            for (size_t f = first; f < first + around; ++f)
                largestStep = std::max(largestStep, std::abs(at(f + 1) - at(f)));
            const int seam = std::abs(at(first) - at(last));
            EXPECT_LE(seam, std::max(int(largestStep * 1.5f), 330)) << "channel " << k;
        }
        const float whole = Rms(wave, first, last - first + 1);
        EXPECT_GE(Rms(wave, first, 22050), 0.25f * whole) << "fades in at the loop start";
        EXPECT_GE(Rms(wave, last + 1 - 22050, 22050), 0.25f * whole) << "fades out before the loop end";
    }
}

} // namespace
} // namespace datatest
