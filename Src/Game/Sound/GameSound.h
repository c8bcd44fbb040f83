// One of the game's 23 numbered sounds: its file loaded into one effect with
// one instance at the sound's volume, played from the start or stopped.
#pragma once

#include <memory>

class LxSoundEffect;
class LxSoundInstance;

enum SoundId : int
{
    SoundId_TitleClick = 0,
    SoundId_GameBGM = 1,
    SoundId_Start = 2,
    SoundId_Lead = 3,
    SoundId_Leading = 4,
    SoundId_Led = 5,
    SoundId_EnemyBullet = 6,
    SoundId_DownEnemyTree = 7,
    SoundId_HitEnemy = 8,
    SoundId_EnemyTreeExplosion = 9,
    SoundId_Damage = 10,
    SoundId_PlayerBullet = 11,
    SoundId_Reflect = 12,
    SoundId_HitObject = 13,
    SoundId_StoreBeam = 14,
    SoundId_PlayerBeam = 15,
    SoundId_MinusTime = 16,
    SoundId_GameOver = 17,
    SoundId_CountDown = 18,
    SoundId_Result = 19,
    SoundId_ResultClick = 20,
    SoundId_Rank = 21,
    SoundId_Title = 22,
    SoundId_Count = 23,
};

struct GameSoundEntry
{
    const char* path;
    float volume; // linear; above 1 amplifies
    bool loop;
};

// File, volume and looping of every id, indexed by SoundId.
extern const GameSoundEntry g_GameSoundTable[SoundId_Count];

class GameSound
{
public:
    // Loads the id's file at once; an id outside 0-22 gives a silent sound.
    explicit GameSound(int id);
    // Silences the sound and lets go of it.
    ~GameSound();

    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;

    // From the beginning, also when still playing; the music ids loop.
    void Play();
    // Silences the sound at once.
    void Stop();

    int GetId() const { return id; }
    float GetVolume() const { return volume; }
    // Empty when the file could not be loaded or there is no audio engine.
    const std::shared_ptr<LxSoundInstance>& GetSoundInstance() const { return instance; }

private:
    std::shared_ptr<LxSoundEffect> effect;
    std::shared_ptr<LxSoundInstance> instance;
    float volume;
    int id;
};
