// A whole play scene, level and all, current in the scene manager; frames
// run through the scene manager on the virtual clock (16 ms each), with
// injected keys, buttons and cursor.
#pragma once

#include "Support/GameTestSupport.h"

#include "Effect/EffectPool.h"
#include "Scene/Game.h"
#include "Scene/SceneManager.h"
#include "Sound/SoundBoard.h"

#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

class PlayTest : public ::testing::Test
{
protected:
    static constexpr int CursorX = 700;
    static constexpr int CursorY = 400;
    // Frames until START has faded out.
    static constexpr int CountDownFrames = 222;

    void SetUp() override
    {
        lxtest::ClearInjectedKeys();
        lxtest::SetCursorScreenPos(CursorX, CursorY);
        GetClickLatch() = false;
    }
    void TearDown() override
    {
        lxtest::ClearInjectedKeys();
        gametest::DropCurrentScene();
        lxtest::ClearCursorOverride();
        GetClickLatch() = false;
    }

    // A new play as the title hands it over: new sound board, no effect pool.
    Game* StartPlay()
    {
        SoundBoard::DeleteInstance();
        EffectPool::DeleteInstance();
        game = new Game();
        SceneManager::GetInstance().AdoptSceneForTest(game);
        return game;
    }

    // Whole frames: update, clear, camera, draw (and a scene change at the
    // start of the next one).
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            lxtest::AdvanceClock(16);
            SceneManager::GetInstance().Frame();
        }
    }
    // Updates alone: the time display is never drawn, so time keeps remaining.
    void Updates(int n)
    {
        for (int i = 0; i < n; ++i) {
            lxtest::AdvanceClock(16);
            game->Update();
        }
    }
    // Updates until the countdown is over.
    void PassCountDown() { Updates(CountDownFrames); }

    static void Key(int vk, bool down) { lxtest::SetKeyState(vk, down); }
    static EffectPool* Pool() { return EffectPool::GetInstance(); }

    Game* game = nullptr;
};
