#include "Hud/EnemyTreeGauge.h"

#include <DirectXMath.h>

#include "Chara/EnemyTree.h"
#include "Chara/Player.h"
#include "Hud/GaugeBar.h"
#include "LxTexture.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

constexpr float Scale = 0.3f;
constexpr float RisePerFrame = 0.13f;
constexpr float NearDistance = 100.0f;
constexpr float FadeStep = 0.03f;
// Lower-left corner of the bar from the frame's centre, in screen pixels.
constexpr float BarLeft = -71.4f;
constexpr float BarBottom = -5.4f;

} // namespace

EnemyTreeGauge::EnemyTreeGauge(int index, Game* scene)
    : game(scene), treeIndex(index)
{
    texture = TextureCache::GetInstance().GetTexture("Data/Texture/EnemyTreeGauge.png");
    frameTexture = TextureCache::GetInstance().GetTexture("Data/Texture/EnemyTreeGaugeFrame.png");
}

void EnemyTreeGauge::ShiftIndex()
{
    treeIndex -= 1;
}

void EnemyTreeGauge::Draw()
{
    // The play scene keeps the index inside its list; a gauge that has lost its
    // tree shows nothing.
    if (treeIndex < 0 || static_cast<size_t>(treeIndex) >= game->enemyTrees.size())
        return;
    EnemyTree* tree = game->enemyTrees[treeIndex];
    if (!tree)
        return;

    hpRatio = tree->hp / tree->maxHp;

    // This frame's camera: the frame sets it before the draw. Reading it
    // marks the block for upload.
    const cbCamera& camera = LxShaderManager::GetInstance().cameraCB.Work();
    const Vector3 treePos = tree->world.Translation();
    const Vector3 projected = DirectX::XMVector3Project(treePos, 0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 1.0f, camera.g_mP,
                                                        camera.g_mV, Matrix::Identity);
    screenPos = Vector3(projected.x - 640.0f, height, projected.z);

    if (tree->stage != 2)
        height += RisePerFrame;

    // The HUD pass draws gauges only while the player exists.
    if (!game->player)
        return;
    const float distance = (treePos - game->player->position).Length();
    if (distance < NearDistance) {
        if (alpha < 1.0f)
            alpha += FadeStep;
        shown = true;
    }
    if (distance > NearDistance && shown) {
        if (alpha > 0.0f)
            alpha -= FadeStep;
        else
            shown = false;
    }

    // Depth 1 or more: the tree is behind the camera or beyond the far plane.
    if (screenPos.z < 1.0f && tree->hp > 0.0f) {
        scale = Matrix::CreateScale(Scale);
        barTransform = scale * Matrix::CreateTranslation(screenPos.x + BarLeft, screenPos.y + BarBottom, 0.0f);
        SetSpriteTransform(barTransform);
        const float full = texture ? static_cast<float>(texture->Desc.Width) : 0.0f;
        gaugebar::Draw(texture, gaugebar::Width(full * hpRatio, texture), alpha);

        translation = Matrix::CreateTranslation(screenPos.x, screenPos.y, 0.0f);
        transform = scale * translation;
        SetSpriteTransform(transform);
        DrawWhole(frameTexture, 1.0f, 1.0f, 1.0f, alpha);
    }
}
