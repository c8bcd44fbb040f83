// What the shots and the wandering characters do to each other and to the
// scenery: bullets and beams down enemies, beams wear down enemy trees,
// bullets into people cost time, bullets bounce off enemy trees and stop at
// the scenery (trees, houses, fences), and enemies and people turn back at
// obstacles.
#include "Scene/Game.h"

#include "AI/StateBase.h"
#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyBullet.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "Hud/MinusNum.h"
#include "Hud/Time.h"
#include "Object/Scenery.h"
#include "Sound/SoundBoard.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// Bullets meet trees, houses, fences and enemy trees at the obstacle's radius divided by this: an
// obstacle of radius 8 counts as 5 against a bullet.
constexpr float BulletObstacleDivisor = 1.6f;
// Seconds taken off the time limit for each bullet that hits a person of kind 0 or 1.
constexpr int32_t PenaltySeconds = 5;
// New hit particles are added only while fewer than this many are alive, and each batch adds
// TreeParticles more, so up to 39 can be alive at once.
constexpr int32_t TreeParticleFloor = 20;
constexpr int32_t TreeParticles = 20;

// Measures between the translation rows of the two world matrices, that is, between the two
// objects' positions.
float Distance(const Matrix& a, const Matrix& b)
{
    return Vector3::Distance(Vector3(a._41, a._42, a._43), Vector3(b._41, b._42, b._43));
}

// Two spheres touch when their radii add up to more than the distance between them; objects
// exactly that far apart do not touch.
template <class A, class B>
bool Touch(const A& a, const B& b)
{
    return a.radius + b.radius > Distance(a.world, b.world);
}

// The first obstacle of the list the thing touches, with the obstacle's
// radius scaled; null when none.
template <class T, class O>
const O* FirstTouched(const T& thing, const std::vector<O*>& obstacles, float obstacleScale = 1.0f)
{
    // Null entries are skipped, and only the obstacle's radius is scaled, never the thing's own.
    for (const O* o : obstacles)
        if (o && thing.radius + o->radius * obstacleScale > Distance(thing.world, o->world))
            return o;
    return nullptr;
}

template <class T>
bool TouchesScenery(const T& thing, const Game& g, float scale, float blueHomeScale)
{
    // Stops at the first list with a hit. Blue homes take their own scale: the bullet pass gives
    // them 1, so blue homes stop bullets at full radius while every other list is shrunk.
    return FirstTouched(thing, g.trees, scale) || FirstTouched(thing, g.blueHomes, blueHomeScale)
        || FirstTouched(thing, g.orangeHomes, scale) || FirstTouched(thing, g.redHomes, scale)
        || FirstTouched(thing, g.fences, scale) || FirstTouched(thing, g.sideFences, scale);
}

template <class Shot>
void RemoveShot(std::vector<Shot*>& shots, size_t i)
{
    // The shot is deleted before it leaves the list, so callers must drop their pointer to it and
    // must not advance their index past the slot it emptied.
    delete shots[i];
    shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
}

// A shot downs the first enemy up that it touches and is gone.
template <class Shot, class Enemy>
void ShotsDownEnemies(Game& g, std::vector<Shot*>& shots, std::vector<Enemy*>& enemies, std::vector<Wing*>& leftWings,
                      std::vector<Wing*>& rightWings)
{
    // Without a player no shot is judged and every shot stays in flight.
    if (!g.player)
        return;
    for (size_t i = 0; i < shots.size();) {
        bool removed = false;
        // The wings are indexed like the enemies, so both wing lists must be at least as long as
        // the enemy list.
        for (size_t j = 0; j < enemies.size(); ++j) {
            Enemy* e = enemies[j];
            // Downed enemies let shots through, so a shot can pass a falling enemy and hit one
            // behind it.
            if (e->downed || !Touch(*shots[i], *e))
                continue;
            // justDowned asks the frame update for the down effect; downed keeps this enemy from
            // being hit again.
            e->justDowned = true;
            e->downed = true;
            leftWings[j]->fading = true;
            rightWings[j]->fading = true;
            SoundBoard::GetInstance()->Play(SoundId_HitEnemy);
            // A shot downs at most one enemy; i stays put so that the shot which slides into slot
            // i is tested next.
            RemoveShot(shots, i);
            removed = true;
            break;
        }
        if (!removed)
            ++i;
    }
}

// A character turns back once when it runs into an obstacle.
template <class Chara>
void BounceOffObstacles(Game& g, std::vector<Chara*>& characters)
{
    for (Chara* c : characters) {
        bool contact = false;
        auto test = [&](auto& list) {
            if (!FirstTouched(*c, list))
                return;
            // Latch: the heading turns only on the first frame of a contact, so a character that
            // still overlaps the obstacle in the next frame does not turn again.
            if (!c->obstacleContact) {
                if (c->state) {
                    float& heading = c->state->heading;
                    // A half turn that lands on the other side of zero: -30 becomes 150, and 90
                    // becomes -90.
                    heading += heading < 0.0f ? 180.0f : -180.0f;
                }
                c->obstacleContact = true;
            }
            contact = true;
        };
        // Every list is tested even after a hit, but the latch allows one turn for all the
        // obstacles touched in the same frame.
        test(g.enemyTrees);
        test(g.trees);
        test(g.blueHomes);
        test(g.orangeHomes);
        test(g.redHomes);
        test(g.fences);
        test(g.sideFences);
        // The latch clears only in a frame that touches nothing in any list, so the next contact
        // can turn the character again.
        if (!contact)
            c->obstacleContact = false;
    }
}

} // namespace

void Game::HitAttackEnemyByBullet()
{
    ShotsDownEnemies(*this, playerBullets, attackEnemies, attackLeftWings, attackRightWings);
}

