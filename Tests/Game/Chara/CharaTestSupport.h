// A play scene without its level, current in the scene manager, with a
// countdown that is over and a player at its start; keys released.
#pragma once

#include "Support/GameTestSupport.h"

#include "Chara/Player.h"
#include "Hud/CountDown.h"
#include "Scene/Game.h"

#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

class CharaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lxtest::ClearInjectedKeys();
        game = gametest::MakeCurrentGame();
        game->countDown = new CountDown;
        game->countDown->startAlpha = 0.0f;
        game->player = new Player(game);
        player = game->player;
    }
    void TearDown() override
    {
        lxtest::ClearInjectedKeys();
        gametest::DropCurrentScene();
    }

    static void Key(int vk, bool down) { lxtest::SetKeyState(vk, down); }

    Game* game = nullptr;
    Player* player = nullptr;
};
