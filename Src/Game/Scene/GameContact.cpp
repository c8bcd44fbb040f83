// What happens when the player touches something: enemies and enemy bullets
// hurt (with a grace period), people and obstacles push the player out, the
// distance to people decides the lead range, and the player's death.
#include "Scene/Game.h"

#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyBullet.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Chara/Wing.h"
#include "Object/Scenery.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// Used only to turn the player's yaw into radians for its rotation matrix.
constexpr float DegreesToRadians = 0.017453292f;
// Touching counts between two contact hits. The counter drops by one for each touching enemy in a
// call, so two enemies touching at once empty it in 35 calls.
constexpr int32_t GraceFrames = 70;
constexpr float ContactDamage = 100.0f;
constexpr float LeadReach = 3.0f;

Vector3 PositionOf(const Matrix& m)
{
    return Vector3(m._41, m._42, m._43);
}

bool Touch(const Matrix& a, float ra, const Matrix& b, float rb)
{
    // The test is strictly greater, so radii 1 and 2 touch at a distance of 2.5 but not at exactly
    // 3.
    return ra + rb > Vector3::Distance(PositionOf(a), PositionOf(b));
}

void Hurt(Player& player)
{
    // trailingHp keeps the value from before the hit. hp is not clamped, so 50 becomes -50, and a
    // player already at or below 0 takes no further damage.
    player.trailingHp = player.hp;
    if (player.hp > 0.0f)
        player.hp -= ContactDamage;
}

// The player is placed at the pushed-out point, facing its heading.
void Rebuild(Player& player, const Vector3& position)
{
    // position and world must agree, because the next push and the lead-range test read the
    // position back from world.
    player.position = position;
    player.rotation = Matrix::CreateRotationY(player.yaw * DegreesToRadians);
    player.translation = Matrix::CreateTranslation(position);
    player.world = player.rotation * player.translation;
}

template <class T>
void PushPlayerOut(Player& player, const std::vector<T*>& obstacles)
{
    // Each obstacle pushes from where the previous one left the player. The matrices are rebuilt
    // even when PushOut hands back the same position.
    for (const T* o : obstacles)
        if (o)
            Rebuild(player, Game::PushOut(player, *o));
}

// Carried from play to play, as the counters always were.
int32_t attackEnemyGrace = 0;
int32_t chaseEnemyGrace = 0;
int32_t enemyBulletGrace = 0;

template <class Enemy>
void HitPlayerByEnemies(Game& game, const std::vector<Enemy*>& enemies, int32_t& grace)
{
    bool touched = false;
    for (const Enemy* e : enemies) {
        // A missing player or enemy counts as no touch.
        if (!game.player || !e || !Touch(game.player->world, game.player->radius, e->world, e->radius))
            continue;
        touched = true;
        // The first touch with grace at 0 hurts at once and starts the count at 70. Later touching
        // calls count it down to the next hit. A call with nothing touching resets it to 0, so the
        // next touch hurts at once.
        if (grace > 0) {
            --grace;
        } else {
            grace = GraceFrames;
            Hurt(*game.player);
        }
    }
    if (!touched)
        grace = 0;
    // This runs whether or not anything touched, so once hp is at or below 0, OnPlayerDeath is
    // reached on every call until it frees the player.
    if (game.player && game.player->hp <= 0.0f)
        game.OnPlayerDeath();
}

} // namespace

Vector3 Game::PushOut(const Matrix& aWorld, float aRadius, const Matrix& bWorld, float bRadius)
{
    const Vector3 p = PositionOf(aWorld);
    const Vector3 d = PositionOf(bWorld) - p;
    const float length = d.Length();
    const float reach = aRadius + bRadius;
    // With no overlap, including centres exactly reach apart, a's own position comes back
    // unchanged.
    if (!(reach > length))
        return p;
    Vector3 n = d;
    // Coincident centres give a zero normal, so the position comes back unmoved.
    if (length > 0.0f)
        n /= length;
    else
        n = Vector3(0.0f, 0.0f, 0.0f);
    const float overlap = reach - length;
    // Only x and z move, by the overlap along the 3D unit direction. Example: a at the origin and
    // b at (2,0,0), radii 1.5 each, give length 2, overlap 1 and result (-1,0,0).
    return Vector3(p.x - n.x * overlap, p.y, p.z - n.z * overlap);
}

void Game::OnPlayerDeath()
{
    if (!player)
        return;
    // These flags are set again on every call while hp stays at or below 0.
    player->dying = true;
    if (leftHand)
        leftHand->dying = true;
    if (rightHand)
        rightHand->dying = true;
    if (leftWing)
        leftWing->fading = true;
    if (rightWing)
        rightWing->fading = true;
    // deathStarted lets the death burst be requested only once per death.
    if (!deathStarted) {
        deathBurstPending = true;
        deathStarted = true;
    }
    // Freeing waits until the player reports fadedOut. Nulling all five pointers makes every later
    // null check skip them.
    if (player->fadedOut) {
        delete player;
        player = nullptr;
        delete leftHand;
        leftHand = nullptr;
        delete rightHand;
        rightHand = nullptr;
        delete leftWing;
        leftWing = nullptr;
        delete rightWing;
        rightWing = nullptr;
    }
}

void Game::HitPlayerByAttackEnemy()
{
    HitPlayerByEnemies(*this, attackEnemies, attackEnemyGrace);
}

void Game::HitPlayerByChaseEnemy()
{
    HitPlayerByEnemies(*this, chaseEnemies, chaseEnemyGrace);
}

void Game::HitPlayerByEnemyBullet()
{
    for (AttackEnemy* e : attackEnemies) {
        // Only bullets of attacking enemies are tested.
        if (!e->IsAttacking())
            continue;
        for (int32_t k = 0; k < e->GetBulletCount(); ++k) {
            const EnemyBullet* b = e->bullets[static_cast<size_t>(k)];
            if (player && Touch(player->world, player->radius, b->world, b->radius)) {
                // Here grace counts down once for each bullet not touching and is never reset to
                // 0, so a second hit waits out the countdown.
                if (enemyBulletGrace <= 0) {
                    enemyBulletGrace = GraceFrames;
                    Hurt(*player);
                }
            } else if (enemyBulletGrace > 0) {
                --enemyBulletGrace;
            }
        }
        // hp is checked after each enemy's bullets, not once at the end.
        if (player && player->hp <= 0.0f)
            OnPlayerDeath();
    }
}

void Game::CollidePlayerHumans()
{
    for (Human* h : humans) {
        // The push comes first, so the lead range below is measured from the pushed position.
        if (player && h)
            Rebuild(*player, PushOut(*player, *h));
        // LeadReach is added to both radii. Radii 1 and 1 are in range below a distance of 8, and
        // every person is out of range when there is no player.
        if (h)
            h->inLeadRange = player
                && (player->radius + LeadReach) + (h->radius + LeadReach)
                       > Vector3::Distance(PositionOf(player->world), PositionOf(h->world));
    }
}

void Game::CollidePlayerObstacles()
{
    if (!player)
        return;
    // The groups push in this order, and each starts from where the previous one left the player.
    PushPlayerOut(*player, enemyTrees);
    PushPlayerOut(*player, trees);
    PushPlayerOut(*player, blueHomes);
    PushPlayerOut(*player, orangeHomes);
    PushPlayerOut(*player, redHomes);
    PushPlayerOut(*player, fences);
    PushPlayerOut(*player, sideFences);
}
