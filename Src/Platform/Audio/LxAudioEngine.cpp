/*
 * Implements the audio engine, sound effect and sound effect instance classes on SDL. The engine
 * opens a float output device whose callback mixes every registered voice under the core's lock.
 * An effect decodes a WAV file into shared sample data, and each instance owns one voice that it
 * registers with the core when created and removes when destroyed. Playback state is only flags
 * and a 32.32 position on the voice, so Play, Stop and volume changes take effect at the next mix.
 * Test hooks are read from the environment once and can be changed by the test functions.
 */
#include "LxAudioCore.h"
#include "LxAudioHookState.h"
#include "LxWaveReader.h"

#include <Testing/AudioHooks.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace LxAudio
{
namespace
{
constexpr int kDefaultRate = 48000;
constexpr int kOutputChannels = 2;
constexpr float kMaxVolume = 16777216.0f;

void SDLCALL MixCallback(void* userdata, Uint8* stream, int length)
{
    EngineCore* core = static_cast<EngineCore*>(userdata);
    // The callback takes the same lock as every public call, so no voice is added, removed or
    // changed in the middle of a mix.
    std::lock_guard<std::mutex> guard(core->lock);
    // length is in bytes; dividing by four bytes per float sample and by the channel count gives
    // frames, so 4096 bytes of stereo is 512 frames.
    core->Mix(reinterpret_cast<float*>(stream), size_t(length) / (sizeof(float) * size_t(core->channels)));
}

// Buffer of roughly 20 ms, a power of two as SDL prefers.
Uint16 BufferFrames(int rate)
{
    // Doubles from 256 until the buffer covers at least a fiftieth of a second, with a cap of
    // 4096. At 48000 Hz, 256*50 and 512*50 are below the rate and 1024*50=51200 is not, so the
    // result is 1024 frames.
    Uint16 frames = 256;
    while (frames < 4096 && frames * 50 < rate)
        frames = Uint16(frames * 2);
    return frames;
}

void OpenDevice(EngineCore& core, const WAVEFORMATEX* wfx, const wchar_t* deviceId)
{
    std::string name;
    if (deviceId && *deviceId)
        name = WideToUtf8(deviceId);

    // The hook returns before SDL is started, so sdlAudioStarted stays false and no subsystem
    // shutdown is needed.
    if (Hooks().failDeviceOpen)
        return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return; // no audio back end at all: no device
    core.sdlAudioStarted = true;

    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    int allowed = 0;
    want.channels = kOutputChannels;
    // A given format fixes the rate, clamped to 8000-192000, and allows SDL no changes; only a
    // mono or stereo channel count is taken from it.
    if (wfx && wfx->nSamplesPerSec > 0)
    {
        want.freq = std::clamp(int(wfx->nSamplesPerSec), 8000, 192000);
        if (wfx->nChannels == 1 || wfx->nChannels == 2)
            want.channels = Uint8(wfx->nChannels);
    }
    else
    {
        // The device's own rate, so that our mix is not resampled once more.
        SDL_AudioSpec preferred{};
        char* preferredName = nullptr;
        want.freq = kDefaultRate;
        // The default device's rate is asked for only when no device was named.
        if (name.empty() && SDL_GetDefaultAudioInfo(&preferredName, &preferred, 0) == 0 && preferred.freq > 0)
            want.freq = preferred.freq;
        SDL_free(preferredName);
        allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE;
    }
    // Float output matches what Mix writes; the format may not change, so SDL converts when the
    // device differs.
    want.format = AUDIO_F32SYS;
    want.samples = BufferFrames(want.freq);
    want.callback = MixCallback;
    want.userdata = &core;

    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, allowed);
    if (device == 0)
        return;
    // The device opens paused: no callback reads these before it is unpaused.
    core.sampleRate = have.freq;
    core.channels = have.channels;
    core.device = device;
    SDL_PauseAudioDevice(device, 0);
}
} // namespace

