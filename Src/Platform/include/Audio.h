// The audio kit the game uses (AudioEngine, SoundEffect, SoundEffectInstance),
// implemented on SDL2 audio with our own mixer (Src/Platform/Audio).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#ifndef LX_WAVEFORMATEX_DEFINED
#define LX_WAVEFORMATEX_DEFINED
#pragma pack(push, 1)
typedef struct tWAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX, *LPWAVEFORMATEX;
#pragma pack(pop)
#endif

#ifndef WAVE_FORMAT_PCM
#define WAVE_FORMAT_PCM 0x0001
#endif
#ifndef WAVE_FORMAT_ADPCM
#define WAVE_FORMAT_ADPCM 0x0002
#endif
#ifndef WAVE_FORMAT_IEEE_FLOAT
#define WAVE_FORMAT_IEEE_FLOAT 0x0003
#endif
#ifndef WAVE_FORMAT_EXTENSIBLE
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE
#endif

#ifndef LX_AUDIO_STREAM_CATEGORY_DEFINED
#define LX_AUDIO_STREAM_CATEGORY_DEFINED
enum AUDIO_STREAM_CATEGORY
{
    AudioCategory_Other = 0,
    AudioCategory_ForegroundOnlyMedia = 1,
    AudioCategory_Communications = 3,
    AudioCategory_Alerts = 4,
    AudioCategory_SoundEffects = 5,
    AudioCategory_GameEffects = 6,
    AudioCategory_GameMedia = 7,
    AudioCategory_GameChat = 8,
    AudioCategory_Speech = 9,
    AudioCategory_Movie = 10,
    AudioCategory_Media = 11,
};
#endif

namespace LxAudio
{
struct EngineCore;
struct EngineAccess;
struct Sound;
struct Voice;
}

namespace DirectX
{
// Engine options. Any combination is accepted; none of them changes what is
// heard here (no reverb or limiter stage exists in our mixer), except that
// AudioEngine_ThrowOnNoAudioHW turns a missing output device into an error.
enum AUDIO_ENGINE_FLAGS : uint32_t
{
    AudioEngine_Default = 0x0,
    AudioEngine_EnvironmentalReverb = 0x1,
    AudioEngine_ReverbUseFilters = 0x2,
    AudioEngine_UseMasteringLimiter = 0x4,
    AudioEngine_Debug = 0x10000,
    AudioEngine_ThrowOnNoAudioHW = 0x20000,
    AudioEngine_DisableVoiceReuse = 0x40000,
};

inline AUDIO_ENGINE_FLAGS operator|(AUDIO_ENGINE_FLAGS a, AUDIO_ENGINE_FLAGS b)
{
    return static_cast<AUDIO_ENGINE_FLAGS>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// Instance options; accepted and ignored (no 3D positioning or reverb here).
enum SOUND_EFFECT_INSTANCE_FLAGS : uint32_t
{
    SoundEffectInstance_Default = 0x0,
    SoundEffectInstance_Use3D = 0x1,
    SoundEffectInstance_ReverbUseFilters = 0x2,
    SoundEffectInstance_NoSetPitch = 0x4,
    SoundEffectInstance_UseRedirectLFE = 0x10000,
};

inline SOUND_EFFECT_INSTANCE_FLAGS operator|(SOUND_EFFECT_INSTANCE_FLAGS a, SOUND_EFFECT_INSTANCE_FLAGS b)
{
    return static_cast<SOUND_EFFECT_INSTANCE_FLAGS>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

enum SoundState
{
    STOPPED = 0,
    PLAYING,
    PAUSED,
};

class SoundEffect;
class SoundEffectInstance;

// Opens the default output device in its own rate and mixes every playing
// voice into it. Without an output device the engine runs silent: every call
// is accepted and nothing plays. Construction throws std::exception-derived
// errors for any other failure.
class AudioEngine
{
public:
    explicit AudioEngine(AUDIO_ENGINE_FLAGS flags = AudioEngine_Default,
                         const WAVEFORMATEX* wfx = nullptr,
                         const wchar_t* deviceId = nullptr,
                         AUDIO_STREAM_CATEGORY category = AudioCategory_GameEffects);
    ~AudioEngine();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Per-frame housekeeping. False when the engine is silent or its device has
    // been lost (its voices are then stopped); true otherwise.
    bool Update();

    bool IsAudioDevicePresent() const noexcept;
    bool IsCriticalError() const noexcept;

private:
    friend class SoundEffect;
    friend struct LxAudio::EngineAccess;
    std::shared_ptr<LxAudio::EngineCore> core;
};

// One sound read whole from a RIFF/WAVE file: PCM 8/16/24/32-bit, IEEE float
// 32-bit or MS-ADPCM, also as WAVE_FORMAT_EXTENSIBLE; mono or stereo; an
// optional 'smpl' loop region. Anything else, a missing file or a malformed one
// throws an std::exception-derived error naming the problem.
class SoundEffect
{
public:
    SoundEffect(AudioEngine* engine, const wchar_t* waveFileName);
    ~SoundEffect();

    SoundEffect(const SoundEffect&) = delete;
    SoundEffect& operator=(const SoundEffect&) = delete;

    // A new voice of this sound, stopped, at volume 1. Instances keep the
    // sample data alive on their own.
    std::unique_ptr<SoundEffectInstance> CreateInstance(
        SOUND_EFFECT_INSTANCE_FLAGS flags = SoundEffectInstance_Default);

    // The file's format as read (an extensible file reports its extensible tag).
    const WAVEFORMATEX* GetFormat() const noexcept;
    // Length in sample frames at the file's own rate.
    size_t GetSampleDuration() const noexcept;
    size_t GetSampleDurationMS() const noexcept;

private:
    std::shared_ptr<LxAudio::EngineCore> core;
    std::shared_ptr<const LxAudio::Sound> sound;
    WAVEFORMATEX format{};
    size_t sampleFrames = 0;
};

// One playable voice. None of its operations throws.
class SoundEffectInstance
{
public:
    ~SoundEffectInstance();

    SoundEffectInstance(const SoundEffectInstance&) = delete;
    SoundEffectInstance& operator=(const SoundEffectInstance&) = delete;

    // Starts from the beginning; does nothing while already playing. With loop
    // set it repeats the file's loop region (or the whole sound) until stopped.
    void Play(bool loop = false) noexcept;
    // immediate: silence at once. Otherwise leave the loop and play to the end.
    void Stop(bool immediate = true) noexcept;
    // Linear gain; values above 1 amplify and the output saturates.
    void SetVolume(float volume) noexcept;
    SoundState GetState() noexcept;
    bool IsLooped() const noexcept;

private:
    friend class SoundEffect;
    SoundEffectInstance(std::shared_ptr<LxAudio::EngineCore> core,
                        std::shared_ptr<const LxAudio::Sound> sound);

    std::shared_ptr<LxAudio::EngineCore> core;
    std::unique_ptr<LxAudio::Voice> voice;
};
} // namespace DirectX
