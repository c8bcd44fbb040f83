#include "Hud/PlayerHPGauge.h"

#include "Chara/Player.h"
#include "Hud/GaugeBar.h"
#include "LxTexture.h"
#include "Scene/Game.h"
#include "TextureCache.h"

using DirectX::SimpleMath::Matrix;

namespace {

constexpr float BarScale = 0.7f;
constexpr float LabelScale = 0.45f;

float TexelsOf(const LxTexture* texture, float ratio)
{
    return (texture ? static_cast<float>(texture->Desc.Width) : 0.0f) * ratio;
}

} // namespace

PlayerHPGauge::PlayerHPGauge(Game* scene)
    : game(scene)
{
    TextureCache& cache = TextureCache::GetInstance();
    texture = cache.GetTexture("Data/Texture/PlayerHPGauge.png");
    // The tree gauge's frame, shown larger.
    frameTexture = cache.GetTexture("Data/Texture/EnemyTreeGaugeFrame.png");
    labelTexture = cache.GetTexture("Data/Texture/PlayerHP.png");
    trailTexture = cache.GetTexture("Data/Texture/FollowPlayerHPGauge.png");
}

void PlayerHPGauge::Draw()
{
    // The player is gone once its death fade has ended.
    const Player* player = game->player;
    if (!player)
        return;

    hpRatio = player->hp / player->maxHp;
    trailRatio = player->trailingHp / player->maxHp;
    if (!(player->hp > 0.0f))
        return;

    // Both bars grow to the right from the same corner; the hit points cover
    // the trail, so what shows of the trail is the recent loss.
    scale = Matrix::CreateScale(BarScale);
    translation = Matrix::CreateTranslation(-596.0f, 307.4f, 0.0f);
    transform = scale * translation;
    SetSpriteTransform(transform);
    gaugebar::Draw(trailTexture, gaugebar::Width(TexelsOf(trailTexture, trailRatio), trailTexture), 1.0f);
    SetSpriteTransform(transform);
    gaugebar::Draw(texture, gaugebar::Width(TexelsOf(texture, hpRatio), texture), 1.0f);

    translation = Matrix::CreateTranslation(-430.0f, 320.0f, 0.0f);
    transform = scale * translation;
    SetSpriteTransform(transform);
    DrawWhole(frameTexture, 1.0f, 1.0f, 1.0f, 1.0f);

    scale = Matrix::CreateScale(LabelScale);
    translation = Matrix::CreateTranslation(-600.0f, 320.0f, 0.0f);
    transform = scale * translation;
    SetSpriteTransform(transform);
    DrawWhole(labelTexture, 1.0f, 1.0f, 1.0f, 1.0f);
}