namespace
{
// Adds one interpolated source frame to an output frame. Mono goes to every
// channel; stereo goes left/right (alternating over further channels), or is
// averaged into a mono output.
inline void AddFrame(float* dst, size_t outChannels, const int16_t* a, const int16_t* b, int srcChannels, float t,
                     float gain)
{
    if (srcChannels == 1)
    {
        const float va = a[0];
        // b is null when there is no next frame to blend toward; the frame then fades linearly
        // toward silence over the fraction t.
        const float v = (b ? va + (float(b[0]) - va) * t : va * (1.0f - t)) * gain;
        for (size_t c = 0; c < outChannels; ++c)
            dst[c] += v;
        return;
    }
    const float la = a[0], ra = a[1];
    const float l = (b ? la + (float(b[0]) - la) * t : la * (1.0f - t)) * gain;
    const float r = (b ? ra + (float(b[1]) - ra) * t : ra * (1.0f - t)) * gain;
    if (outChannels == 1)
    {
        dst[0] += (l + r) * 0.5f;
        return;
    }
    // (c & 1) picks left for even channels and right for odd ones, so a 4-channel output gets L,
    // R, L, R.
    for (size_t c = 0; c < outChannels; ++c)
        dst[c] += (c & 1) ? r : l;
}
} // namespace

void EngineCore::Mix(float* out, size_t frames) noexcept
{
    const size_t ch = size_t(channels);
    // The buffer is zeroed first, so an engine that cannot play outputs silence rather than stale
    // memory.
    std::fill(out, out + frames * ch, 0.0f);
    if (!CanPlay())
        return;
    constexpr float kFraction = 1.0f / 4294967296.0f;
    for (Voice* voice : voices)
    {
        if (!voice->playing)
            continue;
        const Sound& sound = *voice->sound;
        const int16_t* samples = sound.samples;
        const size_t srcCh = size_t(sound.channels);
        // Scales 16-bit samples into -1..1: a full-scale 32767 at volume 1 gives just under 1.0.
        const float gain = voice->volume * (1.0f / 32768.0f);
        uint64_t position = voice->position;
        for (size_t i = 0; i < frames; ++i)
        {
            // Linear interpolation between this source frame and the next one
            // heard, which after the loop's last frame is its first.
            const bool inLoop = voice->looping && sound.hasLoop;
            const uint32_t end = inLoop ? sound.loopEnd : sound.frames;
            uint64_t index = position >> 32;
            // At the end, a one-shot voice stops, and a looping one wraps its position back into
            // [begin, end) and keeps the fraction. With a loop of 100..200, position 205.5 becomes
            // 100 + (105.5 % 100) = 105.5. Looping without a loop region wraps over the whole
            // sound from 0.
            if (index >= end)
            {
                if (!voice->looping)
                {
                    voice->playing = false;
                    break;
                }
                const uint64_t begin = uint64_t(inLoop ? sound.loopBegin : 0) << 32;
                position = begin + (position - begin) % ((uint64_t(end) << 32) - begin);
                index = position >> 32;
            }
            const int16_t* a = samples + index * srcCh;
            const int16_t* b = nullptr;
            // Inside the region the next frame follows; at the region's last frame a looping voice
            // blends toward the loop start. Otherwise b stays null.
            if (index + 1 < end)
                b = a + srcCh;
            else if (voice->looping)
                b = samples + size_t(inLoop ? sound.loopBegin : 0) * srcCh;
            else if (index + 1 < sound.frames)
                b = a + srcCh;
            // The low 32 bits of position are the fraction of the way from a to b.
            AddFrame(out + i * ch, ch, a, b, sound.channels, float(uint32_t(position)) * kFraction, gain);
            // step is in source frames per output frame, so a 24000 Hz sound on a 48000 Hz device
            // steps 0.5 and each source frame spans two output frames.
            position += sound.step;
        }
        // A one-shot voice that reached its end exactly at the buffer's end is stopped here rather
        // than one callback later.
        if (voice->playing && !voice->looping && (position >> 32) >= sound.frames)
            voice->playing = false;
        // A stopped voice is left at position 0.
        voice->position = voice->playing ? position : 0;
    }
    // Each summed sample is clamped to -1..1; NaN fails every comparison, so it reaches the last
    // test and becomes silence.
    for (size_t i = 0; i < frames * ch; ++i)
    {
        float& s = out[i];
        if (s > 1.0f)
            s = 1.0f;
        else if (s < -1.0f)
            s = -1.0f;
        else if (s != s)
            s = 0.0f;
    }
}

