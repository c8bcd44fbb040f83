#include "FieldScene.h"

#include "LxDirect3D.h"
#include "LxModel.h"
#include "LxSafeRelease.h"
#include "LxTexture.h"
#include "ModelCache.h"
#include "TextureCache.h"

#include <DirectXMath.h>

#include <time.h>

namespace field {

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;
using DirectX::SimpleMath::Vector4;

namespace {

double Now(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Cloud billboards: upright quads 10 across and 12 up, 128x128 cells, white at
// alpha 0.1, additive, drifting +0.1 along x a frame.
constexpr float kHalfWidth = 10.0f;
constexpr float kHalfHeight = 12.0f;
constexpr float kCell = 128.0f;
constexpr float kAlpha = 0.1f;

} // namespace

// ---- Cloud ----

Cloud::Cloud(const CloudPos& at)
{
    texture_ = TextureCache::GetInstance().GetTexture("Data/Texture/Cloud.png");
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    cullNone_ = d3d.CreateRasterizerState(D3D11_CULL_NONE, D3D11_FILL_SOLID, true, false);
    cullBack_ = d3d.CreateRasterizerState(D3D11_CULL_BACK, D3D11_FILL_SOLID, true, false);
    additive_ = d3d.CreateBlendState(2);
    alpha_ = d3d.CreateBlendState(1);
    Spawn(at);
}

Cloud::~Cloud()
{
    LxSafeRelease(cullNone_);
    LxSafeRelease(cullBack_);
    LxSafeRelease(additive_);
    LxSafeRelease(alpha_);
    vertexBuffer_.Release();
}

void Cloud::Spawn(const CloudPos& at)
{
    position_ = Vector3(at.x, at.y, at.z);
    vertices_[0].pos = Vector3(-kHalfWidth, kHalfHeight, 0);
    vertices_[1].pos = Vector3(kHalfWidth, kHalfHeight, 0);
    vertices_[2].pos = Vector3(-kHalfWidth, -kHalfHeight, 0);
    vertices_[3].pos = Vector3(kHalfWidth, -kHalfHeight, 0);
    active_ = true;
}

void Cloud::Update()
{
    if (!active_)
        return;
    for (EffectVertex& v : vertices_)
        v.color = Vector4(1, 1, 1, kAlpha);

    const float W = float(texture_->Desc.Width), H = float(texture_->Desc.Height);
    const int columns = W >= kCell ? int(W / kCell) : 1;
    const float c = float(cellIndex_ % columns), r = float(cellIndex_ / columns);
    const float left = c * kCell / W, right = (c + 1) * kCell / W;
    const float top = r * kCell / H, bottom = (r + 1) * kCell / H;
    vertices_[0].uv = {left, top};
    vertices_[1].uv = {right, top};
    vertices_[2].uv = {left, bottom};
    vertices_[3].uv = {right, bottom};

    D3D11_SUBRESOURCE_DATA data{};
    data.pSysMem = vertices_;
    vertexBuffer_.Create(D3D11_BIND_VERTEX_BUFFER, sizeof vertices_, D3D11_USAGE_DEFAULT, &data);

    position_.x += 0.1f;

    if (cellTick_ == 0) {
        ++cellIndex_;
        cellTick_ = 0;
    }
    ++cellTick_;
    if (cellIndex_ > 10) {
        active_ = false;
        cellIndex_ = 0;
    }

    // Facing the camera: the inverse of the view without its translation.
    Matrix rotation = LxShaderManager::GetInstance().cameraCB.Work().g_mV;
    rotation._41 = rotation._42 = rotation._43 = 0;
    rotation = DirectX::XMMatrixInverse(nullptr, rotation);
    world_ = Matrix::CreateScale(1, 1, 1) * rotation * Matrix::CreateTranslation(position_);
}

void Cloud::Draw()
{
    if (!active_)
        return;
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    ID3D11DeviceContext* context = d3d.GetDeviceContext();
    LxEffectShader& shader = LxShaderManager::GetInstance().effectShader;
    shader.SetToDevice();

    ID3D11DepthStencilState* noWrite = d3d.CreateDepthStencilState(true, false);
    context->OMSetDepthStencilState(noWrite, 0);
    LxSafeRelease(noWrite);
    context->RSSetState(cullNone_);
    const float factor[4] = {0, 0, 0, 0};
    context->OMSetBlendState(additive_, factor, 0xFFFFFFFF);

    ID3D11Buffer* vb = vertexBuffer_.GetBuffer();
    const UINT stride = sizeof(EffectVertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
    context->PSSetShaderResources(0, 1, &texture_->SRV);

    shader.perObjectCB.Work().g_mW = world_;
    shader.perObjectCB.WriteWorkData();
    context->Draw(4, 0);

    context->OMSetBlendState(alpha_, factor, 0xFFFFFFFF);
    context->RSSetState(cullBack_);
    ID3D11DepthStencilState* write = d3d.CreateDepthStencilState(true, true);
    context->OMSetDepthStencilState(write, 0);
    LxSafeRelease(write);
}

// ---- camera spots ----

const std::vector<CameraSpot>& BenchSpots()
{
    static const std::vector<CameraSpot> spots = {
        {"centre", 0, 0, 0},
        {"houses (0, -150)", 0, -150, 0},
        {"(100, 0) along -x", 100, 0, -90},
    };
    return spots;
}

// ---- FieldScene ----

bool FieldScene::Init()
{
    ModelCache& models = ModelCache::GetInstance();
    ground_ = {models.GetModel("Data/ground/ground.gltf"), Matrix::CreateScale(40, 30, 40)};
    sky_ = {models.GetModel("Data/sky/sky.gltf"), Matrix::CreateScale(50, 50, 50)};
    scenery_.clear();
    for (const Placed& p : SceneryInDrawOrder())
        scenery_.push_back({models.GetModel(ModelFile(p.kind)), Matrix::CreateTranslation(p.x, 0, p.z)});
    cloudLayout_ = CloudLayout();
    clouds_.clear();
    for (const CloudPos& at : cloudLayout_)
        clouds_.push_back(std::make_unique<Cloud>(at));
    return !ground_.model->Nodes.empty() && !sky_.model->Nodes.empty() && !scenery_.empty() &&
           !scenery_.front().model->Nodes.empty();
}

void FieldScene::Release()
{
    clouds_.clear();
    scenery_.clear();
}

void FieldScene::SetPlayLight()
{
    LxConstantBuffer<cbLight>& block = LxShaderManager::GetInstance().lightCB;
    Vector3 dir(1, -1, 0);
    dir.Normalize();
    block.Work().g_DL_Dir = dir;
    block.Work().g_DL_Color = Vector3(3, 3, 3);
    block.Work().g_AmbientLight = Vector3(1, 1, 1);
    block.WriteWorkData();
}

void FieldScene::SetCamera(const CameraSpot& spot)
{
    const Matrix yaw = DirectX::XMMatrixRotationY(spot.yawDegrees * 0.017453292f);
    const Matrix rotation = Matrix(DirectX::XMMatrixRotationX(0.0f)) * yaw;
    const Vector3 offset = Vector3::TransformNormal(Vector3(0, 0, -10), rotation);
    Vector3 eye(offset.x + spot.x, offset.y, offset.z + spot.z);
    Vector3 target(spot.x, 1, spot.z);
    eye.y += 5;
    target.y += 3;

    LxConstantBuffer<cbCamera>& block = LxShaderManager::GetInstance().cameraCB;
    block.Work().g_mV = DirectX::XMMatrixLookAtLH(DirectX::XMVectorSet(eye.x, eye.y, eye.z, 1),
                                                  DirectX::XMVectorSet(target.x, target.y, target.z, 1),
                                                  DirectX::XMVectorSet(0, 1, 0, 0));
    const Matrix inverse = DirectX::XMMatrixInverse(nullptr, block.Work().g_mV);
    block.Work().g_CamPos = Vector3(inverse._41, inverse._42, inverse._43);
    block.Work().g_mP = DirectX::XMMatrixPerspectiveFovLH(1.0471976f, 16.0f / 9.0f, 0.01f, 1500.0f);
    block.WriteWorkData();
}

void FieldScene::ResetClouds()
{
    for (size_t i = 0; i < clouds_.size(); ++i)
        clouds_[i]->Spawn(cloudLayout_[i]);
}

void FieldScene::UpdateClouds()
{
    for (auto& c : clouds_)
        c->Update();
}

void FieldScene::Clear()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    d3d.GetDeviceContext()->ClearRenderTargetView(d3d.GetBackBuffer()->RTV, grey);
    d3d.GetDeviceContext()->ClearDepthStencilView(d3d.GetZBuffer()->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

void FieldScene::DrawObject(const Object& o)
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = o.world;
    shader.DrawModelPlain(o.model);
}

void FieldScene::Draw(Content content)
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.SetToDevice();
    DrawObject(ground_);
    shader.objectCB.Work().g_LightEnable = 0;
    DrawObject(sky_);
    shader.objectCB.Work().g_LightEnable = 1;
    cost_ = DrawCost{};
    if (content == Content::Backdrop)
        return;

    const bool shrink = content == Content::Shrunk;
    const Matrix nothing = Matrix::CreateScale(0.0f);
    const double wall0 = Now(CLOCK_MONOTONIC), cpu0 = Now(CLOCK_THREAD_CPUTIME_ID);
    for (const Object& o : scenery_) {
        if (shrink)
            DrawObject({o.model, nothing * o.world});
        else
            DrawObject(o);
    }
    const double wall1 = Now(CLOCK_MONOTONIC), cpu1 = Now(CLOCK_THREAD_CPUTIME_ID);

    for (auto& c : clouds_)
        c->Draw();
    const double wall2 = Now(CLOCK_MONOTONIC);
    cost_.sceneryWallMs = wall1 - wall0;
    cost_.sceneryCpuMs = cpu1 - cpu0;
    cost_.cloudsWallMs = wall2 - wall1;
}

void FieldScene::Frame(const CameraSpot& spot, bool present, Content content)
{
    if (content != Content::Backdrop)
        UpdateClouds();
    Clear();
    SetCamera(spot);
    Draw(content);
    if (present)
        LxDirect3D::GetInstance().GetSwapChain()->Present(0, 0);
}

} // namespace field
