// The six AI states: what each does to its owner's world matrix per call,
// what it draws from rand, and when it hands over to which successor.
#include "Support/FieldTestSupport.h"

#include "AI/Attack.h"
#include "AI/Chase.h"
#include "AI/Damage.h"
#include "AI/LedHuman.h"
#include "AI/WalkAround.h"
#include "AI/contaminatedHuman.h"
#include "Chara/Human.h"
#include "Scene/SceneManager.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using fieldtest::Facing;
using fieldtest::YawOf;

// True when the state's dynamic type is T or derives from it; a null state gives false.
template <class T>
bool Is(const StateBase* state)
{
    return dynamic_cast<const T*>(state) != nullptr;
}

// Runs one call and takes ownership of what it returns.
std::unique_ptr<StateBase> Step(StateBase& state, Matrix& world, float speed)
{
    // Update returns a new successor state or nullptr. Wrapping it deletes any successor when the
    // result goes out of scope.
    return std::unique_ptr<StateBase>(state.Update(world, speed, 0));
}

// ---- the wandering states ----

TEST(WanderingTest, WalkAroundDrawsItsHeadingThenItsFrames)
{
    for (unsigned seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        srand(seed);
        // The expected values replay the constructor's draws: a heading of 0–359 and frames of
        // 60–300 in steps of 60; rand() % 5 = 3 gives 240.
        const int heading = rand() % 360;
        const int frames = (rand() % 5) * 60 + 60;
        // Comparing this third draw with the one after construction shows the constructor drew
        // exactly two numbers.
        const int following = rand();
        srand(seed);
        WalkAround state;
        EXPECT_EQ(state.heading, static_cast<float>(heading));
        EXPECT_EQ(state.framesLeft, frames);
        EXPECT_EQ(rand(), following) << "exactly two draws";
    }
}

TEST(WanderingTest, ContaminatedWanderingDrawsLongerWalks)
{
    srand(99);
    const int heading = rand() % 360;
    // Here % 6 widens the range to 60–360.
    const int frames = (rand() % 6) * 60 + 60;
    srand(99);
    contaminatedHuman state;
    EXPECT_EQ(state.heading, static_cast<float>(heading));
    EXPECT_EQ(state.framesLeft, frames);

    // Over many draws every length from 60 to 360 comes up, and nothing else.
    bool seen[7] = {};
    // No reseeding, so the 300 constructions walk on through the sequence.
    for (int i = 0; i < 300; ++i) {
        contaminatedHuman s;
        ASSERT_EQ(s.framesLeft % 60, 0);
        ASSERT_GE(s.framesLeft, 60);
        ASSERT_LE(s.framesLeft, 360);
        ASSERT_GE(s.heading, 0.0f);
        ASSERT_LE(s.heading, 359.0f);
        seen[s.framesLeft / 60] = true;
    }
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(seen[n]) << n * 60;
}

