// A play scene without its level, current in the scene manager, for the
// tests of the field's inhabitants: the countdown over, no player unless a
// test asks for one, and every inhabitant a test put in its lists deleted
// with the scene.
#pragma once

#include "Support/GameTestSupport.h"

#include "AI/StateBase.h"
#include "Chara/Inhabitants.h"
#include "Chara/Player.h"
#include "Hud/CountDown.h"
#include "Scene/Game.h"

#include <gtest/gtest.h>

class FieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game = gametest::MakeCurrentGame();
        game->countDown = new CountDown;
        game->countDown->startAlpha = 0.0f;
    }
    void TearDown() override
    {
        DeleteInhabitants(*game);
        gametest::DropCurrentScene();
    }

    Player* AddPlayer(const DirectX::SimpleMath::Vector3& at)
    {
        game->player = new Player(game);
        game->player->position = at;
        return game->player;
    }

    Game* game = nullptr;
};

namespace fieldtest {

inline DirectX::SimpleMath::Matrix Facing(float yawDegrees, const DirectX::SimpleMath::Vector3& at)
{
    return DirectX::SimpleMath::Matrix::CreateRotationY(yawDegrees * 0.017453292f)
           * DirectX::SimpleMath::Matrix::CreateTranslation(at);
}

inline float YawOf(const DirectX::SimpleMath::Matrix& world)
{
    return GetYawDegrees(DirectX::SimpleMath::Vector3(world._31, world._32, world._33));
}

} // namespace fieldtest
