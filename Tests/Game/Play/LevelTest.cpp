// The level build: what a new play holds before its first frame.
#include "PlayTestSupport.h"

#include "Application.h"
#include "Chara/AttackEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Hud/CountDown.h"
#include "Hud/EnemyTreeGauge.h"
#include "Hud/Time.h"
#include "Object/Scenery.h"
#include "Shader/LxShaderManager.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

using DirectX::SimpleMath::Vector3;

// Counts the objects whose world translation is exactly (x, 0, z). The float comparison is exact,
// so the places must match the built values bit for bit. A place built twice therefore counts 2.
template <class T>
int CountAt(const std::vector<T*>& list, float x, float z)
{
    return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const T* o) {
        return o->world._41 == x && o->world._42 == 0.0f && o->world._43 == z;
    }));
}

// Starts a full play and checks what its level holds before any frame runs: how many objects of
// each kind, which pointers are set, where the enemy trees stand, and where people may be placed.
TEST_F(PlayTest, TheLevelHoldsItsFixedSceneryCharactersAndHud)
{
    StartPlay();
    struct Count {
        const char* what;
        size_t have, want;
    };
    // Each row carries the list's name, so a failing count says which list it was. The lists of
    // chasing enemies, bullets and beams must start empty.
    const Count counts[] = {
        {"trees", game->trees.size(), 48},
        {"backTrees", game->backTrees.size(), 15},
        {"sideBackTrees", game->sideBackTrees.size(), 17},
        {"blueHomes", game->blueHomes.size(), 29},
        {"orangeHomes", game->orangeHomes.size(), 14},
        {"redHomes", game->redHomes.size(), 11},
        {"fences", game->fences.size(), 286},
        {"sideFences", game->sideFences.size(), 265},
        {"attackEnemies", game->attackEnemies.size(), 3},
        {"attackLeftWings", game->attackLeftWings.size(), 3},
        {"attackRightWings", game->attackRightWings.size(), 3},
        {"enemyTrees", game->enemyTrees.size(), 5},
        {"treeGauges", game->treeGauges.size(), 5},
        {"humans", game->humans.size(), 10},
        {"chaseEnemies", game->chaseEnemies.size(), 0},
        {"playerBullets", game->playerBullets.size(), 0},
        {"playerBeams", game->playerBeams.size(), 0},
    };
    for (const Count& c : counts)
        EXPECT_EQ(c.have, c.want) << c.what;
    // The eight scenery lists together: 48 + 15 + 17 + 29 + 14 + 11 + 286 + 265 = 685. This guards
    // the total even if objects move between lists.
    EXPECT_EQ(game->trees.size() + game->backTrees.size() + game->sideBackTrees.size() + game->blueHomes.size()
                  + game->orangeHomes.size() + game->redHomes.size() + game->fences.size() + game->sideFences.size(),
              685u);

    EXPECT_NE(game->player, nullptr);
    EXPECT_NE(game->leftHand, nullptr);
    EXPECT_NE(game->rightHand, nullptr);
    EXPECT_NE(game->leftWing, nullptr);
    EXPECT_NE(game->rightWing, nullptr);
    EXPECT_NE(game->ground, nullptr);
    EXPECT_NE(game->sky, nullptr);
    EXPECT_NE(game->countDown, nullptr);
    EXPECT_NE(game->timeDisplay, nullptr);
    EXPECT_NE(game->minusNum, nullptr);
    EXPECT_NE(game->qxCounter, nullptr);
    EXPECT_NE(game->hpGauge, nullptr);
    EXPECT_NE(game->beamGauge, nullptr);
    EXPECT_NE(game->gameOverBanner, nullptr);
    EXPECT_NE(game->finishBanner, nullptr);
    EXPECT_NE(game->blackBack, nullptr);
    // Asserted rather than expected, because the next line dereferences it. The eye is still at
    // the origin, since no camera update has run yet.
    ASSERT_NE(game->cameraEye, nullptr);
    EXPECT_EQ(*game->cameraEye, Vector3(0.0f, 0.0f, 0.0f));

    // Trees in the order written; the four places built twice hold two objects.
    ASSERT_EQ(game->treeGauges.size(), game->enemyTrees.size());
    // Listed in the order the enemy trees are built. Index i must line up with its slot number and
    // with the gauge of the same index.
    const std::pair<float, float> treePlaces[] = {{-90, 100}, {-80, -150}, {80, 150}, {-20, 80}, {130, -130}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(game->enemyTrees[i]->position, Vector3(treePlaces[i].first, 0.0f, treePlaces[i].second));
        EXPECT_EQ(game->enemyTreeSlots[i], static_cast<int32_t>(i));
        EXPECT_EQ(game->treeGauges[i]->treeIndex, static_cast<int32_t>(i)) << "one gauge per tree, in tree order";
    }
    // The first four places each hold two objects in one list. The rest hold exactly one, which
    // also pins the lists the scenery was sorted into.
    EXPECT_EQ(CountAt(game->fences, 180, 3), 2);
    EXPECT_EQ(CountAt(game->fences, -140, 3), 2);
    EXPECT_EQ(CountAt(game->sideFences, 0, 200), 2);
    EXPECT_EQ(CountAt(game->sideFences, 0, -200), 2);
    EXPECT_EQ(CountAt(game->fences, 180, -201), 1);
    EXPECT_EQ(CountAt(game->sideFences, -135, -100), 1);
    EXPECT_EQ(CountAt(game->blueHomes, -120, -180), 1);
    EXPECT_EQ(CountAt(game->redHomes, 150, 160), 1);
    EXPECT_EQ(CountAt(game->orangeHomes, -10, -150), 1);
    EXPECT_EQ(CountAt(game->backTrees, 200, -40), 1);
    EXPECT_EQ(CountAt(game->sideBackTrees, -140, -210), 1);
    EXPECT_EQ(CountAt(game->trees, -140, -195), 1);

    // People stand on whole-numbered places inside the field.
    for (const Human* h : game->humans) {
        // Converting x to int and back leaves it unchanged only when x is whole, for example 37.0.
        // A person at 37.5 would fail. The range is -100..150 in x and -150..150 in z.
        EXPECT_EQ(h->world._41, static_cast<float>(static_cast<int>(h->world._41)));
        EXPECT_GE(h->world._41, -100.0f);
        EXPECT_LE(h->world._41, 150.0f);
        EXPECT_GE(h->world._43, -150.0f);
        EXPECT_LE(h->world._43, 150.0f);
    }
}

