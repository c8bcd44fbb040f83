// The level build: one fixed field (there is no level file). The order of
// creation matters: rand is never seeded, and the constructors called here
// and the effect pool's spawns draw from the one sequence.
#include "Scene/Game.h"
#include "Scene/GameBatches.h"

#include "Application.h"
#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyBullet.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "Hud/BeamPoint.h"
#include "Hud/BlackBack.h"
#include "Hud/CountDown.h"
#include "Hud/EnemyTreeGauge.h"
#include "Hud/Finish.h"
#include "Hud/GameOver.h"
#include "Hud/MinusNum.h"
#include "Hud/PlayerBeamGauge.h"
#include "Hud/PlayerHPGauge.h"
#include "Hud/QX.h"
#include "Hud/Time.h"
#include "ModelCache.h"
#include "Object/Scenery.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"
#include "TextureCache.h"

#include <cstdlib>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// Each of these also gets two wings and its own effect billboards in the loop at construction.
constexpr int32_t FirstAttackEnemies = 3;
constexpr int32_t FirstPeople = 10;
// Each cluster adds one billboard of type 16 plus gamebatch::CloudLinks more.
constexpr int32_t CloudClusters = 30;

struct TreePlace {
    float x, z;
};
// A tree's position in this table becomes its slot i for its effects, gauge and enemyTreeSlots
// entry.
constexpr TreePlace EnemyTreePlaces[] = {{-90.0f, 100.0f}, {-80.0f, -150.0f}, {80.0f, 150.0f}, {-20.0f, 80.0f},
                                         {130.0f, -130.0f}};

// Whole-number places; AddAt turns them into floats with y at 0.
struct Place {
    int x, z;
};

enum class House { Blue, Orange, Red };
struct HousePlace {
    int x, z;
    House kind;
};
// The kind picks the list. Within each colour's list, houses keep their table order.
constexpr HousePlace Houses[] = {
    {60, 190, House::Blue},     {80, 190, House::Orange},    {70, 50, House::Blue},       {70, 90, House::Blue},
    {100, 30, House::Blue},     {100, 50, House::Blue},      {100, 70, House::Blue},      {100, 90, House::Blue},
    {120, 50, House::Blue},     {120, 70, House::Blue},      {130, 160, House::Blue},     {140, 190, House::Orange},
    {150, 30, House::Blue},     {150, 50, House::Blue},      {150, 70, House::Blue},      {150, 160, House::Red},
    {-10, 140, House::Orange},  {-20, 40, House::Red},       {-60, 40, House::Orange},    {-60, 60, House::Orange},
    {-60, 80, House::Blue},     {-60, 100, House::Blue},     {-60, 120, House::Orange},   {-60, 140, House::Blue},
    {-60, 160, House::Red},     {-60, 180, House::Blue},     {-120, 40, House::Blue},     {-120, 60, House::Red},
    {-120, 80, House::Orange},  {-120, 100, House::Blue},    {-120, 120, House::Red},     {-120, 140, House::Blue},
    {-120, 160, House::Orange}, {-120, 180, House::Blue},    {140, -50, House::Red},      {0, -120, House::Blue},
    {20, -170, House::Red},     {30, -130, House::Orange},   {30, -145, House::Blue},     {35, -107, House::Blue},
    {103, -90, House::Orange},  {110, -150, House::Blue},    {-40, -150, House::Red},     {-60, -20, House::Blue},
    {-60, -40, House::Blue},    {-60, -60, House::Orange},   {-60, -80, House::Red},      {-120, -20, House::Red},
    {-120, -40, House::Orange}, {-120, -60, House::Orange},  {-120, -80, House::Blue},    {-120, -140, House::Red},
    {-10, -150, House::Orange}, {-120, -180, House::Blue},
};

// The braced list binds as an array reference, so N is deduced from the number of places.
template <class T, size_t N>
void AddAt(std::vector<T*>& list, const Place (&places)[N])
{
    for (const Place& p : places)
        list.push_back(new T(static_cast<float>(p.x), 0.0f, static_cast<float>(p.z)));
}

