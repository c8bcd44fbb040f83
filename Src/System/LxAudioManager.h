// The program's one audio object: owns the audio engine and keeps every started
// sound instance alive until it has been seen to stop.
#pragma once

#include <Audio.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

class LxSoundInstance;

class LxAudioManager
{
public:
    static LxAudioManager& GetInstance();

    // Empties the play list, replaces the engine with a new one on the default
    // output device; true when an engine exists afterwards (a silent one too).
    bool Init();
    // Once per frame: the engine's housekeeping, then drops every instance that
    // is no longer playing.
    void Update();
    // Empties the play list, then destroys the engine; any number of calls.
    void Release();
    // Keeps a started instance alive until Update finds it stopped; one entry per instance.
    void AddPlayList(const std::shared_ptr<LxSoundInstance>& instance);

    // Null while audio is off (before Init, after a failed Init, after Release).
    DirectX::AudioEngine* GetEngine() const { return engine.get(); }
    size_t GetPlayListCount() const { return playList.size(); }
    bool IsInPlayList(const LxSoundInstance* instance) const { return playList.contains(instance); }

    LxAudioManager(const LxAudioManager&) = delete;
    LxAudioManager& operator=(const LxAudioManager&) = delete;

private:
    LxAudioManager() = default;
    ~LxAudioManager();

    void ClearPlayList();

    std::unique_ptr<DirectX::AudioEngine> engine;
    std::map<LxSoundInstance*, std::shared_ptr<LxSoundInstance>, std::less<>> playList;
};
