// Shared state of an audio engine, its sounds and voices. The mixer runs on
// SDL's audio thread; everything it reads is guarded by EngineCore::lock.
#pragma once

#include <Audio.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace LxAudio
{
// Every failure of the kit is reported as one of these.
class AudioError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct SdlFree
{
    void operator()(void* p) const { SDL_free(p); }
};

// Sample data ready for the mixer: 16-bit, interleaved, in the file's channel
// count and rate (the mixer maps channels and converts the rate). Never changed
// after loading.
struct Sound
{
    const int16_t* samples = nullptr;             // frames * channels, held by one of these two:
    std::unique_ptr<int16_t, SdlFree> decoded;    // what a decoder made of the file
    std::unique_ptr<uint8_t[]> file;              // the file's own bytes, when they are the samples already
    uint32_t frames = 0;
    int channels = 0;
    uint32_t sampleRate = 0;
    uint64_t step = 0; // source frames per output frame, 32.32 fixed point
    bool hasLoop = false;
    uint32_t loopBegin = 0; // first frame of the loop region
    uint32_t loopEnd = 0;   // one past its last frame
    std::string name;       // the file it was read from
};

struct Voice
{
    std::shared_ptr<const Sound> sound;
    uint64_t position = 0; // source frame, 32.32 fixed point
    float volume = 1.0f;
    bool playing = false;
    bool looping = false;
};

struct EngineCore
{
    std::mutex lock; // guards every member below against the mixer thread
    std::vector<Voice*> voices;
    bool attached = true;   // false once the engine is destroyed
    bool silent = false;    // no output device
    bool critical = false;  // the device was lost
    bool deviceLostSignal = false;
    bool renderOnly = false; // mixed by the test hook instead of a device
    int sampleRate = 48000;
    int channels = 2;
    SDL_AudioDeviceID device = 0;
    bool sdlAudioStarted = false;

    bool CanPlay() const { return attached && !silent && !critical; }
    // Sums the playing voices into out (frames * channels floats), saturating.
    // The caller holds lock. Runs on the audio thread: no allocation, no I/O.
    void Mix(float* out, size_t frames) noexcept;
};

struct EngineAccess
{
    static EngineCore* Core(DirectX::AudioEngine* engine)
    {
        return engine ? engine->core.get() : nullptr;
    }
};
} // namespace LxAudio