namespace
{
bool EnvFlag(const char* name)
{
    const char* v = std::getenv(name);
    // Set and not exactly "0": an empty value and "0" mean off, and anything else means on.
    return v && *v && std::strcmp(v, "0") != 0;
}

HookState FromEnvironment()
{
    HookState state;
    state.failEngineCreation = EnvFlag("HALCYRA_TEST_FAIL_AUDIO");
    state.failDeviceOpen = EnvFlag("HALCYRA_TEST_NO_AUDIO_DEVICE");
    if (const char* log = std::getenv("HALCYRA_AUDIO_LOG"))
        state.playLog = log;
    return state;
}
} // namespace

HookState& Hooks()
{
    // Read once, on first use; after that only the test setters change it.
    static HookState state = FromEnvironment();
    return state;
}

void LogStart(const std::string& name) noexcept
{
    // An empty path turns logging off.
    const std::string& path = Hooks().playLog;
    if (path.empty())
        return;
    // Opened per line: starts are rare, and the record survives a crash.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Each line holds wall-clock seconds with milliseconds, then the sound's file name.
    std::fprintf(f, "%lld.%03ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000000, name.c_str());
    std::fclose(f);
}
} // namespace LxAudio

namespace DirectX
{
using LxAudio::AudioError;
using LxAudio::EngineCore;

AudioEngine::AudioEngine(AUDIO_ENGINE_FLAGS flags, const WAVEFORMATEX* wfx, const wchar_t* deviceId,
                         AUDIO_STREAM_CATEGORY)
{
    const LxAudio::HookState& hooks = LxAudio::Hooks();
    // Checked first, so a failing creation leaves no core and no SDL state behind.
    if (hooks.failEngineCreation)
        throw AudioError("AudioEngine: the audio engine could not be created");

    core = std::make_shared<EngineCore>();
    // A render-to-memory engine opens no device; RenderAudio drives Mix instead, with rate and
    // channels clamped to 1000-200000 and 1-8.
    if (hooks.renderToMemory)
    {
        core->renderOnly = true;
        core->sampleRate = std::clamp(hooks.renderSampleRate, 1000, 200000);
        core->channels = std::clamp(hooks.renderChannels, 1, 8);
        return;
    }

    LxAudio::OpenDevice(*core, wfx, deviceId);
    // Without a device the engine stays usable but silent; only the throw flag turns this into an
    // error, after the SDL subsystem start is undone.
    if (core->device == 0)
    {
        core->silent = true;
        if (flags & AudioEngine_ThrowOnNoAudioHW)
        {
            if (core->sdlAudioStarted)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            throw AudioError("AudioEngine: no audio output device");
        }
    }
}

AudioEngine::~AudioEngine()
{
    // Closing waits for the mixer to finish; then nothing runs on the audio thread.
    if (core->device)
        SDL_CloseAudioDevice(core->device);
    {
        std::lock_guard<std::mutex> guard(core->lock);
        core->device = 0;
        core->attached = false;
        // Registered voices are marked stopped and dropped from the list. Instances share the
        // core, so they can outlive the engine; attached then keeps new instances unregistered,
        // and CanPlay keeps them from playing.
        for (LxAudio::Voice* voice : core->voices)
            voice->playing = false;
        core->voices.clear();
    }
    if (core->sdlAudioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioEngine::Update()
{
    bool deviceGone = false;
    // SDL_AUDIO_STOPPED on an open device marks it as lost.
    if (core->device)
        deviceGone = SDL_GetAudioDeviceStatus(core->device) == SDL_AUDIO_STOPPED;
    std::lock_guard<std::mutex> guard(core->lock);
    if (core->silent)
        return false;
    // Once set, critical is not cleared here; every voice is stopped, and CanPlay then keeps Play
    // from starting new ones.
    if (!core->critical && (deviceGone || core->deviceLostSignal))
    {
        core->critical = true;
        for (LxAudio::Voice* voice : core->voices)
            voice->playing = false;
    }
    return !core->critical;
}

bool AudioEngine::IsAudioDevicePresent() const noexcept
{
    std::lock_guard<std::mutex> guard(core->lock);
    return !core->silent;
}

bool AudioEngine::IsCriticalError() const noexcept
{
    std::lock_guard<std::mutex> guard(core->lock);
    return core->critical;
}

// ---- SoundEffect ----

SoundEffect::SoundEffect(AudioEngine* engine, const wchar_t* waveFileName)
{
    if (!engine)
        throw AudioError("SoundEffect: no audio engine");
    if (!waveFileName || !*waveFileName)
        throw AudioError("SoundEffect: no file name");
    core = engine->core;
    const std::string path = LxAudio::WideToUtf8(waveFileName);

    // rate stays 0 when the engine cannot play; the file is still fully parsed and decoded.
    int rate = 0;
    {
        std::lock_guard<std::mutex> guard(core->lock);
        if (core->CanPlay())
            rate = core->sampleRate;
    }
    try
    {
        // bytes is also passed to DecodeWave, so the samples may be taken from the file buffer
        // itself (see Sound::file).
        LxAudio::FileBytes bytes = LxAudio::ReadWholeFile(path);
        const LxAudio::WaveFile wave = LxAudio::ParseWave(bytes.data.get(), bytes.size);
        // A silent engine only checks that the samples decode.
        auto decoded = std::make_shared<LxAudio::Sound>(LxAudio::DecodeWave(wave, rate, &bytes));
        decoded->name = path;
        sound = std::move(decoded);
        format = wave.format;
        sampleFrames = wave.frames;
    }
    catch (const AudioError& e)
    {
        // Each failure is thrown again with the file path in front of the reason.
        throw AudioError("SoundEffect: \"" + path + "\": " + e.what());
    }
}

SoundEffect::~SoundEffect() = default;

std::unique_ptr<SoundEffectInstance> SoundEffect::CreateInstance(SOUND_EFFECT_INSTANCE_FLAGS)
{
    // Every instance shares the decoded sound, so many instances of one effect use one copy of the
    // samples.
    return std::unique_ptr<SoundEffectInstance>(new SoundEffectInstance(core, sound));
}

const WAVEFORMATEX* SoundEffect::GetFormat() const noexcept { return &format; }

size_t SoundEffect::GetSampleDuration() const noexcept { return sampleFrames; }

size_t SoundEffect::GetSampleDurationMS() const noexcept
{
    if (format.nSamplesPerSec == 0)
        return 0;
    // The 64-bit product cannot overflow here: 10,000,000 frames at 44100 Hz gives 226757 ms.
    return size_t(uint64_t(sampleFrames) * 1000 / format.nSamplesPerSec);
}

// ---- SoundEffectInstance ----

SoundEffectInstance::SoundEffectInstance(std::shared_ptr<EngineCore> engineCore,
                                         std::shared_ptr<const LxAudio::Sound> sound)
    : core(std::move(engineCore)), voice(std::make_unique<LxAudio::Voice>())
{
    voice->sound = std::move(sound);
    std::lock_guard<std::mutex> guard(core->lock);
    // An instance made after the engine is destroyed is not registered, so no mix reads it.
    if (core->attached)
        core->voices.push_back(voice.get());
}

SoundEffectInstance::~SoundEffectInstance()
{
    std::lock_guard<std::mutex> guard(core->lock);
    auto& voices = core->voices;
    // Removal happens under the lock, so a mix in progress finishes before the voice's memory goes
    // away.
    voices.erase(std::remove(voices.begin(), voices.end(), voice.get()), voices.end());
}

void SoundEffectInstance::Play(bool loop) noexcept
{
    {
        std::lock_guard<std::mutex> guard(core->lock);
        // Play on a voice that is already playing returns without restarting it; a missing or
        // empty sound and an engine that cannot play are ignored too.
        if (!core->CanPlay() || voice->playing || !voice->sound || voice->sound->frames == 0)
            return;
        voice->position = 0;
        voice->looping = loop;
        voice->playing = true;
    }
    // Logged outside the lock, because logging opens a file.
    LxAudio::LogStart(voice->sound->name);
}

void SoundEffectInstance::Stop(bool immediate) noexcept
{
    std::lock_guard<std::mutex> guard(core->lock);
    // A stop that is not immediate only clears looping, so the sound plays to its end and Mix
    // stops it there.
    voice->looping = false;
    if (immediate)
    {
        voice->playing = false;
        voice->position = 0;
    }
}

void SoundEffectInstance::SetVolume(float volume) noexcept
{
    // NaN and infinities are ignored and the old volume stays; finite values, negatives included,
    // are clamped to plus or minus 16777216.
    if (!std::isfinite(volume))
        return;
    std::lock_guard<std::mutex> guard(core->lock);
    voice->volume = std::clamp(volume, -LxAudio::kMaxVolume, LxAudio::kMaxVolume);
}

SoundState SoundEffectInstance::GetState() noexcept
{
    std::lock_guard<std::mutex> guard(core->lock);
    return voice->playing ? PLAYING : STOPPED;
}

bool SoundEffectInstance::IsLooped() const noexcept
{
    std::lock_guard<std::mutex> guard(core->lock);
    return voice->looping;
}
} // namespace DirectX

// ---- test hooks ----

namespace lxtest
{
void SetAudioEngineCreationFails(bool fails) { LxAudio::Hooks().failEngineCreation = fails; }

void SetAudioDeviceOpenFails(bool fails) { LxAudio::Hooks().failDeviceOpen = fails; }

void SetAudioPlayLog(const char* path) { LxAudio::Hooks().playLog = path ? path : ""; }

void SetAudioRenderToMemory(bool enabled, int sampleRate, int channels)
{
    LxAudio::HookState& hooks = LxAudio::Hooks();
    hooks.renderToMemory = enabled;
    hooks.renderSampleRate = sampleRate;
    hooks.renderChannels = channels;
}

size_t RenderAudio(DirectX::AudioEngine* engine, float* out, size_t frames)
{
    LxAudio::EngineCore* core = LxAudio::EngineAccess::Core(engine);
    if (!core || !out)
        return 0;
    std::lock_guard<std::mutex> guard(core->lock);
    // Only a render-only engine is mixed here, so an engine with a device is never also mixed by a
    // test.
    if (!core->renderOnly)
        return 0;
    core->Mix(out, frames);
    return frames;
}

size_t AudioVoiceCount(DirectX::AudioEngine* engine)
{
    LxAudio::EngineCore* core = LxAudio::EngineAccess::Core(engine);
    if (!core)
        return 0;
    std::lock_guard<std::mutex> guard(core->lock);
    return core->voices.size();
}

void SimulateAudioDeviceLoss(DirectX::AudioEngine* engine)
{
    LxAudio::EngineCore* core = LxAudio::EngineAccess::Core(engine);
    if (!core)
        return;
    std::lock_guard<std::mutex> guard(core->lock);
    // Only raises the signal; the next Update turns it into a critical error.
    core->deviceLostSignal = true;
}

// Puts every hook back to its default, including those first read from the environment.
void ResetAudioHooks() { LxAudio::Hooks() = LxAudio::HookState{}; }
} // namespace lxtest
