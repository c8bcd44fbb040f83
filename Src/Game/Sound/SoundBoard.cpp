/*
 * Keeps a singleton board, built on first use, that holds one heap GameSound for each id. Building
 * it loads every sound file; deleting it deletes, and so stops, all of them, which is how a scene
 * change silences the old scene.
 */
#include "Sound/SoundBoard.h"

SoundBoard* SoundBoard::instance = nullptr;

SoundBoard* SoundBoard::GetInstance()
{
    if (!instance)
        instance = new SoundBoard();
    return instance;
}

void SoundBoard::DeleteInstance()
{
    delete instance;
    instance = nullptr;
}

SoundBoard::SoundBoard()
{
    for (int id = 0; id < SoundId_Count; ++id)
        sounds[id] = new GameSound(id);
}

SoundBoard::~SoundBoard()
{
    for (GameSound*& sound : sounds)
    {
        delete sound;
        sound = nullptr;
    }
}

void SoundBoard::Play(int id)
{
    // The range check comes before indexing; sounds has exactly SoundId_Count slots, and the
    // constructor fills each one.
    if (id < 0 || id >= SoundId_Count)
        return;
    sounds[id]->Play();
}

void SoundBoard::Stop(int id)
{
    // The game stops only id 7; the others stop the same way.
    if (id < 0 || id >= SoundId_Count)
        return;
    sounds[id]->Stop();
}

const GameSound* SoundBoard::GetSound(int id) const
{
    if (id < 0 || id >= SoundId_Count)
        return nullptr;
    return sounds[id];
}
