// People: wandering with a bob, contaminated by a chasing enemy within 3,
// hopping when hit, and rising and fading out when led away, with the
// priorities between these within one frame.
#include "InhabitantsTestSupport.h"

#include "AI/Damage.h"
#include "AI/LedHuman.h"
#include "AI/contaminatedHuman.h"
#include "Hud/BeamPoint.h"
#include "LxDirect3D.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace fieldtest;

using HumanTest = FieldTest;

TEST_F(HumanTest, APersonStartsHealthyAndWanderingWithItsFourModels)
{
    // Seeding 31 and drawing twice predicts the constructor's draws: the heading is rand() % 360,
    // and the frames are 60 to 300 in steps of 60, e.g. rand() % 5 = 2 gives 180.
    srand(31);
    const int heading = rand() % 360;
    const int frames = (rand() % 5) * 60 + 60;
    // Reseeding makes the constructor draw the same two values the test just computed.
    srand(31);
    // The arguments are list index 4, the game, then x = 12 and z = -7; y starts at 0.
    Human person(4, game, 12.0f, -7.0f);

    ModelCache& cache = ModelCache::GetInstance();
    EXPECT_EQ(person.model, cache.GetModel("Data/human/normalHuman.gltf"));
    EXPECT_EQ(person.contaminatedModel, cache.GetModel("Data/human/contaminatedHuman.gltf"));
    EXPECT_EQ(person.heartModel, cache.GetModel("Data/human/brokenHeart.gltf"));
    EXPECT_EQ(person.ledModel, cache.GetModel("Data/human/LedHuman.gltf"));
    // The glow uses the same model as the led look.
    EXPECT_EQ(person.ledGlowModel, person.ledModel);
    EXPECT_EQ(person.world, Matrix::CreateTranslation(12.0f, 0.0f, -7.0f));
    EXPECT_EQ(person.radius, 2.0f);
    EXPECT_EQ(person.listIndex, 4);
    EXPECT_EQ(person.game, game);
    ASSERT_TRUE(Is<WalkAround>(person.state));
    EXPECT_EQ(person.state->heading, static_cast<float>(heading));
    EXPECT_EQ(static_cast<WalkAround*>(person.state)->framesLeft, frames);
    EXPECT_EQ(person.kind, 0);
    EXPECT_TRUE(person.showNormal);
    EXPECT_FALSE(person.showContaminated);
    EXPECT_FALSE(person.showLed);
    EXPECT_EQ(person.alpha, 0.7f);
    EXPECT_EQ(person.contaminationEffectFrames, 120);
    EXPECT_TRUE(person.beamBonusPending);
    EXPECT_TRUE(person.leadEffectPending);
    EXPECT_EQ(person.beamPoint, nullptr);
    EXPECT_NE(person.additiveBlend, nullptr);
    EXPECT_NE(person.alphaBlend, nullptr);
}

TEST_F(HumanTest, AWanderingPersonBobsAndCarriesItsHeartAbove)
{
    Human* person = AddPerson(game, Vector3(2.0f, 0.0f, 3.0f));
    for (int update = 0; update < 40; ++update) {
        person->Update();
        // The height uses the angle before the step, so update 0 is at height 0 and update n at
        // sin(n·5°)·0.2, computed in float like the code under test.
        const double expected = std::sin(static_cast<double>(update * 5.0f * 0.017453292f)) * 0.2;
        ASSERT_NEAR(person->world._42, expected, 1e-6) << "update " << update + 1;
        // The heart rides 6 above the person and follows every bob.
        ASSERT_EQ(person->heartWorld, Matrix::CreateTranslation(0.0f, 6.0f, 0.0f) * person->world);
    }
    // Forty updates at 5 degrees each leave bobAngle at 200.
    EXPECT_EQ(person->bobAngle, 200.0f);
}

