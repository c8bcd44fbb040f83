// A picture for a person to look at: people in their three looks, both
// kinds of enemy with their wings, an enemy bullet, an enemy tree at each
// growth stage and the score counter, drawn with the generated models the
// way the play scene draws them. Written to screenshots/inhabitants.png in
// the build directory.
#include "InhabitantsTestSupport.h"

#include "Chara/EnemyBullet.h"
#include "Chara/Wing.h"
#include "Hud/BeamPoint.h"
#include "Hud/QX.h"
#include "LxDirect3D.h"

#include <DirectXMath.h>

#include <string>

namespace {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using namespace fieldtest;
using gametest::Image;

constexpr int Sky[3] = {70, 90, 120};

// The screen pixel of a world point under the camera block.
DirectX::SimpleMath::Vector2 OnScreen(const Vector3& world)
{
    const cbCamera& camera = LxShaderManager::GetInstance().cameraCB.Work();
    const Vector3 p = DirectX::XMVector3Project(world, 0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 1.0f, camera.g_mP,
                                                camera.g_mV, Matrix::Identity);
    return {p.x, p.y};
}

// Pixels other than the background in a square around a screen point.
int InkAround(const Image& image, DirectX::SimpleMath::Vector2 at, int half)
{
    int count = 0;
    for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
        for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const auto p = image.At(x, y);
            if (std::abs(p[0] - Sky[0]) > 8 || std::abs(p[1] - Sky[1]) > 8 || std::abs(p[2] - Sky[2]) > 8)
                ++count;
        }
    return count;
}

using InhabitantsGpuTest = FieldTest;

