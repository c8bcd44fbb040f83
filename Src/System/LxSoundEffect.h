// A sound loaded from a WAV file, and the playable instances made from it. Both
// are owned through shared pointers: an instance holds its effect, and a started
// instance is held by the audio manager's play list until it has stopped.
#pragma once

#include <Audio.h>

#include <memory>
#include <string>

class LxSoundInstance;

class LxSoundEffect : public std::enable_shared_from_this<LxSoundEffect>
{
public:
    LxSoundEffect() = default;
    ~LxSoundEffect();

    LxSoundEffect(const LxSoundEffect&) = delete;
    LxSoundEffect& operator=(const LxSoundEffect&) = delete;

    // Path as a CP932 text. False without an audio engine or when the file is
    // missing, unreadable, malformed or of another format; a previous sound is
    // then kept.
    bool Load(const std::string& path);

    // A new, stopped instance at volume 1; empty without an engine or a loaded sound.
    // The effect must be owned by a shared pointer.
    std::shared_ptr<LxSoundInstance> CreateInstance();

private:
    std::unique_ptr<DirectX::SoundEffect> soundEffect;
};

class LxSoundInstance : public std::enable_shared_from_this<LxSoundInstance>
{
public:
    ~LxSoundInstance();

    LxSoundInstance(const LxSoundInstance&) = delete;
    LxSoundInstance& operator=(const LxSoundInstance&) = delete;

    // Starts the sound from its beginning (once, or looping without end), also
    // when it is still playing, and registers it in the play list.
    void Play(bool loop);
    // Linear gain, kept for every later play; above 1 amplifies.
    void SetVolume(float volume);

    // Stopped directly through the kit by its owner.
    std::unique_ptr<DirectX::SoundEffectInstance> effectInstance;

private:
    friend class LxSoundEffect;
    LxSoundInstance() = default;

    std::shared_ptr<LxSoundEffect> owner;
};
