/*
 * Wraps a `Game` built as the play scene builds itself and draws only its field. `Init` collects
 * non-owning pointers to the game's scenery lists in draw order and to the type-16 cloud
 * billboards, keeping each cloud's starting position beside it. `Frame` runs cloud updates, clear,
 * camera, `Draw` and an optional present in that order. `Draw` records per-frame timings in
 * `cost_`. Every call other than `Init` and `Release` needs a successful `Init`, since they
 * dereference `game_`.
 */
#include "FieldScene.h"

#include "Chara/Player.h"
#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "LxModel.h"
#include "LxTexture.h"
#include "Object/Scenery.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"

#include <time.h>

#include <cstdlib>

namespace field {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// The billboard type of the ambient clouds.
constexpr int32_t kCloudType = 16;

// Milliseconds from the given clock; thread CPU time and monotonic wall time are both read through
// this.
double Now(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

template <class T>
void Append(std::vector<ObjectBase*>& out, const std::vector<T*>& list)
{
    out.insert(out.end(), list.begin(), list.end());
}

// A null object, a null model or a model with no nodes all count as not loaded.
bool Loaded(const ObjectBase* o)
{
    return o && o->model && !o->model->Nodes.empty();
}

} // namespace

const std::vector<CameraSpot>& BenchSpots()
{
    static const std::vector<CameraSpot> spots = {
        {"centre", 0, 0, 0},
        {"houses (0, -150)", 0, -150, 0},
        {"(100, 0) along -x", 100, 0, -90},
    };
    return spots;
}

FieldScene::FieldScene() = default;

FieldScene::~FieldScene()
{
    Release();
}

bool FieldScene::Init()
{
    // Drops any earlier scene first, so a second `Init` keeps no pointers into the old game.
    Release();
    // The level build draws from the C runtime's rand (people, enemies, clouds):
    // start it where a fresh process starts it, so every run sees the same field.
    std::srand(1);
    game_ = std::make_unique<Game>();
    Game& g = *game_;
    // The lists in the order the play scene draws them.
    Append(scenery_, g.trees);
    Append(scenery_, g.backTrees);
    Append(scenery_, g.sideBackTrees);
    Append(scenery_, g.blueHomes);
    Append(scenery_, g.orangeHomes);
    Append(scenery_, g.redHomes);
    Append(scenery_, g.fences);
    Append(scenery_, g.sideFences);

    EffectPool* pool = EffectPool::GetInstance();
    // `clouds_` and `cloudStarts_` are filled together, so index i in one matches index i in the
    // other.
    for (int32_t i = 0; i < pool->GetBillboardCount(kCloudType); ++i) {
        BillboardEffect* cloud = pool->GetBillboard(kCloudType, i);
        clouds_.push_back(cloud);
        cloudStarts_.push_back(cloud->position);
    }
    // Only the first scenery object is checked; it stands in for the scenery models as a whole.
    return Loaded(g.ground) && Loaded(g.sky) && !scenery_.empty() && Loaded(scenery_.front()) && g.player;
}

void FieldScene::Release()
{
    // The pointer lists are cleared before `game_` is reset, so none outlive what they point to.
    clouds_.clear();
    cloudStarts_.clear();
    scenery_.clear();
    game_.reset();
}

void FieldScene::SetCamera(const CameraSpot& spot)
{
    Game& g = *game_;
    // Only x and z are set, at height 0; the follow camera derives the view from this world and
    // `cameraYaw`.
    g.player->world = Matrix::CreateTranslation(spot.x, 0, spot.z);
    g.cameraYaw = spot.yawDegrees;
    g.UpdateCamera();
}

void FieldScene::ResetClouds()
{
    // Respawns each cloud at the start recorded at `Init`, so repeated runs begin from the same
    // sky.
    for (size_t i = 0; i < clouds_.size(); ++i)
        clouds_[i]->Spawn(Matrix::CreateTranslation(cloudStarts_[i]));
}

void FieldScene::UpdateClouds()
{
    for (BillboardEffect* c : clouds_)
        c->Update();
}

void FieldScene::Clear()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, grey);
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

void FieldScene::Draw(Content content)
{
    Game& g = *game_;
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.SetToDevice();
    g.ground->Draw();
    // The sky is the one unlit model.
    shader.objectCB.Work().g_LightEnable = 0;
    g.sky->Draw();
    shader.objectCB.Work().g_LightEnable = 1;
    // Reset before the `Backdrop` return, so a backdrop-only frame reports zero costs.
    cost_ = DrawCost{};
    if (content == Content::Backdrop)
        return;

    // A zero scale collapses every vertex to one point, so the draw calls are issued but rasterise
    // nothing.
    const Matrix nothing = Matrix::CreateScale(0.0f);
    // Wall time and the calling thread's CPU time are both taken, so time spent waiting shows as
    // their gap; clouds get wall time only.
    const double wall0 = Now(CLOCK_MONOTONIC), cpu0 = Now(CLOCK_THREAD_CPUTIME_ID);
    if (content == Content::Shrunk) {
        // The calls ObjectBase::Draw makes, at a world of no size.
        for (ObjectBase* o : scenery_) {
            shader.objectTransform = nothing * o->world;
            shader.DrawModelPlain(o->model);
        }
    } else {
        for (ObjectBase* o : scenery_)
            o->Draw();
    }
    const double wall1 = Now(CLOCK_MONOTONIC), cpu1 = Now(CLOCK_THREAD_CPUTIME_ID);

    for (BillboardEffect* c : clouds_)
        c->Draw();
    const double wall2 = Now(CLOCK_MONOTONIC);
    cost_.sceneryWallMs = wall1 - wall0;
    cost_.sceneryCpuMs = cpu1 - cpu0;
    cost_.cloudsWallMs = wall2 - wall1;
}

void FieldScene::Frame(const CameraSpot& spot, bool present, Content content)
{
    // The play scene's order: updates see the previous frame's camera.
    if (content != Content::Backdrop)
        UpdateClouds();
    Clear();
    SetCamera(spot);
    Draw(content);
    if (present)
        LxDirect3D::GetInstance().GetSwapChain()->Present(0, 0);
}

} // namespace field
