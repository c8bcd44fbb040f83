/*
 * Deletes every inhabitant the play scene owns and leaves each of its lists empty.
 */
#include "Chara/Inhabitants.h"

#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Hud/QX.h"
#include "Scene/Game.h"

namespace {

template <class T>
void DeleteAll(std::vector<T*>& list)
{
    // Entries are nulled before the clear, and a null entry is harmless because delete on null
    // does nothing.
    for (T*& p : list) {
        delete p;
        p = nullptr;
    }
    list.clear();
}

} // namespace

void DeleteInhabitants(Game& game)
{
    DeleteAll(game.humans);
    DeleteAll(game.chaseEnemies);
    DeleteAll(game.attackEnemies);
    DeleteAll(game.enemyTrees);
    delete game.qxCounter;
    game.qxCounter = nullptr;
}