TEST_F(HumanTest, HoppingAndRisingPeopleDoNotBob)
{
    struct Case {
        const char* name;
        std::function<StateBase*()> state;
        float heightAfter;
    };
    const Case cases[] = {
        {"hopping", [] { return new Damage(); }, 1.5f},
        {"led away", [] { return new LedHuman(); }, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Human* person = AddPerson(game, Vector3(0.0f, 1.0f, 0.0f));
        // At 90 degrees a bob would add sin 90°·0.2 = 0.2, so heights of exactly 1.5 and 1.0 show
        // no bob, and the angle must not advance.
        person->bobAngle = 90.0f;
        SetState(person, c.state());
        person->Update();
        EXPECT_NEAR(person->world._42, c.heightAfter, 1e-6f);
        EXPECT_EQ(person->bobAngle, 90.0f);
    }
}

// A wandering person within 3 of a chasing enemy (downed or not) is
// contaminated in its own update.
TEST_F(HumanTest, AChasingEnemyWithinThreeContaminatesAWanderingPerson)
{
    struct Case {
        const char* name;
        float distance;
        bool downed;
        bool contaminated;
    };
    // The reach is inclusive: 3 contaminates and 3.01 does not, and being downed does not stop a
    // chaser from contaminating.
    const Case cases[] = {
        {"at 2", 2.0f, false, true},
        {"at exactly 3", 3.0f, false, true},
        {"at 3.01", 3.01f, false, false},
        {"downed, at 1", 1.0f, true, true},
        {"far away", 40.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the field so that only its own person and chaser take part.
        DeleteInhabitants(*game);
        Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
        ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, c.distance));
        enemy->downed = c.downed;
        person->Update();
        EXPECT_EQ(Is<contaminatedHuman>(person->state), c.contaminated);
        EXPECT_EQ(person->kind, c.contaminated ? 1 : 0);
        EXPECT_EQ(person->showNormal, !c.contaminated);
        EXPECT_EQ(person->showContaminated, c.contaminated);
        if (c.contaminated) {
            // The adopting update already counts the effect down from 120 to 119.
            EXPECT_EQ(person->contaminationEffectFrames, 119) << "counted from the adopting update";
        }
    }
}

TEST_F(HumanTest, EmptyEnemyEntriesAreSkippedAndTwoEnemiesMakeOneContamination)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    // Null entries sit between two chasers in reach, at 1 on x and at 1 on z, so the loop has to
    // skip them and still reach both.
    game->chaseEnemies.push_back(nullptr);
    AddChaser(game, Vector3(1.0f, 0.0f, 0.0f));
    game->chaseEnemies.push_back(nullptr);
    AddChaser(game, Vector3(0.0f, 0.0f, 1.0f));
    // Setting obstacleContact beforehand shows that adopting the new state clears it.
    person->obstacleContact = true;
    person->Update();
    EXPECT_TRUE(Is<contaminatedHuman>(person->state));
    EXPECT_FALSE(person->obstacleContact) << "a new state can be turned by an obstacle again";
    // The leak checker of the sanitizer build sees the first one freed.
    game->chaseEnemies.erase(std::remove(game->chaseEnemies.begin(), game->chaseEnemies.end(), nullptr),
                             game->chaseEnemies.end());
}

// Every chasing enemy within 3 of a wandering person makes a contamination
// of its own, with its own random draws; the last one made is adopted.
TEST_F(HumanTest, EveryChasingEnemyWithinThreeMakesItsOwnContamination)
{
    constexpr unsigned Seed = 77;
    // The 64 values from seed 77 let the test count how many rand() calls an update made, by
    // finding where the next rand() stands in this list.
    std::vector<int> sequence(64);
    srand(Seed);
    for (int& r : sequence)
        r = rand();
    // The random numbers one update of the person draws, found by where in
    // the seeded sequence the next one stands.
    const auto drawsOfAnUpdate = [&](int inReach) {
        DeleteInhabitants(*game);
        Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
        // A chaser 20 away keeps the field non-empty without being in reach.
        AddChaser(game, Vector3(0.0f, 0.0f, 20.0f));
        for (int k = 0; k < inReach; ++k)
            AddChaser(game, Vector3(0.5f * static_cast<float>(k), 0.0f, 1.0f));
        srand(Seed);
        person->Update();
        const int draws = static_cast<int>(std::find(sequence.begin(), sequence.end(), rand()) - sequence.begin());
        EXPECT_EQ(Is<contaminatedHuman>(person->state), inReach > 0) << inReach;
        return std::make_pair(draws, person->state);
    };
    // none is the draw count of an update with no contamination; one is the extra draws each
    // contamination adds.
    const int none = drawsOfAnUpdate(0).first;
    const int one = drawsOfAnUpdate(1).first - none;
    EXPECT_GT(one, 0);
    for (int inReach = 2; inReach <= 3; ++inReach) {
        SCOPED_TRACE(inReach);
        const auto [draws, state] = drawsOfAnUpdate(inReach);
        // The draws grow by one for every chaser in reach, so each chaser makes its own
        // contamination.
        EXPECT_EQ(draws, none + inReach * one);
        // The adopted state is the one made from the last draws.
        srand(Seed);
        // Replaying all but the last one draws and then constructing a contaminatedHuman
        // reproduces the state made from the final draws.
        for (int i = 0; i < draws - one; ++i)
            rand();
        const contaminatedHuman last;
        ASSERT_TRUE(Is<contaminatedHuman>(state));
        EXPECT_EQ(state->heading, last.heading);
        EXPECT_EQ(static_cast<const contaminatedHuman*>(state)->framesLeft, last.framesLeft);
    }
}

