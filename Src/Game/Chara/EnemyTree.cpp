/*
 * One enemy tree. Update grows the trunk and crowns toward fixed caps, raises the stage as the
 * trunk passes 4 and 8, rebuilds all three world matrices, then shakes them; Draw only reads them.
 * Hit points are only read here: at 0 or below, the tree sinks, fades and sounds its fall.
 */
#include "Chara/EnemyTree.h"

#include "LxDirect3D.h"
#include "LxSafeRelease.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"
#include "Sound/SoundBoard.h"

#include <cmath>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr int SoundDownEnemyTree = 7;

// Grows value by step, holding it at limit once it gets there.
void Grow(float& value, float step, float limit)
{
    value += step;
    if (value >= limit)
        value = limit;
}

} // namespace

EnemyTree::EnemyTree(float x, float y, float z)
{
    ModelCache& cache = ModelCache::GetInstance();
    model = cache.GetModel("Data/enemy/enemyTree.gltf");
    leafModel = cache.GetModel("Data/enemy/Leaf.gltf");
    addLeafModel = cache.GetModel("Data/enemy/addLeaf.gltf");
    position = Vector3(x, y, z);
    leafX = x;
    leafZ = z;
    baseMatrix = Matrix::CreateTranslation(x, y, z);
    hp = 1000.0f;
    maxHp = 1000.0f;
    additiveBlend = LxDirect3D::GetInstance().CreateBlendState(2);
    alphaBlend = LxDirect3D::GetInstance().CreateBlendState(1);
}

EnemyTree::~EnemyTree()
{
    LxSafeRelease(additiveBlend);
    LxSafeRelease(alphaBlend);
}

void EnemyTree::Update()
{
    // The stage is read before this frame's growth updates it, so a new stage's radius and second
    // crown take effect one frame later.
    const int32_t s = stage;
    if (s == 1)
        radius = 2.0f;
    else if (s == 2)
        radius = 3.0f;

    // Growth goes on whatever the hit points.
    Grow(trunkHeight, 0.005f, 8.0f);
    Grow(trunkWidth, 0.003f, 5.0f);
    Grow(leafScale, 0.001f, 1.3f);
    if (s != 0)
        Grow(addLeafScale, 0.001f, 0.8f);

    const bool falling = hp <= 0.0f;
    if (falling) {
        position.y -= 0.1f;
        // The crowns sink with the trunk, 0.1 a frame, instead of growing.
        leafHeight -= 0.1f;
        addLeafHeight -= 0.1f;
    } else {
        Grow(leafHeight, 0.01f, 18.0f);
        if (s != 0)
            Grow(addLeafHeight, 0.01f, 18.0f);
    }

    // At 0.005 a frame the trunk passes 4 after about 800 updates and holds at 8 after about 1600;
    // the stage never falls back.
    if (trunkHeight >= 4.0f)
        stage = 1;
    if (trunkHeight >= 8.0f)
        stage = 2;

    // Scaling comes first, so it acts about the model origin and the translation is not scaled.
    trunkScaleMatrix = Matrix::CreateScale(trunkWidth, trunkHeight, trunkWidth);
    baseMatrix = Matrix::CreateTranslation(position);
    world = trunkScaleMatrix * baseMatrix;
    leafScaleMatrix = Matrix::CreateScale(leafScale);
    leafTranslation = Matrix::CreateTranslation(leafX, leafHeight, leafZ);
    leafWorld = leafScaleMatrix * leafTranslation;
    addLeafScaleMatrix = Matrix::CreateScale(addLeafScale);
    addLeafTranslation = Matrix::CreateTranslation(leafX, addLeafHeight, leafZ);
    addLeafWorld = addLeafScaleMatrix * addLeafTranslation;

    if (falling) {
        // At 0.005 a frame, alpha falls from 1 to 0.01 in about 198 frames. From then on the
        // falling sound is stopped every frame.
        alpha -= 0.005f;
        if (alpha <= 0.01f)
            SoundBoard::GetInstance()->Stop(SoundDownEnemyTree);
    }

    // The sway acts on the freshly built matrices, so the tree stays in place.
    const auto sway = [this] {
        // The offset is at most 0.3 along x. Steps of 40 degrees during hits and 30 while falling
        // set how fast it swings.
        const float offset = static_cast<float>(std::sin(static_cast<double>(shakeAngle * 0.017453292f)) * 0.3);
        world._41 += offset;
        leafWorld._41 += offset;
        addLeafWorld._41 += offset;
    };
    // While the tree is falling the hit shake is skipped, so the angle advances only by 30.
    if (hitThisFrame && !falling) {
        sway();
        shakeAngle += 40.0f;
    }
    // A hit shakes the next update only: once the beam passes stop (time up,
    // no player) nothing else would clear it.
    hitThisFrame = false;
    if (falling) {
        sway();
        shakeAngle += 30.0f;
        if (fallSoundPending) {
            SoundBoard::GetInstance()->Play(SoundDownEnemyTree);
            fallSoundPending = false;
        }
    }
}

void EnemyTree::Draw()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, alpha);
    shader.objectTransform = leafWorld;
    shader.DrawModel(leafModel, alpha);
    shader.objectTransform = addLeafWorld;
    shader.DrawModel(addLeafModel, alpha);
}