// The walker turns 30 degrees a call and steps forward only in a call whose
// turn reached the heading.
TEST(WanderingTest, WanderersTurnFirstAndWalkOnlyWhenFacingTheirHeading)
{
    struct Case {
        const char* name;
        std::function<StateBase*()> make;
    };
    const Case cases[] = {
        {"WalkAround", [] { return new WalkAround(); }},
        {"contaminatedHuman", [] { return new contaminatedHuman(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<StateBase> state(c.make());
        // From yaw 0, three turns of 30 reach 90. The third call is the first that steps (x =
        // 0.05), and the fourth steps again (x = 0.1).
        state->heading = 90.0f;
        Matrix world = Facing(0.0f, Vector3(0.0f, 0.0f, 0.0f));
        const float yaws[] = {30.0f, 60.0f, 90.0f, 90.0f};
        const float xs[] = {0.0f, 0.0f, 0.05f, 0.1f};
        for (int call = 0; call < 4; ++call) {
            SCOPED_TRACE(call + 1);
            EXPECT_EQ(Step(*state, world, 0.05f), nullptr);
            EXPECT_NEAR(YawOf(world), yaws[call], 1e-3f);
            EXPECT_NEAR(world._41, xs[call], 1e-5f);
            EXPECT_NEAR(world._43, 0.0f, 1e-5f);
        }
    }
}

TEST(WanderingTest, AWalkHandsOverToAFreshOneOnItsLastFrame)
{
    srand(5);
    WalkAround state;
    // With 60 frames, the first 59 calls return nothing and the 60th hands over.
    state.framesLeft = 60;
    Matrix world;
    for (int call = 1; call < 60; ++call)
        ASSERT_EQ(Step(state, world, 0.05f), nullptr) << "call " << call;

    // The successor draws a new heading and new frames from where the
    // sequence stands.
    const unsigned mark = static_cast<unsigned>(rand());
    srand(mark);
    const int heading = rand() % 360;
    const int frames = (rand() % 5) * 60 + 60;
    srand(mark);
    auto next = Step(state, world, 0.05f);
    ASSERT_TRUE(Is<WalkAround>(next.get()));
    EXPECT_EQ(next->heading, static_cast<float>(heading));
    EXPECT_EQ(static_cast<WalkAround*>(next.get())->framesLeft, frames);
}

TEST(WanderingTest, AContaminatedWalkHandsOverToAContaminatedOne)
{
    contaminatedHuman state;
    // With 2 frames, the first call keeps the state and the second hands over.
    state.framesLeft = 2;
    Matrix world;
    EXPECT_EQ(Step(state, world, 0.05f), nullptr);
    EXPECT_TRUE(Is<contaminatedHuman>(Step(state, world, 0.05f).get()));
}

// ---- the hop and the rise ----

TEST(DamageTest, TheHopClimbsToTwoAndFallsBackWithoutClamping)
{
    struct Case {
        float start;
        std::vector<float> heights;  // after each call; the last call hands over
    };
    // Going by these heights, the hop rises 0.5 a call until it reaches at least 2, then falls 0.5
    // a call. The call whose height first gets to 0 or below hands over: from 0.1 it climbs to 2.1
    // in four calls, then falls five calls to −0.4.
    const Case cases[] = {
        {0.0f, {0.5f, 1.0f, 1.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f}},
        {0.1f, {0.6f, 1.1f, 1.6f, 2.1f, 1.6f, 1.1f, 0.6f, 0.1f, -0.4f}},
        {1.9f, {2.4f, 1.9f, 1.4f, 0.9f, 0.4f, -0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Damage state;
        // A hop does not steer, so its heading starts at 0.
        EXPECT_EQ(state.heading, 0.0f);
        Matrix world = Facing(30.0f, Vector3(4.0f, c.start, -2.0f));
        const Matrix before = world;
        for (size_t i = 0; i < c.heights.size(); ++i) {
            SCOPED_TRACE(i + 1);
            auto next = Step(state, world, 0.05f);
            EXPECT_NEAR(world._42, c.heights[i], 1e-5f);
            EXPECT_EQ(next != nullptr, i + 1 == c.heights.size());
            if (next) {
                EXPECT_TRUE(Is<WalkAround>(next.get()));
            }
        }
        // Only the height changes.
        world._42 = before._42;
        EXPECT_EQ(world, before);
    }
}

TEST(LedHumanTest, ThePersonWaitsThirtyFramesThenRisesEverFaster)
{
    LedHuman state;
    // Tilted, to show the rise follows the person's own up axis.
    const Matrix start = Matrix::CreateRotationX(0.5f) * Matrix::CreateTranslation(1.0f, 0.0f, 2.0f);
    Matrix world = start;
    for (int call = 1; call <= 29; ++call) {
        ASSERT_EQ(Step(state, world, 0.05f), nullptr);
        ASSERT_EQ(world, start) << "call " << call;
    }
    const Vector3 up(start._21, start._22, start._23);
    float travelled = 0.0f;
    // Call 30 + i moves i × 0.001 along up, so the total after call 33 is 0.006.
    const float steps[] = {0.0f, 0.001f, 0.002f, 0.003f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(30 + i);
        EXPECT_EQ(Step(state, world, 0.05f), nullptr) << "the rise never ends by itself";
        travelled += steps[i];
        const Vector3 expected = start.Translation() + up * travelled;
        EXPECT_NEAR(world._41, expected.x, 1e-6f);
        EXPECT_NEAR(world._42, expected.y, 1e-6f);
        EXPECT_NEAR(world._43, expected.z, 1e-6f);
    }
}

// ---- the states that look at the play scene ----

using ChaseTest = FieldTest;

// The index passed in is the current count, so it equals the person's position in humans. The
// constructor takes x and z, and the height is set afterwards.
Human* AddPerson(Game* game, const Vector3& at)
{
    Human* person = new Human(static_cast<int32_t>(game->humans.size()), game, at.x, at.z);
    person->world._42 = at.y;
    game->humans.push_back(person);
    return person;
}

void SetState(Human* person, StateBase* state)
{
    // The person owns its state, so the old one is deleted before the new one is installed.
    delete person->state;
    person->state = state;
}

TEST_F(ChaseTest, TheChaseGivesUpAtTenOrWhenThePersonIsTaken)
{
    struct Case {
        const char* name;
        float distance;
        std::function<StateBase*()> personState;
        bool givesUp;
    };
    const Case cases[] = {
        {"wandering at 9.9", 9.9f, [] { return new WalkAround(); }, false},
        {"wandering at 10", 10.0f, [] { return new WalkAround(); }, true},
        {"hopping at 5", 5.0f, [] { return new Damage(); }, false},
        {"contaminated at 1", 1.0f, [] { return new contaminatedHuman(); }, true},
        {"led away at 1", 1.0f, [] { return new LedHuman(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteInhabitants(*game);
        // Person 0 only fills index 0, so the chased person sits at index 1.
        AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
        Human* person = AddPerson(game, Vector3(0.0f, 0.0f, c.distance));
        SetState(person, c.personState());
        Chase state(1);
        EXPECT_EQ(state.heading, 0.0f);
        // The chaser faces +Z, straight at the person, so no turn is needed and the step of 0.2
        // happens even in the call that gives up.
        Matrix world = Facing(0.0f, Vector3(0.0f, 0.0f, 0.0f));
        auto next = Step(state, world, 0.2f);
        EXPECT_EQ(next != nullptr, c.givesUp);
        if (next) {
            EXPECT_TRUE(Is<WalkAround>(next.get()));
        }
        // Facing the person, it steps forward in the same call.
        EXPECT_NEAR(world._43, 0.2f, 1e-6f);
    }
}

TEST_F(ChaseTest, TheDistanceIsTheOneBeforeTheStep)
{
    // After the 0.2 step the gap would be 9.85, under 10; the handover shows the gap is measured
    // before the step.
    AddPerson(game, Vector3(0.0f, 0.0f, 10.05f));
    Chase state(0);
    Matrix world;
    auto next = Step(state, world, 0.2f);
    EXPECT_NEAR(world._43, 0.2f, 1e-6f);
    EXPECT_TRUE(Is<WalkAround>(next.get())) << "measured at 10.05, before the step to 9.85";
}

TEST_F(ChaseTest, TheChaserTurnsTwoDegreesACallAndStepsOnlyWhenFacingThePerson)
{
    AddPerson(game, Vector3(5.0f, 0.0f, 0.0f));  // yaw 90 from the chaser
    Chase state(0);
    // Facing 85 and aiming at 90, two calls of 2 degrees reach 89. The third turns the last degree
    // and steps 0.2 along +X in the same call.
    Matrix world = Facing(85.0f, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Step(state, world, 0.2f), nullptr);
    EXPECT_NEAR(YawOf(world), 87.0f, 1e-3f);
    EXPECT_EQ(world.Translation(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Step(state, world, 0.2f), nullptr);
    EXPECT_NEAR(YawOf(world), 89.0f, 1e-3f);
    EXPECT_EQ(world.Translation(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Step(state, world, 0.2f), nullptr);
    EXPECT_NEAR(YawOf(world), 90.0f, 1e-3f);
    EXPECT_NEAR(world._41, 0.2f, 1e-5f);
}

TEST_F(ChaseTest, TheChaseReadsThePersonAtItsIndex)
{
    AddPerson(game, Vector3(-5.0f, 0.0f, 0.0f));
    AddPerson(game, Vector3(5.0f, 0.0f, 0.0f));
    Chase state(1);
    EXPECT_EQ(state.targetIndex, 1);
    // Person 0 at −x would need yaw −90; one 2-degree call from 88 to 90 shows person 1 was read.
    Matrix world = Facing(88.0f, Vector3(0.0f, 0.0f, 0.0f));
    Step(state, world, 0.2f);
    EXPECT_NEAR(YawOf(world), 90.0f, 1e-3f) << "toward +x, where person 1 stands";
}

using AttackTest = FieldTest;

TEST_F(AttackTest, TheAttackerFacesThePlayerWithoutMovingUntilFifty)
{
    struct Case {
        float distance;
        bool givesUp;
    };
    const Case cases[] = {{10.0f, false}, {49.9f, false}, {50.0f, true}, {80.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        delete game->player;
        // The player at (−d, 1, 0) lies at yaw −90 from the attacker at the origin. Going by the
        // cases, the attacker gives up from 50 on.
        AddPlayer(Vector3(-c.distance, 1.0f, 0.0f));  // yaw -90
        Attack state;
        EXPECT_EQ(state.heading, 0.0f);
        // One call turns 8 degrees, from −80 to −88, and leaves the position alone whatever the
        // distance.
        Matrix world = Facing(-80.0f, Vector3(0.0f, 1.0f, 0.0f));
        auto next = Step(state, world, 0.1f);
        EXPECT_NEAR(YawOf(world), -88.0f, 1e-3f);
        EXPECT_EQ(world.Translation(), Vector3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(next != nullptr, c.givesUp);
        if (next) {
            EXPECT_TRUE(Is<WalkAround>(next.get()));
        }
    }
}

TEST_F(AttackTest, WithoutAPlayerTheAttackerTurnsTowardNinetyForEver)
{
    Attack state;
    Matrix world = Facing(0.0f, Vector3(20.0f, 1.0f, 20.0f));
    const float yaws[] = {8.0f, 16.0f, 24.0f};
    for (float yaw : yaws) {
        EXPECT_EQ(Step(state, world, 0.1f), nullptr);
        EXPECT_NEAR(YawOf(world), yaw, 1e-3f);
    }
    // After 24 degrees, nine more calls of at most 8 reach 90. The 200 calls show it then holds
    // 90, stays in place and never hands over.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Step(state, world, 0.1f), nullptr);
    EXPECT_NEAR(YawOf(world), 90.0f, 1e-3f);
    EXPECT_EQ(world.Translation(), Vector3(20.0f, 1.0f, 20.0f));
}

// Outside the play scene there is nothing to chase or face: the states
// change nothing and stay.
class OtherScene final : public SceneBase
{
};

// Each case replaces the current scene, with another scene and with none. Chase aims at an index
// with no person, and both states must return nothing and leave the matrix as it was.
TEST_F(AttackTest, OutsideThePlaySceneTheStatesThatNeedItChangeNothing)
{
    struct Case {
        const char* name;
        std::function<SceneBase*()> scene;
    };
    const Case scenes[] = {
        {"another scene", [] { return new OtherScene(); }},
        {"no scene", [] { return nullptr; }},
    };
    for (const Case& c : scenes) {
        SCOPED_TRACE(c.name);
        SceneManager::GetInstance().AdoptSceneForTest(c.scene());
        const Matrix start = Facing(10.0f, Vector3(1.0f, 2.0f, 3.0f));
        Chase chase(3);  // no person 3 anywhere
        Attack attack;
        Matrix world = start;
        EXPECT_EQ(Step(chase, world, 0.2f), nullptr);
        EXPECT_EQ(Step(attack, world, 0.1f), nullptr);
        EXPECT_EQ(world, start);
    }
    // The fixture's scene is gone with the first adoption.
    game = gametest::MakeCurrentGame();
}

} // namespace