TEST_F(HumanTest, OnlyAWanderingPersonIsContaminated)
{
    struct Case {
        const char* name;
        std::function<StateBase*()> state;
    };
    const Case cases[] = {
        {"hopping", [] { return new Damage(); }},
        {"already contaminated", [] {
             auto* s = new contaminatedHuman();
             // In the already-contaminated case, framesLeft is set to 100.
             s->framesLeft = 100;
             return s;
         }},
        {"led away", [] { return new LedHuman(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteInhabitants(*game);
        Human* person = AddPerson(game, Vector3(0.0f, 1.0f, 0.0f));
        StateBase* state = c.state();
        SetState(person, state);
        AddChaser(game, Vector3(0.0f, 1.0f, 1.0f));
        person->Update();
        // The pointer is unchanged, so no contamination replaced a hop, a contamination or a lead,
        // and kind stays 0.
        EXPECT_EQ(person->state, state) << "no new state";
        EXPECT_EQ(person->kind, 0);
    }
}

TEST_F(HumanTest, AHitWinsOverAContaminationInTheSameFrame)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    AddChaser(game, Vector3(0.0f, 0.0f, 2.0f));
    person->hitByBullet = true;
    person->Update();
    // The hit takes the state and consumes the flag, but kind and the looks still switch to
    // contaminated, and the effect does not start counting.
    EXPECT_TRUE(Is<Damage>(person->state));
    EXPECT_FALSE(person->hitByBullet);
    EXPECT_EQ(person->kind, 1);
    EXPECT_FALSE(person->showNormal);
    EXPECT_TRUE(person->showContaminated);
    EXPECT_EQ(person->contaminationEffectFrames, 120) << "it does not count while hopping";
}

TEST_F(HumanTest, AContaminatedPersonHitHopsAndWandersOnContaminated)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    ChaseEnemy* enemy = AddChaser(game, Vector3(0.0f, 0.0f, 1.0f));
    person->Update();
    ASSERT_TRUE(Is<contaminatedHuman>(person->state));
    // Moving the chaser 50 away keeps the person from being contaminated again during the hop.
    enemy->world._43 = 50.0f;
    person->bobAngle = 0.0f;  // the hop starts from the ground
    person->hitByBullet = true;
    int updates = 0;
    do {
        person->Update();
        ++updates;
    } while (!Is<WalkAround>(person->state) && updates < 20);
    // The hit update plus 8 hop updates pass before the person wanders again, and it stays of kind
    // 1 with the contaminated look.
    EXPECT_EQ(updates, 1 + 8) << "the hit frame, then the hop";
    EXPECT_EQ(person->kind, 1);
    EXPECT_TRUE(person->showContaminated);

    // Wandering again, it can be contaminated anew; the effect frames are not refilled.
    const int32_t frames = person->contaminationEffectFrames;
    // The person is put back in a wandering state, and the chaser is placed 1 ahead of it so that
    // it is in reach.
    SetState(person, TurningOnly(person->world));
    enemy->world._43 = person->world._43 + 1.0f;
    enemy->world._41 = person->world._41;
    person->Update();
    EXPECT_TRUE(Is<contaminatedHuman>(person->state));
    // The effect goes on from where it stood, one frame less, rather than starting again at 120.
    EXPECT_EQ(person->contaminationEffectFrames, frames - 1);
}

TEST_F(HumanTest, TheContaminationEffectCountsDownToZeroWhileContaminated)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    auto* state = new contaminatedHuman();
    // The large framesLeft keeps the person contaminated through all 130 updates.
    state->framesLeft = 100000;
    SetState(person, state);
    for (int i = 0; i < 130; ++i)
        person->Update();
    // After 130 updates, more than the 120 effect frames, the count rests at 0 and goes no lower.
    EXPECT_EQ(person->contaminationEffectFrames, 0);
}