TEST_F(InhabitantsGpuTest, EveryInhabitantIsDrawn)
{
    gametest::SetCamera(Vector3(0.0f, 6.0f, -20.0f), Vector3(0.0f, 5.0f, 8.0f));
    gametest::SetDaylight();
    AddPlayer(Vector3(0.0f, 0.0f, -28.0f));

    // People: healthy, contaminated with the broken heart, led away glowing.
    Human* healthy = AddPerson(game, Vector3(-13.0f, 0.0f, 0.0f));
    Human* contaminated = AddPerson(game, Vector3(-9.0f, 0.0f, 0.0f));
    ChaseEnemy* near = AddChaser(game, Vector3(-9.0f, 0.0f, 1.0f));
    contaminated->Update();
    near->world = Matrix::CreateTranslation(2.0f, 2.0f, 0.0f);
    Human* led = AddPerson(game, Vector3(-5.0f, 0.0f, 0.0f));
    led->inLeadRange = true;
    led->leadComplete = true;
    for (int i = 0; i < 140; ++i)
        led->Update();  // past full glow, still visible
    led->world._42 = 0.5f;
    ASSERT_TRUE(contaminated->showContaminated);
    ASSERT_TRUE(led->showLed);
    ASSERT_NE(led->beamPoint, nullptr);
    healthy->Update();

    // Both enemies with their wings, an attacking enemy's bullet in flight.
    ChaseEnemy* chaser = near;
    Wing chaseLeft("Data/enemy/chaseEnemyLeftWing.gltf", game);
    Wing chaseRight("Data/enemy/chaseEnemyRightWing.gltf", game);
    AttackEnemy* attacker = AddAttacker(game, Vector3(8.0f, 2.0f, 0.0f));
    Wing attackLeft("Data/enemy/attackEnemyLeftWing.gltf", game);
    Wing attackRight("Data/enemy/attackEnemyRightWing.gltf", game);
    for (int i = 0; i < 10; ++i) {
        chaseLeft.Update(true, 6, 1.0f, chaser->world);
        chaseRight.Update(false, 6, 1.0f, chaser->world);
        attackLeft.Update(true, 7, 0.7f, attacker->world);
        attackRight.Update(false, 7, 0.7f, attacker->world);
    }
    auto* bullet = new EnemyBullet(0, game);
    attacker->bullets.push_back(bullet);
    bullet->Launch();
    for (int i = 0; i < 40; ++i)
        bullet->Update();
    bullet->position = Vector3(13.0f, 3.0f, -4.0f);
    bullet->world = Matrix::CreateTranslation(bullet->position);

    // Enemy trees at growth stages 0, 1 and 2.
    const int growth[] = {500, 1000, 1800};
    EnemyTree* trees[3];
    for (int i = 0; i < 3; ++i) {
        trees[i] = new EnemyTree(-18.0f + 18.0f * i, 0.0f, 22.0f);
        game->enemyTrees.push_back(trees[i]);
        for (int n = 0; n < growth[i]; ++n)
            trees[i]->Update();
        ASSERT_EQ(trees[i]->stage, i);
    }

    game->qxCounter = new QX(game);
    game->score = 123;
    game->qxCounter->shownScore = 123;

    gametest::ClearTo(Sky[0], Sky[1], Sky[2]);
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    shaders.standardShader.SetToDevice();
    for (EnemyTree* tree : game->enemyTrees)
        tree->Draw();
    for (Human* person : game->humans)
        person->Draw();
    chaser->Draw();
    chaseLeft.Draw();
    chaseRight.Draw();
    attacker->Draw();
    attackLeft.Draw();
    attackRight.Draw();
    shaders.spriteShader.Begin(false, true);
    game->qxCounter->Draw();
    shaders.spriteShader.End();

    const Image image = gametest::ReadBack();
    const std::string path = gametest::SaveShot(image, "inhabitants.png");
    EXPECT_FALSE(path.empty());

    struct Spot {
        const char* name;
        Vector3 at;
    };
    const Spot spots[] = {
        {"healthy person", healthy->world.Translation() + Vector3(0.0f, 1.5f, 0.0f)},
        {"contaminated person", contaminated->world.Translation() + Vector3(0.0f, 1.5f, 0.0f)},
        {"broken heart", contaminated->heartWorld.Translation()},
        {"led person", led->world.Translation() + Vector3(0.0f, 1.5f, 0.0f)},
        {"chasing enemy", chaser->world.Translation()},
        {"attacking enemy", attacker->world.Translation()},
        {"enemy bullet", bullet->position},
        {"tree, stage 0", Vector3(-18.0f, 1.0f, 22.0f)},
        {"tree, stage 1", Vector3(0.0f, 2.5f, 22.0f)},
        {"tree, stage 1 second crown", trees[1]->addLeafWorld.Translation()},
        {"tree, stage 2", Vector3(18.0f, 4.0f, 22.0f)},
        {"tree, stage 2 crown", trees[2]->leafWorld.Translation()},
    };
    for (const Spot& s : spots)
        EXPECT_GT(InkAround(image, OnScreen(s.at), 4), 10) << s.name << " in " << path;

    // The wings spread beside their enemies.
    const auto chaseAt = OnScreen(chaser->world.Translation());
    EXPECT_GT(InkAround(image, {chaseAt.x - 30.0f, chaseAt.y}, 12) + InkAround(image, {chaseAt.x + 30.0f, chaseAt.y}, 12),
              20)
        << "chasing enemy's wings";
    // The counter's three digits in the upper right (ones at 1220..1254).
    EXPECT_GT(InkAround(image, {1237.0f, 40.0f}, 12), 40) << "ones digit";
    EXPECT_GT(InkAround(image, {1190.0f, 40.0f}, 12), 40) << "tens digit";
    EXPECT_GT(InkAround(image, {1136.0f, 40.0f}, 12), 40) << "hundreds digit";
    // The led person's marker, drawn during its Draw.
    const Vector3 marker = led->beamPoint->position;
    EXPECT_GT(InkAround(image, {marker.x + 640.0f, 360.0f - marker.y}, 6), 5) << "the marker";
}

// A play scene still current at exit is deleted after the device is gone:
// the inhabitants' blend states are released then without a word.
class ExitGame final : public Game
{
public:
    ExitGame() : Game(WithoutLevel{}) {}
    ~ExitGame() override { DeleteInhabitants(*this); }
};

TEST_F(InhabitantsGpuTest, InhabitantsDeletedAfterTheDeviceReleaseQuietly)
{
    auto* scene = new ExitGame();
    gametest::SetCamera(Vector3(0.0f, 5.0f, -20.0f), Vector3(0.0f, 0.0f, 0.0f));
    scene->player = new Player(scene);
    Human* person = new Human(0, scene, 0.0f, 0.0f);
    scene->humans.push_back(person);
    person->inLeadRange = true;
    person->leadComplete = true;
    // The people's states look at the current scene, which is the fixture's.
    person->Update();
    ASSERT_NE(person->beamPoint, nullptr);
    scene->chaseEnemies.push_back(new ChaseEnemy(Vector3(3.0f, 0.0f, 0.0f), scene));
    auto* attacker = new AttackEnemy(0, scene);
    scene->attackEnemies.push_back(attacker);
    attacker->bullets.push_back(new EnemyBullet(0, scene));
    scene->enemyTrees.push_back(new EnemyTree(5.0f, 0.0f, 5.0f));
    scene->qxCounter = new QX(scene);
    gametest::LeaveForExit(scene);
}

} // namespace
