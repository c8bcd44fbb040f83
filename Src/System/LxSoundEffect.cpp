#include "LxSoundEffect.h"

#include "LxAudioManager.h"
#include "LxWindow.h"

LxSoundEffect::~LxSoundEffect() = default;

bool LxSoundEffect::Load(const std::string& path)
{
    DirectX::AudioEngine* engine = LxAudioManager::GetInstance().GetEngine();
    if (!engine)
        return false;
    try
    {
        const std::wstring fileName = LxToWideString(path, 932);
        auto loaded = std::make_unique<DirectX::SoundEffect>(engine, fileName.c_str());
        soundEffect = std::move(loaded);
    }
    catch (...)
    {
        // Missing, unreadable or malformed: the sound stays as it was.
        return false;
    }
    return true;
}

std::shared_ptr<LxSoundInstance> LxSoundEffect::CreateInstance()
{
    if (!LxAudioManager::GetInstance().GetEngine() || !soundEffect)
        return {};
    std::shared_ptr<LxSoundInstance> instance(new LxSoundInstance());
    std::shared_ptr<LxSoundEffect> self = weak_from_this().lock();
    instance->effectInstance = soundEffect->CreateInstance(DirectX::SoundEffectInstance_Default);
    instance->owner = std::move(self);
    return instance;
}

LxSoundInstance::~LxSoundInstance()
{
    // The voice goes before the sample data it plays from.
    if (effectInstance)
        effectInstance->Stop(true);
    effectInstance.reset();
    owner.reset();
}

void LxSoundInstance::Play(bool loop)
{
    if (!effectInstance)
        return;
    // The kit ignores Play on a playing voice: stopping first restarts it, and
    // lets a once-play become a loop.
    effectInstance->Stop(true);
    effectInstance->Play(loop);
    LxAudioManager::GetInstance().AddPlayList(weak_from_this().lock());
}

void LxSoundInstance::SetVolume(float volume)
{
    if (effectInstance)
        effectInstance->SetVolume(volume);
}
