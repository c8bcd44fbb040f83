/*
 * Holds the table of file, volume and loop flag for each id, and wraps one loaded effect with a
 * single instance for each sound. The constructor loads the file and sets the volume once; Play
 * and Stop act on that instance, and Play looks up the loop flag in the table each time. An
 * invalid id still gets an effect and an instance, at volume 0.5, without a Load call.
 */
#include "Sound/GameSound.h"

#include "LxSoundEffect.h"

// The entries must follow the order of the SoundId enumerators, because an id is used directly as
// the index; the three looping entries are the game, result and title music.
const GameSoundEntry g_GameSoundTable[SoundId_Count] = {
    {"Data/Sound/TitleClick.WAV", 0.5f, false},
    {"Data/Sound/GameBGM.WAV", 0.4f, true},
    {"Data/Sound/Start.WAV", 0.4f, false},
    {"Data/Sound/Lead.WAV", 0.2f, false},
    {"Data/Sound/Leading.WAV", 0.5f, false},
    {"Data/Sound/Led.WAV", 0.5f, false},
    {"Data/Sound/EnemyBullet.WAV", 1.3f, false},
    {"Data/Sound/DownEnemyTree.WAV", 1.6f, false},
    {"Data/Sound/HitEnemy.WAV", 0.5f, false},
    {"Data/Sound/EnemyTreeExplosion.WAV", 1.4f, false},
    {"Data/Sound/Damage.WAV", 0.5f, false},
    {"Data/Sound/PlayerBullet.WAV", 0.5f, false},
    {"Data/Sound/Reflect.WAV", 0.2f, false},
    {"Data/Sound/HitObject.WAV", 1.0f, false},
    {"Data/Sound/StoreBeam.WAV", 1.0f, false},
    {"Data/Sound/PlayerBeam.WAV", 0.6f, false},
    {"Data/Sound/MinusTime.WAV", 0.5f, false},
    {"Data/Sound/GameOver.WAV", 1.5f, false},
    {"Data/Sound/CountDown.WAV", 1.0f, false},
    {"Data/Sound/Result.WAV", 0.5f, true},
    {"Data/Sound/ResultClick.WAV", 0.5f, false},
    {"Data/Sound/Rank.WAV", 0.5f, false},
    {"Data/Sound/Title.WAV", 0.5f, true},
};

namespace
{
bool IsSoundId(int id)
{
    return id >= 0 && id < SoundId_Count;
}
} // namespace

GameSound::GameSound(int id)
    : effect(std::make_shared<LxSoundEffect>()), volume(0.5f), id(id)
{
    if (IsSoundId(id))
    {
        // A failed load shows as an empty instance below.
        effect->Load(g_GameSoundTable[id].path);
        volume = g_GameSoundTable[id].volume;
    }
    instance = effect->CreateInstance();
    if (instance)
        instance->SetVolume(volume);
}

GameSound::~GameSound()
{
    // Stop runs before the members are released, so the sound is silenced even while other owners
    // still hold the effect or the instance.
    Stop();
    // Still registered in the play list, both live until the next audio update.
    instance.reset();
    effect.reset();
}

void GameSound::Play()
{
    if (!instance)
        return;
    // The id is checked again, so the table is only indexed inside its 23 entries.
    instance->Play(IsSoundId(id) && g_GameSoundTable[id].loop);
}

void GameSound::Stop()
{
    // Both the wrapper instance and the engine instance inside it may be absent, so each is
    // checked.
    if (!instance || !instance->effectInstance)
        return;
    instance->effectInstance->Stop(true);
}
