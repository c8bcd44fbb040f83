// The game's one point of access to its sounds: one GameSound per SoundId,
// built on first use and deleted at every scene change.
#pragma once

#include "Sound/GameSound.h"

class SoundBoard
{
public:
    // Builds the board (loading all 23 sounds) when there is none.
    static SoundBoard* GetInstance();
    // Destroys the board, silencing every sound; nothing without a board.
    static void DeleteInstance();

    // Plays the id's sound from its beginning; ids outside 0-22 do nothing.
    void Play(int id);
    // Silences the id's sound at once; ids outside 0-22 do nothing.
    void Stop(int id);

    // Null outside 0-22.
    const GameSound* GetSound(int id) const;

    SoundBoard(const SoundBoard&) = delete;
    SoundBoard& operator=(const SoundBoard&) = delete;

private:
    SoundBoard();
    ~SoundBoard();

    GameSound* sounds[SoundId_Count];

    static SoundBoard* instance;
};
