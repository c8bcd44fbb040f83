#include "LxAudioManager.h"

#include "LxSoundEffect.h"

LxAudioManager& LxAudioManager::GetInstance()
{
    static LxAudioManager instance;
    return instance;
}

LxAudioManager::~LxAudioManager()
{
    Release();
}

void LxAudioManager::ClearPlayList()
{
    // Instances held only here are destroyed now, stopping their voices while
    // the engine still exists.
    decltype(playList) dropped;
    dropped.swap(playList);
    dropped.clear();
}

bool LxAudioManager::Init()
{
    ClearPlayList();
    engine.reset();
    try
    {
        // No optional features, the output device's own format, the default device.
        engine = std::make_unique<DirectX::AudioEngine>(DirectX::AudioEngine_Default, nullptr, nullptr,
                                                        AudioCategory_GameEffects);
    }
    catch (...)
    {
        engine.reset();
        return false;
    }
    return true;
}

void LxAudioManager::Update()
{
    if (!engine)
        return;
    // False in silent mode or after the device was lost; the game goes on without sound.
    engine->Update();

    for (auto it = playList.begin(); it != playList.end();)
    {
        const LxSoundInstance* instance = it->second.get();
        const bool playing = instance && instance->effectInstance &&
                             instance->effectInstance->GetState() == DirectX::PLAYING;
        if (playing)
            ++it;
        else
            it = playList.erase(it);
    }
}

void LxAudioManager::Release()
{
    ClearPlayList();
    engine.reset();
}

void LxAudioManager::AddPlayList(const std::shared_ptr<LxSoundInstance>& instance)
{
    if (!instance)
        return;
    playList[instance.get()] = instance;
}