// The lead: needs a player, the person in range and the lead complete.
TEST_F(HumanTest, ACompletedLeadTakesThePersonAway)
{
    struct Case {
        const char* name;
        bool player, inRange, complete;
        bool led;
    };
    const Case cases[] = {
        {"all three", true, true, true, true},
        {"no player", false, true, true, false},
        {"out of range", true, false, true, false},
        {"not complete", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteInhabitants(*game);
        // The player is deleted in each case so that the no-player case has none; AddPlayer then
        // supplies one 5 away.
        delete game->player;
        game->player = nullptr;
        if (c.player)
            AddPlayer(Vector3(0.0f, 0.0f, -5.0f));
        Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
        person->inLeadRange = c.inRange;
        person->leadComplete = c.complete;
        person->Update();
        EXPECT_EQ(Is<LedHuman>(person->state), c.led);
        // A lead gives kind 2, shows the led look and makes a marker owned by the person, while
        // showNormal stays as it was.
        EXPECT_EQ(person->kind, c.led ? 2 : 0);
        EXPECT_EQ(person->showLed, c.led);
        EXPECT_TRUE(person->showNormal) << "the other looks stay as they were";
        EXPECT_EQ(person->beamPoint != nullptr, c.led);
        if (c.led) {
            EXPECT_EQ(person->beamPoint->owner, person);
        }
    }
}

TEST_F(HumanTest, ALeadWinsOverAContaminationAndTakesAHoppingPerson)
{
    AddPlayer(Vector3(0.0f, 0.0f, -5.0f));
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    // The person is hopping with a chaser in reach, yet the lead still takes it.
    SetState(person, new Damage());
    AddChaser(game, Vector3(0.0f, 0.0f, 1.0f));
    person->inLeadRange = true;
    person->leadComplete = true;
    person->Update();
    EXPECT_TRUE(Is<LedHuman>(person->state));
    EXPECT_EQ(person->kind, 2);

    Human* wanderer = AddPerson(game, Vector3(10.0f, 0.0f, 0.0f));
    AddChaser(game, Vector3(10.0f, 0.0f, 1.0f));
    wanderer->inLeadRange = true;
    wanderer->leadComplete = true;
    // Within this one update the wanderer is first contaminated (showContaminated) and then led,
    // so kind ends at 2.
    wanderer->Update();
    EXPECT_TRUE(Is<LedHuman>(wanderer->state));
    EXPECT_EQ(wanderer->kind, 2) << "led, though contaminated first within the frame";
    EXPECT_TRUE(wanderer->showContaminated);
    EXPECT_TRUE(wanderer->showLed);
}

// A hit in the frame the lead completes hops the person; the lead takes it
// in the next frame with a fresh marker, and the first marker is not lost.
TEST_F(HumanTest, AHitWinsOverALeadAndTheLeadFollowsInTheNextFrame)
{
    AddPlayer(Vector3(0.0f, 0.0f, -5.0f));
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    person->inLeadRange = true;
    person->leadComplete = true;
    person->hitByBullet = true;
    person->Update();
    // The hop wins the state, but kind is already 2 and the marker already exists in the hit
    // update.
    EXPECT_TRUE(Is<Damage>(person->state));
    EXPECT_EQ(person->kind, 2);
    EXPECT_NE(person->beamPoint, nullptr);
    person->Update();
    EXPECT_TRUE(Is<LedHuman>(person->state));
    EXPECT_NE(person->beamPoint, nullptr);
}

TEST_F(HumanTest, ALedPersonFadesIntoItsGlowAndFinishesLeaving)
{
    AddPlayer(Vector3(0.0f, 0.0f, -5.0f));
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    person->inLeadRange = true;
    person->leadComplete = true;

    int alphaZeroAt = 0, ledFullAt = 0, glowFullAt = 0, leftAt = 0;
    // The loop stops at the update in which finishedLeaving turns true, or after 400 updates.
    for (int update = 1; update <= 400 && !leftAt; ++update) {
        person->Update();
        if (!alphaZeroAt && person->alpha == 0.0f)
            alphaZeroAt = update;
        if (!ledFullAt && person->ledAlpha == 1.0f)
            ledFullAt = update;
        if (!glowFullAt && person->glowAlpha == 0.8f)
            glowFullAt = update;
        if (person->finishedLeaving)
            leftAt = update;
        if (update == 70) {
            EXPECT_GT(person->alpha, 0.0f);
        }
    }
    // Starting at 0.7, alpha is still above 0 at update 70 and 0 from 71; the led look is full at
    // 101, the glow reaches 0.8 at 182, and leaving ends at 351.
    EXPECT_EQ(alphaZeroAt, 71);
    EXPECT_EQ(ledFullAt, 101);
    EXPECT_EQ(glowFullAt, 182);
    EXPECT_EQ(leftAt, 351);
    EXPECT_EQ(person->ledAlpha, 0.0f);
    EXPECT_GT(person->world._42, 10.0f) << "it has risen out of the field";
}

// ---- drawing ----

TEST_F(HumanTest, TheDamageTintLastsTenDrawsAndTheNextUpdateRearmsIt)
{
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    LxShaderManager::GetInstance().standardShader.SetToDevice();
    // An update without a flash sets damageFlashFrames to 10.
    person->Update();
    EXPECT_EQ(person->damageFlashFrames, 10);
    const uint64_t plain = DrawsOf([&] { person->Draw(); });
    ASSERT_GT(plain, 0u);

    person->damageFlash = true;
    for (int draw = 1; draw <= 10; ++draw) {
        // Each of the ten flashing draws doubles the draw count and uses up one frame, going from
        // 9 down to 0.
        EXPECT_EQ(DrawsOf([&] { person->Draw(); }), 2 * plain) << "draw " << draw;
        EXPECT_EQ(person->damageFlashFrames, 10 - draw);
    }
    // With no frames left the draw is plain again, though damageFlash stays set until the next
    // update clears it and sets the frames back to 10.
    EXPECT_EQ(DrawsOf([&] { person->Draw(); }), plain);
    EXPECT_TRUE(person->damageFlash);
    person->Update();
    EXPECT_FALSE(person->damageFlash);
    EXPECT_EQ(person->damageFlashFrames, 10);
}

// What each look draws, counted in model draws.
TEST_F(HumanTest, EachLookDrawsItsModelsAndTheHeartOnlyUntilLed)
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.SetToDevice();
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    const uint64_t normal = DrawsOf([&] { shader.DrawModel(person->model, 1.0f); });
    const uint64_t contaminated = DrawsOf([&] { shader.DrawModel(person->contaminatedModel, 1.0f); });
    const uint64_t heart = DrawsOf([&] { shader.DrawModel(person->heartModel, 1.0f); });
    const uint64_t led = DrawsOf([&] { shader.DrawModel(person->ledModel, 1.0f); });
    // The product is nonzero only when every model issues at least one draw.
    ASSERT_GT(normal * contaminated * heart * led, 0u);

    struct Case {
        const char* name;
        bool normal, contaminated, led, flash;
        uint64_t draws;
    };
    // The led look counts twice, for the led model and for its glow, which shares that model; the
    // heart goes with the contaminated look only until led, yet a flash redraws the contaminated
    // model and the heart once more.
    const Case cases[] = {
        {"healthy", true, false, false, false, normal},
        {"contaminated", false, true, false, false, contaminated + heart},
        {"contaminated, flashing", false, true, false, true, 2 * (contaminated + heart)},
        {"led", true, false, true, false, normal + 2 * led},
        {"contaminated and led", false, true, true, false, contaminated + 2 * led},
        {"contaminated and led, flashing", false, true, true, true, 2 * contaminated + heart + 2 * led},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        person->showNormal = c.normal;
        person->showContaminated = c.contaminated;
        person->showLed = c.led;
        person->damageFlash = c.flash;
        // The frames are reset to 10 in every case so that a flash case draws as flashing.
        person->damageFlashFrames = 10;
        EXPECT_EQ(DrawsOf([&] { person->Draw(); }), c.draws);
    }
}

