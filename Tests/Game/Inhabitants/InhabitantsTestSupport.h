// Helpers of the inhabitants' suites: people and enemies placed where a test
// wants them, in the play scene's lists, with states that hold them still
// for the frame under test.
#pragma once

#include "Support/FieldTestSupport.h"

#include "AI/WalkAround.h"
#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Shader/LxShaderManager.h"

#include <Testing/D3D11Hooks.h>

#include <functional>

namespace fieldtest {

template <class T>
bool Is(const StateBase* state)
{
    return dynamic_cast<const T*>(state) != nullptr;
}

// Replaces the owner's state.
template <class Owner>
void SetState(Owner* owner, StateBase* state)
{
    delete owner->state;
    owner->state = state;
}

// A wandering state whose next call only turns (its heading is behind the
// owner) and which does not run out for a long time: the owner stays put.
inline StateBase* TurningOnly(const DirectX::SimpleMath::Matrix& world)
{
    auto* state = new WalkAround();
    state->heading = YawOf(world) + 180.0f;
    state->framesLeft = 10000;
    return state;
}

inline Human* AddPerson(Game* game, const DirectX::SimpleMath::Vector3& at)
{
    Human* person = new Human(static_cast<int32_t>(game->humans.size()), game, at.x, at.z);
    person->world._42 = at.y;
    SetState(person, TurningOnly(person->world));
    game->humans.push_back(person);
    return person;
}

inline ChaseEnemy* AddChaser(Game* game, const DirectX::SimpleMath::Vector3& at)
{
    ChaseEnemy* enemy = new ChaseEnemy(at, game);
    SetState(enemy, TurningOnly(enemy->world));
    game->chaseEnemies.push_back(enemy);
    return enemy;
}

inline AttackEnemy* AddAttacker(Game* game, const DirectX::SimpleMath::Vector3& at)
{
    AttackEnemy* enemy = new AttackEnemy(static_cast<int32_t>(game->attackEnemies.size()), game);
    enemy->world = DirectX::SimpleMath::Matrix::CreateTranslation(at);
    SetState(enemy, TurningOnly(enemy->world));
    game->attackEnemies.push_back(enemy);
    return enemy;
}

inline uint64_t DrawsOf(const std::function<void()>& draw)
{
    lxtest::D3D11ResetCounters();
    draw();
    return lxtest::D3D11GetCounters().draws;
}

} // namespace fieldtest
