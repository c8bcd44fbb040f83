// WAV reader fuzz target: any bytes either fail with an AudioError or give a
// sound that the mixer can play, looped and once, without reading out of bounds.
#include <Audio/LxAudioCore.h>
#include <Audio/LxWaveReader.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        const LxAudio::WaveFile wave = LxAudio::ParseWave(data, size);
        auto sound = std::make_shared<const LxAudio::Sound>(LxAudio::DecodeWave(wave, 44100));

        for (int channels : {2, 1})
        {
            LxAudio::EngineCore core;
            core.sampleRate = 44100;
            core.channels = channels;
            LxAudio::Voice voice;
            voice.sound = sound;
            voice.volume = 1.6f;
            core.voices.push_back(&voice);
            std::vector<float> out(512 * size_t(channels));
            for (bool loop : {true, false})
            {
                voice.position = 0;
                voice.looping = loop;
                voice.playing = sound->frames > 0;
                for (int i = 0; i < 4; ++i)
                    core.Mix(out.data(), 512);
            }
        }
    }
    catch (const LxAudio::AudioError&)
    {
    }
    return 0;
}