TEST_F(PlayTest, TheLevelReservesEveryEffectSlotAndSetsTheLight)
{
    StartPlay();
    // Expected reserved counts per billboard type. Any type not in the map must have none
    // reserved, which the loop below checks for every type up to BillboardTypeCount.
    const std::map<int, int> billboards = {{0, 30}, {1, 3}, {2, 3}, {4, 3}, {7, 50}, {13, 10},
                                           {14, 10}, {15, 10}, {16, 330}, {17, 5}, {18, 5}};
    for (int type = 0; type < BillboardTypeCount; ++type) {
        const auto it = billboards.find(type);
        EXPECT_EQ(Pool()->GetBillboardCount(type), it == billboards.end() ? 0 : it->second) << "type " << type;
    }
    // Model type 0 has 10 slots. Types 1 and 2 have 5 each, one per enemy-tree index, as the loop
    // below reads them.
    EXPECT_EQ(Pool()->GetModelCount(0), 10);
    EXPECT_EQ(Pool()->GetModelCount(1), 5);
    EXPECT_EQ(Pool()->GetModelCount(2), 5);

    // Every cloud and every tree's leaf billboard has started; the explosion
    // models wait locked at their tree.
    for (int i = 0; i < 330; ++i)
        EXPECT_TRUE(Pool()->GetBillboard(16, i)->active) << i;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Pool()->GetBillboard(17, i)->active) << i;
        for (int type : {1, 2}) {
            const ModelEffect* m = Pool()->GetModel(type, i);
            EXPECT_TRUE(m->locked);
            EXPECT_FALSE(m->active);
        }
    }
    // Type 7 has 50 slots reserved, but none are started by the level build.
    EXPECT_FALSE(Pool()->GetBillboard(7, 0)->active);

    // The directional light points 45 degrees downward along +x: (1/√2, -1/√2, 0) is a unit
    // vector. Ambient light is 1 and the light colour is 3.
    const cbLight& light = LxShaderManager::GetInstance().lightCB.Work();
    EXPECT_EQ(light.g_AmbientLight, Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_NEAR(light.g_DL_Dir.x, 0.70710677f, 1e-7f);
    EXPECT_NEAR(light.g_DL_Dir.y, -0.70710677f, 1e-7f);
    EXPECT_EQ(light.g_DL_Dir.z, 0.0f);
    EXPECT_EQ(light.g_DL_Color, Vector3(3.0f, 3.0f, 3.0f));

    // The play's background music is already running before the first frame.
    EXPECT_TRUE(gametest::Playing(SoundId_GameBGM));
}

// Starting a play lowers the cursor display count by one and moves the cursor to the client point
// (640, 360) converted to screen coordinates. Dropping the scene restores both the count and an
// empty effect pool.
TEST_F(PlayTest, ThePlayHidesTheCursorAtTheWindowCentreAndShowsItWhenDeleted)
{
    const int shownBefore = lxtest::CursorDisplayCount();
    StartPlay();
    EXPECT_EQ(lxtest::CursorDisplayCount(), shownBefore - 1);
    POINT centre{640, 360};
    ClientToScreen(Application::GetInstance().GetHWND(), &centre);
    EXPECT_EQ(game->cursorCenter.x, centre.x);
    EXPECT_EQ(game->cursorCenter.y, centre.y);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, centre.x);
    EXPECT_EQ(cursor.y, centre.y);

    // Setting the fixture pointer to null stops later code from touching the deleted scene.
    gametest::DropCurrentScene();
    game = nullptr;
    EXPECT_EQ(lxtest::CursorDisplayCount(), shownBefore);
    EXPECT_EQ(Pool()->GetBillboardCount(16), 0) << "the play's effect pool went with it";

    // A second play starts with a fresh pool and the same fixed scenery.
    StartPlay();
    // 330 again, not 660, so the second play built a new pool rather than adding to the old one.
    // The cursor count is only one below, so it was hidden once.
    EXPECT_EQ(Pool()->GetBillboardCount(16), 330);
    EXPECT_EQ(game->fences.size(), 286u);
    EXPECT_EQ(lxtest::CursorDisplayCount(), shownBefore - 1);
}

} // namespace
