// The obstacle latch of the AI-driven characters: a new state clears it, so
// that a fresh heading can be turned by an obstacle again; a state that
// stays keeps it, and so does a downed enemy whose state is frozen.
#include "InhabitantsTestSupport.h"

#include "AI/Chase.h"

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace fieldtest;

using ObstacleLatchTest = FieldTest;

// A wandering state that runs out in this very update.
StateBase* EndingWalk(const Matrix& world)
{
    auto* state = static_cast<WalkAround*>(TurningOnly(world));
    state->framesLeft = 1;
    return state;
}

TEST_F(ObstacleLatchTest, ANewStateClearsTheLatchAndAStayingOneKeepsIt)
{
    struct Owner {
        const char* name;
        std::function<CharaBase*()> make;  // in the scene's lists, wandering
        std::function<void(CharaBase*, StateBase*)> setState;
        std::function<StateBase*(CharaBase*)> state;
        std::function<void(CharaBase*)> update;
        std::function<void(CharaBase*)> down;  // null: cannot be downed
    };
    const Owner owners[] = {
        {"person", [&] { return AddPerson(game, Vector3(50.0f, 0.0f, 50.0f)); },
         [](CharaBase* c, StateBase* s) { SetState(static_cast<Human*>(c), s); },
         [](CharaBase* c) { return static_cast<Human*>(c)->state; },
         [](CharaBase* c) { static_cast<Human*>(c)->Update(); }, nullptr},
        {"chasing enemy", [&] { return AddChaser(game, Vector3(-50.0f, 0.0f, 50.0f)); },
         [](CharaBase* c, StateBase* s) { SetState(static_cast<ChaseEnemy*>(c), s); },
         [](CharaBase* c) { return static_cast<ChaseEnemy*>(c)->state; },
         [](CharaBase* c) { static_cast<ChaseEnemy*>(c)->Update(); },
         [](CharaBase* c) { static_cast<ChaseEnemy*>(c)->downed = true; }},
        {"attacking enemy", [&] { return AddAttacker(game, Vector3(-50.0f, 0.0f, -50.0f)); },
         [](CharaBase* c, StateBase* s) { SetState(static_cast<AttackEnemy*>(c), s); },
         [](CharaBase* c) { return static_cast<AttackEnemy*>(c)->state; },
         [](CharaBase* c) { static_cast<AttackEnemy*>(c)->Update(); },
         [](CharaBase* c) { static_cast<AttackEnemy*>(c)->downed = true; }},
    };
    for (const Owner& o : owners) {
        SCOPED_TRACE(o.name);
        CharaBase* owner = o.make();

        owner->obstacleContact = true;
        o.update(owner);
        EXPECT_TRUE(owner->obstacleContact) << "the state stays";

        o.setState(owner, EndingWalk(owner->world));
        StateBase* ending = o.state(owner);
        o.update(owner);
        EXPECT_NE(o.state(owner), ending);
        EXPECT_FALSE(owner->obstacleContact) << "a new state";

        if (o.down) {
            o.setState(owner, EndingWalk(owner->world));
            owner->obstacleContact = true;
            o.down(owner);
            o.update(owner);
            EXPECT_TRUE(owner->obstacleContact) << "downed: the state does not run";
        }
    }
}

// The pursuit moved to its person's new index is a new Chase, made outside
// the calling protocol: the latch is left as it is.
TEST_F(ObstacleLatchTest, ARetargetedPursuitKeepsTheLatch)
{
    AddPerson(game, Vector3(100.0f, 0.0f, 0.0f));
    AddPerson(game, Vector3(110.0f, 0.0f, 0.0f));
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 0.0f));
    SetState(enemy, new Chase(1));
    enemy->targetIndex = 1;
    enemy->obstacleContact = true;
    delete game->humans[0];
    game->humans.erase(game->humans.begin());
    enemy->OnHumanRemoved(0);
    EXPECT_TRUE(enemy->obstacleContact);
    enemy->OnHumanRemoved(0);  // now the pursued person itself
    EXPECT_TRUE(Is<WalkAround>(enemy->state));
    EXPECT_TRUE(enemy->obstacleContact);
    delete game->humans[0];
    game->humans.erase(game->humans.begin());
}

// An obstacle pass flips the heading of the current state by 180 one way or
// the other; the wanderer then turns toward the flipped heading the short way.
TEST_F(ObstacleLatchTest, AFlippedHeadingIsSteeredTheShortWay)
{
    struct Case {
        float heading;  // as drawn
        float flipped;
        float yawAfterOneTurn;  // from yaw 0, 30 a call
    };
    const Case cases[] = {{10.0f, -170.0f, -30.0f}, {200.0f, 20.0f, 20.0f}, {0.0f, -180.0f, -30.0f}, {-90.0f, 90.0f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        WalkAround state;
        state.heading = c.heading;
        state.heading += state.heading < 0.0f ? 180.0f : -180.0f;
        EXPECT_EQ(state.heading, c.flipped);
        Matrix world;
        delete state.Update(world, 0.05f, 0);
        EXPECT_NEAR(YawOf(world), c.yawAfterOneTurn, 1e-3f);
    }
}

} // namespace