void Game::HitChaseEnemyByBullet()
{
    ShotsDownEnemies(*this, playerBullets, chaseEnemies, chaseLeftWings, chaseRightWings);
}

void Game::HitAttackEnemyByBeam()
{
    ShotsDownEnemies(*this, playerBeams, attackEnemies, attackLeftWings, attackRightWings);
}

void Game::HitChaseEnemyByBeam()
{
    ShotsDownEnemies(*this, playerBeams, chaseEnemies, chaseLeftWings, chaseRightWings);
}

void Game::HitHumanByBullet()
{
    if (!player)
        return;
    // i advances only when the bullet hit no one; a removed bullet's slot is taken by the next
    // bullet.
    for (size_t i = 0; i < playerBullets.size();) {
        Human* hit = nullptr;
        for (Human* h : humans)
            if (Touch(*playerBullets[i], *h)) {
                hit = h;
                break;
            }
        if (!hit) {
            ++i;
            continue;
        }
        // Any bullet that touches a person is used up, but only kinds 0 and 1, outside a lead hold
        // and with time left, cost PenaltySeconds: a limit of 60 becomes 55.
        if ((hit->kind == 0 || hit->kind == 1) && !leadHolding && IsTimeRemaining()) {
            if (timeDisplay) {
                timeDisplay->limitSeconds -= PenaltySeconds;
                timeDisplay->penaltyFlash = true;
            }
            minusNumVisible = true;
            hit->damageFlash = true;
            hit->hitByBullet = true;
            if (minusNum)
                minusNum->Reset();
            SoundBoard::GetInstance()->Play(SoundId_MinusTime);
        }
        RemoveShot(playerBullets, i);
    }
}

void Game::ReflectBulletOnObstacles()
{
    if (!player)
        return;
    // Against the scenery a bullet sees each obstacle at 1 / 1.6 = 0.625 of its radius.
    const float scale = 1.0f / BulletObstacleDivisor;
    // Bullets are only flagged here, never removed. Nothing here clears reflected once it is set,
    // and it sends the bullet through UpdateReflected in the next frame's update.
    for (PlayerBullet* b : playerBullets) {
        for (const EnemyTree* tree : enemyTrees)
            if (tree->radius / BulletObstacleDivisor + b->radius > Distance(b->world, tree->world)) {
                b->reflected = true;
                break;
            }
        if (TouchesScenery(*b, *this, scale, 1.0f))
            b->hit = true;
    }
}

void Game::BlockBeamByHumans()
{
    if (!player)
        return;
    // Beams stop at a person of any kind, and unlike bullets they cost no time.
    for (size_t i = 0; i < playerBeams.size();) {
        bool blocked = false;
        for (const Human* h : humans)
            if (Touch(*playerBeams[i], *h)) {
                blocked = true;
                break;
            }
        if (blocked)
            RemoveShot(playerBeams, i);
        else
            ++i;
    }
}

void Game::HitEnemyTreeByBeam()
{
    // The flags are cleared before the player check, so no tree stays marked as hit from an
    // earlier frame.
    for (EnemyTree* tree : enemyTrees)
        tree->hitThisFrame = false;
    if (!player)
        return;
    EffectPool* pool = EffectPool::GetInstance();
    for (size_t i = 0; i < playerBeams.size();) {
        PlayerBeam* beam = playerBeams[i];
        bool blocked = false;
        for (EnemyTree* tree : enemyTrees) {
            if (!Touch(*beam, *tree))
                continue;
            // One point comes off per touching beam per frame, and only while hp is positive: hp
            // 0.5 drops to -0.5 and then stays there.
            if (tree->hp > 0.0f)
                tree->hp -= 1.0f;
            tree->hitThisFrame = true;
            if (pool->GetBillboardCount(6) < TreeParticleFloor)
                for (int32_t k = 0; k < TreeParticles; ++k) {
                    pool->AddBillboard(6);
                    // The index is set to the last entry, the one just added, before it is spawned
                    // at the tree.
                    pool->SetBillboardIndex(6, pool->GetBillboardCount(6) - 1);
                    pool->SpawnBillboard(tree->world, 6);
                }
            // A beam wears down at most one tree and is used up by it.
            blocked = true;
            break;
        }
        // Beams meet the scenery at its full radius, where bullets meet it shrunk.
        if (TouchesScenery(*beam, *this, 1.0f, 1.0f))
            blocked = true;
        if (blocked)
            RemoveShot(playerBeams, i);
        else
            ++i;
    }
}

void Game::BounceAttackEnemies()
{
    BounceOffObstacles(*this, attackEnemies);
}

void Game::BounceChaseEnemies()
{
    BounceOffObstacles(*this, chaseEnemies);
}

void Game::BounceHumans()
{
    BounceOffObstacles(*this, humans);
}

void Game::BlockEnemyBullets()
{
    for (AttackEnemy* e : attackEnemies) {
        // Only enemies that are attacking have their bullets cut; the bullets of the others are
        // left as they are.
        if (!e->IsAttacking())
            continue;
        auto block = [e](auto& list) {
            for (const auto* o : list) {
                if (!o)
                    continue;
                // k advances only when the bullet survives, because RemoveBullet moves the next
                // bullet into slot k.
                for (int32_t k = 0; k < e->GetBulletCount();) {
                    const EnemyBullet* b = e->bullets[static_cast<size_t>(k)];
                    if (b->radius + o->radius > Distance(b->world, o->world))
                        e->RemoveBullet(k);
                    else
                        ++k;
                }
            }
        };
        block(enemyTrees);
        block(trees);
        block(blueHomes);
        block(orangeHomes);
        block(redHomes);
        block(fences);
        block(sideFences);
    }
}