TEST_F(HumanTest, AfterItsMarkerAPersonPutsTheModelShaderBack)
{
    AddPlayer(Vector3(0.0f, 0.0f, -5.0f));
    gametest::SetCamera(Vector3(0.0f, 5.0f, -20.0f), Vector3(0.0f, 0.0f, 0.0f));
    Human* person = AddPerson(game, Vector3(0.0f, 0.0f, 0.0f));
    person->inLeadRange = true;
    person->leadComplete = true;
    person->Update();
    ASSERT_NE(person->beamPoint, nullptr);
    // Twenty more updates raise the led look's visibility enough for Draw to issue draws.
    for (int i = 0; i < 20; ++i)
        person->Update();  // visible enough to draw

    LxShaderManager& shaders = LxShaderManager::GetInstance();
    ID3D11DeviceContext* context = LxDirect3D::GetInstance().GetDeviceContext();
    auto boundVertexShader = [context] {
        ID3D11VertexShader* vs = nullptr;
        // VSGetShader adds a reference, so it is released at once; the pointer is only compared.
        context->VSGetShader(&vs, nullptr, nullptr);
        if (vs)
            vs->Release();
        return vs;
    };

    shaders.standardShader.SetToDevice();
    person->beamPoint->Draw();
    // The marker's draw leaves the sprite vertex shader bound, and the person's Draw must put the
    // standard one back.
    EXPECT_EQ(boundVertexShader(), shaders.spriteShader.vertexShader) << "the marker's pass leaves its programs";

    shaders.standardShader.SetToDevice();
    person->Draw();
    EXPECT_EQ(boundVertexShader(), shaders.standardShader.vertexShader);
}

} // namespace