// A row at constant x: z from first to last (inclusive) by step.
template <class T>
void AddRowAlongZ(std::vector<T*>& list, int x, int first, int last, int step)
{
    // The test follows the sign of step, so rows may run either way. For example, 190, 40, 160, 40
    // gives z = 40, 80, 120, 160. The last value is reached only if it lies on the step, as with 3
    // to 195 by 3, which gives 65 fences.
    for (int z = first; step > 0 ? z <= last : z >= last; z += step)
        list.push_back(new T(static_cast<float>(x), 0.0f, static_cast<float>(z)));
}

// A row at constant z: x from first to last (inclusive) by step.
template <class T>
void AddRowAlongX(std::vector<T*>& list, int z, int first, int last, int step)
{
    for (int x = first; step > 0 ? x <= last : x >= last; x += step)
        list.push_back(new T(static_cast<float>(x), 0.0f, static_cast<float>(z)));
}

} // namespace

Game::Game()
{
    // Construction is the whole build; nothing further is needed before the first frame.
    Init();
}

void Game::Init()
{
    // Light: one white directional light from the upper left and a full
    // ambient; nothing changes it afterwards.
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    {
        LxConstantBuffer<cbLight>& light = shaders.lightCB;
        // The direction is normalised after it is set, so (1,-1,0) becomes about (0.707,-0.707,0).
        light.Work().g_DL_Dir = Vector3(1.0f, -1.0f, 0.0f);
        light.Work().g_DL_Dir.Normalize();
        light.Work().g_DL_Color = Vector3(3.0f, 3.0f, 3.0f);
        light.Work().g_AmbientLight = Vector3(1.0f, 1.0f, 1.0f);
        // Only the work copy is edited above; this one write sends all three values at once.
        light.WriteWorkData();
    }

    // The player first: the attacking enemies place themselves away from it.
    player = new Player(this);
    // Hands and wings are created right after the player, so the player is already in place when
    // they are constructed.
    leftHand = new PlayerLeftHand(this);
    rightHand = new PlayerRightHand(this);
    leftWing = new Wing("Data/player/playerLeftWing.gltf", this);
    rightWing = new Wing("Data/player/playerRightWing.gltf", this);

    EffectPool* pool = EffectPool::GetInstance();

    for (int32_t n = 0; n < FirstAttackEnemies; ++n) {
        // The index passed is the size before the push, so the enemies get 0, 1 and 2 in creation
        // order.
        attackEnemies.push_back(new AttackEnemy(static_cast<int32_t>(attackEnemies.size()), this));
        attackLeftWings.push_back(new Wing("Data/enemy/attackEnemyLeftWing.gltf", this));
        attackRightWings.push_back(new Wing("Data/enemy/attackEnemyRightWing.gltf", this));
        // Every enemy adds the same billboard types in the same order, so each type's count grows
        // by one (or by LaunchBillboards for type 0) per enemy.
        pool->AddBillboard(2);
        pool->AddBillboard(4);
        pool->AddBillboard(1);
        for (int32_t k = 0; k < gamebatch::LaunchBillboards; ++k)
            pool->AddBillboard(0);
    }

    for (const TreePlace& t : EnemyTreePlaces)
        enemyTrees.push_back(new EnemyTree(t.x, 0.0f, t.z));

    // Per tree, its billboards and models are added before being set to slot i. That makes index i
    // valid for SetBillboardIndex and SetModelIndex.
    for (int32_t i = 0; i < static_cast<int32_t>(enemyTrees.size()); ++i) {
        pool->AddBillboard(18);
        pool->AddBillboard(17);
        pool->AddModel(1);
        pool->AddModel(2);
        for (int32_t k = 0; k < gamebatch::TreeExplosionBillboards; ++k)
            pool->AddBillboard(7);

        const Matrix base = enemyTrees[i]->baseMatrix;
        // The type-17 billboard is spawned at the tree's base matrix. Models 1 and 2 are placed
        // there and locked so they stay on the tree.
        pool->SetBillboardIndex(17, i);
        pool->SpawnBillboard(base, 17);
        pool->SetModelIndex(1, i);
        pool->SetModelTransform(base, 1);
        pool->SetModelLocked(1, true);
        pool->SetModelIndex(2, i);
        pool->SetModelTransform(base, 2);
        pool->SetModelLocked(2, true);
        treeGauges.push_back(new EnemyTreeGauge(i, this));
        enemyTreeSlots.push_back(i);
    }

    for (int32_t n = 0; n < FirstPeople; ++n) {
        // The person's index is its place in humans, matching the slot of the billboards and model
        // added below.
        const int32_t index = static_cast<int32_t>(humans.size());
        // rand() % 301 gives 0 to 300, so z lies in -150 to 150. x lies in -100 to 150 the same
        // way. z is drawn first, and that order moves the rand sequence.
        const int z = std::rand() % 301 - 150;
        const int x = std::rand() % 251 - 100;
        humans.push_back(new Human(index, this, static_cast<float>(x), static_cast<float>(z)));
        // Billboards 13, 14 and 15 and model 0 are added one each per person. GameInput addresses
        // them by the same slot and removes them together.
        pool->AddBillboard(13);
        pool->AddBillboard(14);
        pool->AddBillboard(15);
        pool->AddModel(0);
    }

    // The sky and ground are the only singly held scenery; Draw turns lighting off around the sky
    // alone.
    ground = new Ground();
    sky = new Sky();

    // Scenery, group by group; a few fences stand twice where two rows meet.
    AddRowAlongZ(backTrees, 190, 40, 160, 40);
    // At z = 210 this gives x = 40 and 60.
    AddRowAlongX(sideBackTrees, 210, 40, 60, 20);
    AddRowAlongZ(backTrees, -150, 150, 210, 30);
    AddAt(sideBackTrees, {{-40, 210}});
    AddAt(trees, {{0, 160}, {8, 120}, {10, 100}, {12, 90}, {16, 70}, {18, 60}, {20, 50}});
    AddRowAlongZ(backTrees, 200, 40, -40, -40);
    AddRowAlongX(sideBackTrees, -210, 20, 140, 20);
    // From -196 to -168 by 4 gives eight trees.
    AddRowAlongZ(trees, 40, -196, -168, 4);
    AddRowAlongZ(trees, 40, -128, -112, 4);
    AddRowAlongZ(trees, 160, -150, -50, 10);
    AddAt(trees, {{0, -80}, {10, -15}, {10, -70}, {20, -60}, {30, -160}, {40, -135}, {40, -150}, {40, -155},
                  {40, -163}});
    AddRowAlongZ(backTrees, -150, 40, -120, -40);
    AddRowAlongX(sideBackTrees, -210, -20, -140, -20);
    AddAt(trees, {{-5, -30}, {-20, -50}, {-20, -90}, {-40, -70}, {-40, -100}, {-55, -100}, {-100, -130},
                  {-140, -195}});
    // Each house is built at y = 0 from its integer place.
    for (const HousePlace& h : Houses) {
        const float x = static_cast<float>(h.x);
        const float z = static_cast<float>(h.z);
        switch (h.kind) {
        case House::Blue: blueHomes.push_back(new BlueHome(x, 0.0f, z)); break;
        case House::Orange: orangeHomes.push_back(new OrangeHome(x, 0.0f, z)); break;
        case House::Red: redHomes.push_back(new RedHome(x, 0.0f, z)); break;
        }
    }
    AddRowAlongZ(fences, 180, 3, 195, 3);
    // At z = 200 this gives x = 0 to 177 by 3, which is 60 side fences.
    AddRowAlongX(sideFences, 200, 0, 177, 3);
    AddAt(fences, {{-55, 48}, {-55, 53}, {-57, 67}, {-57, 73}, {-57, 87}, {-57, 93}, {-57, 107}, {-57, 113},
                   {-57, 128}, {-57, 133}, {-57, 147}, {-57, 153}, {-57, 167}, {-57, 173}, {-57, 187}, {-57, 193},
                   {-57, 198}});
    AddRowAlongZ(fences, -140, 3, 195, 3);
    // With step -3 this runs from 0 down to -138.
    AddRowAlongX(sideFences, 200, 0, -138, -3);
    AddRowAlongZ(fences, 180, 3, -201, -3);
    AddRowAlongX(sideFences, -200, 0, 177, 3);
    AddAt(fences, {{-57, -27}, {-57, -33}, {-57, -46}, {-57, -52}, {-57, -68}});
    AddRowAlongZ(fences, -140, 3, -189, -3);
    AddRowAlongX(sideFences, -200, 0, -138, -3);
    // From -60 down to -135 gives 26 side fences along z = -100.
    AddRowAlongX(sideFences, -100, -60, -135, -3);
    AddRowAlongX(sideFences, -100, 36, -36, -3);

    // Several HUD pieces take this Game, so they are created after the lists they may read.
    countDown = new CountDown();
    timeDisplay = new Time(this);
    minusNum = new MinusNum(this);
    qxCounter = new QX(this);
    hpGauge = new PlayerHPGauge(this);
    beamGauge = new PlayerBeamGauge(this);
    gameOverBanner = new GameOver();
    finishBanner = new Finish();
    blackBack = new BlackBack();

    // Clouds: chains of 11 billboards, each link a step from the one before.
    for (int32_t c = 0; c < CloudClusters; ++c) {
        pool->AddBillboard(16);
        // n is the count after the add, so the first billboard of the cluster sits at n - 1.
        const int32_t n = pool->GetBillboardCount(16);
        pool->SetBillboardIndex(16, n - 1);
        // The cluster start is drawn in -200 to 200 on both axes, at a height of -2.
        const int x = std::rand() % 401 - 200;
        const int z = std::rand() % 401 - 200;
        Vector3 p(static_cast<float>(x), -2.0f, static_cast<float>(z));
        pool->SpawnBillboard(Matrix::CreateTranslation(p), 16);
        for (int32_t k = 0; k < gamebatch::CloudLinks; ++k) {
            pool->AddBillboard(16);
            // After each add the count is n + k + 1, so n + k is the billboard just added.
            pool->SetBillboardIndex(16, n + k);
            // Each link moves -5 to 5 in x and z and 0 or 1 in y, so a chain never sinks. For
            // example, (10,-2,20) with steps 3, 1 and -4 becomes (13,-1,16).
            const int dx = std::rand() % 11 - 5;
            p.x += static_cast<float>(dx);
            const int dy = std::rand() % 2;
            p.y += static_cast<float>(dy);
            const int dz = std::rand() % 11 - 5;
            p.z += static_cast<float>(dz);
            pool->SpawnBillboard(Matrix::CreateTranslation(p), 16);
        }
    }

    // What comes later in the play (chasing enemies, shots, the marker of a
    // led person, effects no list holds yet) finds its files loaded: a file
    // read inside a frame is a hitch.
    for (const char* file : {ChaseEnemy::ModelFile, gamebatch::ChaseLeftWingFile, gamebatch::ChaseRightWingFile,
                             EnemyBullet::ModelFile, PlayerBullet::ModelFile, PlayerBeam::ModelFile})
        ModelCache::GetInstance().GetModel(file);
    // The texture is loaded here for the same reason as the models above it.
    TextureCache::GetInstance().GetTexture(BeamPoint::TextureFile);
    BillboardEffect::LoadSheets();

    // The background music starts only once a player exists.
    if (player)
        SoundBoard::GetInstance()->Play(SoundId_GameBGM);

    // All three camera vectors start at zero and are heap-allocated.
    cameraEye = new Vector3(0.0f, 0.0f, 0.0f);
    cameraTarget = new Vector3(0.0f, 0.0f, 0.0f);
    cameraUp = new Vector3(0.0f, 0.0f, 0.0f);

    // The mouse is captured: the input step measures it against the centre
    // of the client area and puts it back there.
    cursorCenter = POINT{640, 360};
    // (640, 360) is in client coordinates; it is converted to screen coordinates because
    // SetCursorPos works in screen space.
    ClientToScreen(Application::GetInstance().GetHWND(), &cursorCenter);
    SetCursorPos(cursorCenter.x, cursorCenter.y);
    // cursorHidden records that ShowCursor(FALSE) was called.
    ShowCursor(FALSE);
    cursorHidden = true;
}
