// One frame of the play scene: the two endings, the batches of people and
// enemies, the effects the characters asked for, the removals, the
// characters in their fixed order, the input and the collision passes.
#include "Scene/Game.h"
#include "Scene/GameBatches.h"

#include "Chara/AttackEnemy.h"
#include "Chara/ChaseEnemy.h"
#include "Chara/EnemyTree.h"
#include "Chara/Human.h"
#include "Chara/Player.h"
#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "Hud/CountDown.h"
#include "KeyState.h"
#include "Hud/EnemyTreeGauge.h"
#include "LxDirect3D.h"
#include "LxTexture.h"
#include "Scene/Result.h"
#include "Scene/SceneManager.h"
#include "Scene/Title.h"
#include "Sound/SoundBoard.h"

#include <windows.h>

#include <cstdlib>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// Frames in the closing fade; the counter reaches 1, where the next scene is made, after 69 steps.
constexpr int32_t FadeLength = 70;
// Alpha added per fade step, so the black reaches 1 after 50 of the 69 steps and then holds.
constexpr float FadeStep = 0.02f;
// Per-frame drop of the trailing health bar until it meets the current hp.
constexpr float TrailingHpStep = 1.5f;
// Whenever fewer cloud billboards than this are alive, ten new chains are added in one frame.
constexpr int32_t CloudFloor = 150;
constexpr int32_t CloudTopUpClusters = 10;
constexpr float CloudEnd = 200.0f;
constexpr size_t MaxPeople = 20;
constexpr int32_t PeoplePerBatch = 3;
constexpr int32_t PeopleInterval = 600;
constexpr size_t AttackEnemyFloor = 3;
constexpr int32_t AttackEnemiesPerBatch = 3;
constexpr int32_t AttackEnemyInterval = 800;
constexpr size_t MaxChaseEnemies = 20;
constexpr int32_t SmokePulseBillboards = 3;
constexpr int32_t DeathBurstFirst = 15;
constexpr int32_t DeathBurstSecond = 10;
constexpr int32_t DeathBurstLength = 50;
constexpr int32_t DeathBurstSecondAt = 15;
// Sparks come every 50 frames: the timer spawns at 0, restarts at 49 and counts down to 0 again.
constexpr int32_t TreeSparkCycle = 49;
constexpr int32_t TreeSparkBillboards = 5;

// A timer ticks down to 0 and fires while it reads 0.
bool Tick(int32_t& timer)
{
    // The timer stays at 0 once there, so a batch held back by a full list comes in the first
    // frame the list has room.
    if (timer > 0)
        --timer;
    return timer == 0;
}

void SpawnAt(EffectPool* pool, int32_t type, int32_t index, const Matrix& world)
{
    pool->SetBillboardIndex(type, index);
    pool->SpawnBillboard(world, type);
}

void AddAndSpawn(EffectPool* pool, int32_t type, const Matrix& world)
{
    // The count before the add is the new entry's index, the last in the list.
    const int32_t index = pool->GetBillboardCount(type);
    pool->AddBillboard(type);
    SpawnAt(pool, type, index, world);
}

// After a removal the entry that moved into slot i waits for the next frame.
void RemoveFinished(EffectPool* pool, int32_t type)
{
    for (int32_t i = 0; i < pool->GetBillboardCount(type); ++i) {
        BillboardEffect* b = pool->GetBillboard(type, i);
        if (b && b->dead)
            pool->RemoveBillboard(type, i);
    }
}

template <class T>
void EraseAt(std::vector<T*>& list, size_t i)
{
    // Deletes before erasing; callers keep i for the element that slides into it.
    delete list[i];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace

void Game::Frame()
{
    // The scene is updated before the buffers are cleared and drawn, so each frame shows the state
    // of its own update.
    Update();

    LxDirect3D& d3d = LxDirect3D::GetInstance();
    if (ID3D11DeviceContext* context = d3d.GetDeviceContext()) {
        const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        if (std::shared_ptr<LxTexture> backBuffer = d3d.GetBackBuffer(); backBuffer && backBuffer->RTV)
            context->ClearRenderTargetView(backBuffer->RTV, grey);
        if (std::shared_ptr<LxTexture> zBuffer = d3d.GetZBuffer(); zBuffer && zBuffer->DSV)
            context->ClearDepthStencilView(zBuffer->DSV, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
    }

    // Without a player the camera block keeps the last view.
    if (player)
        UpdateCamera();

    Draw();
}

void Game::Update()
{
    EffectPool* pool = EffectPool::GetInstance();

    // One step of the closing fade; the next scene is made when it reads 1.
    auto fadeStep = [this](bool toResult) {
        fadeAlpha += FadeStep;
        if (fadeAlpha >= 1.0f)
            fadeAlpha = 1.0f;
        // The counter runs down to 1, where the old sounds are deleted and the next scene is made;
        // at 0 it stays put.
        --fadeCounter;
        if (fadeCounter <= 0) {
            fadeCounter = 0;
        } else if (fadeCounter == 1) {
            SoundBoard::DeleteInstance();
            SceneManager::GetInstance().ChangeScene(toResult ? static_cast<SceneBase*>(new Result())
                                                             : static_cast<SceneBase*>(new Title()));
        }
    };

    // Game over: the sound once, a left click, the fade to the title.
    if (gameOver) {
        if (!gameOverSoundPlayed) {
            SoundBoard::GetInstance()->Play(SoundId_GameOver);
            gameOverSoundPlayed = true;
        }
        // The latch lets only the press edge count. Once gameOverClicked is set, the else branch
        // clears the latch every frame.
        bool& latch = GetClickLatch();
        if (IsKeyDown(VK_LBUTTON) && !gameOverClicked) {
            if (!latch) {
                latch = true;
                gameOverClicked = true;
                fadeCounter = FadeLength;
            }
        } else {
            latch = false;
        }
        // fadeCounter is only set on the click, so the game-over screen waits until then.
        if (fadeCounter > 0)
            fadeStep(false);
    }

    // Time up: never after game over, even when both come in one frame.
    if (!gameOver && !IsTimeRemaining()) {
        if (!finishSoundPlayed) {
            SoundBoard::GetInstance()->Play(SoundId_Start);
            finishSoundPlayed = true;
        }
        // finishDelay counts the frames since time ran out; the frame it reaches 0 starts the fade
        // to the result, and fadeCounter carries the fade on in later frames.
        --finishDelay;
        if (finishDelay == 0) {
            fadeCounter = FadeLength;
            fadeStep(true);
        } else if (fadeCounter > 0) {
            fadeStep(true);
        }
    }

    // With hp 40 and a trailing value of 46, the bar reads 44.5, 43, 41.5 and 40 over four frames,
    // then stops.
    if (player && player->trailingHp > player->hp && player->trailingHp > 0.0f)
        player->trailingHp -= TrailingHpStep;

    // Clouds drift off toward +x; new chains come in from the far side.
    if (pool->GetBillboardCount(16) < CloudFloor) {
        for (int32_t c = 0; c < CloudTopUpClusters; ++c) {
            // Chains start at x -240 to -190, z -200 to 200 and height -2. Each link moves up to 5
            // in x and z and 0 or 1 upward, so a chain never sinks.
            const int x = std::rand() % 51;
            const int z = std::rand() % 401 - 200;
            Vector3 p(-static_cast<float>(190 + x), -2.0f, static_cast<float>(z));
            AddAndSpawn(pool, 16, Matrix::CreateTranslation(p));
            for (int32_t k = 0; k < gamebatch::CloudLinks; ++k) {
                const int dx = std::rand() % 11 - 5;
                p.x += static_cast<float>(dx);
                const int dy = std::rand() % 2;
                p.y += static_cast<float>(dy);
                const int dz = std::rand() % 11 - 5;
                p.z += static_cast<float>(dz);
                AddAndSpawn(pool, 16, Matrix::CreateTranslation(p));
            }
        }
    }

    // The cap is checked once per batch of three, so a list of 19 people grows to 22.
    if (Tick(humanSpawnTimer) && humans.size() < MaxPeople) {
        for (int32_t n = 0; n < PeoplePerBatch; ++n) {
            const int z = std::rand() % 301 - 150;
            const int x = std::rand() % 251 - 100;
            // Each person's index is its position in the list, and it gets billboards 13, 14 and
            // 15 and one model of type 0, each pushed in step with the list.
            humans.push_back(new Human(static_cast<int32_t>(humans.size()), this, static_cast<float>(x),
                                       static_cast<float>(z)));
            pool->AddBillboard(13);
            pool->AddBillboard(14);
            pool->AddBillboard(15);
            pool->AddModel(0);
        }
        humanSpawnTimer = PeopleInterval;
    }

    // The floor is checked before the batch: two enemies become five.
    if (Tick(attackSpawnTimer) && attackEnemies.size() < AttackEnemyFloor) {
        for (int32_t n = 0; n < AttackEnemiesPerBatch; ++n) {
            // Enemy, wings and billboards are pushed together, so enemy i owns entry i of the wing
            // lists and of types 2, 4 and 1, and the block starting at LaunchBillboards * i of
            // type 0.
            attackEnemies.push_back(new AttackEnemy(static_cast<int32_t>(attackEnemies.size()), this));
            attackLeftWings.push_back(new Wing("Data/enemy/attackEnemyLeftWing.gltf", this));
            attackRightWings.push_back(new Wing("Data/enemy/attackEnemyRightWing.gltf", this));
            pool->AddBillboard(2);
            pool->AddBillboard(4);
            pool->AddBillboard(1);
            for (int32_t k = 0; k < gamebatch::LaunchBillboards; ++k)
                pool->AddBillboard(0);
        }
        attackSpawnTimer = AttackEnemyInterval;
    }

    // One chasing enemy per living tree; the last tree's stage sets the pace.
    if (Tick(chaseSpawnTimer) && chaseEnemies.size() < MaxChaseEnemies && !enemyTrees.empty()) {
        // A tree without hp adds no enemy but still sets the timer.
        for (EnemyTree* tree : enemyTrees) {
            if (tree->hp > 0.0f) {
                const Vector3 at(tree->baseMatrix._41, tree->baseMatrix._42, tree->baseMatrix._43);
                chaseEnemies.push_back(new ChaseEnemy(at, this));
                chaseLeftWings.push_back(new Wing(gamebatch::ChaseLeftWingFile, this));
                chaseRightWings.push_back(new Wing(gamebatch::ChaseRightWingFile, this));
                pool->AddBillboard(3);
                pool->AddBillboard(5);
                pool->AddBillboard(15);
            }
            // Stage 0 waits 500 frames, stage 1 300 and any other 100; each tree overwrites the
            // value, so the last tree in the list decides.
            chaseSpawnTimer = tree->stage == 0 ? 500 : tree->stage == 1 ? 300 : 100;
        }
    }

    // The effects the enemies asked for with their flags.
    for (size_t i = 0; i < attackEnemies.size(); ++i) {
        AttackEnemy* e = attackEnemies[i];
        const int32_t slot = static_cast<int32_t>(i);
        // justDowned is set by the shot passes; downEffectDone limits the down effect to one
        // showing.
        if (e->justDowned && !e->downEffectDone) {
            SpawnAt(pool, 2, slot, e->world);
            SpawnAt(pool, 4, slot, e->world);
            e->downEffectDone = true;
            e->justDowned = false;
        }
        // smokePulse adds new billboards in every frame it is set, on top of the enemy's own slot.
        if (e->smokePulse)
            for (int32_t k = 0; k < SmokePulseBillboards; ++k)
                AddAndSpawn(pool, 2, e->world);
        // Each new attack-range effect clears launchEffectDone, so the next launch shows its
        // effect once.
        if (e->inAttackRange && !e->attackEffectDone) {
            SpawnAt(pool, 1, slot, e->world);
            e->attackEffectDone = true;
            e->launchEffectDone = false;
        }
        if (e->bulletFlying && !e->launchEffectDone) {
            for (int32_t k = 0; k < gamebatch::LaunchBillboards; ++k)
                SpawnAt(pool, 0, gamebatch::LaunchBillboards * slot + k, e->world);
            e->launchEffectDone = true;
        }
    }
    for (size_t i = 0; i < chaseEnemies.size(); ++i) {
        ChaseEnemy* e = chaseEnemies[i];
        if (e->justDowned && !e->downEffectDone) {
            SpawnAt(pool, 3, static_cast<int32_t>(i), e->world);
            SpawnAt(pool, 5, static_cast<int32_t>(i), e->world);
            e->downEffectDone = true;
            e->justDowned = false;
        }
        if (e->smokePulse)
            for (int32_t k = 0; k < SmokePulseBillboards; ++k)
                AddAndSpawn(pool, 3, e->world);
    }

    // The player's death burst: fifteen at the death, ten more 35 frames later.
    if (player) {
        // The burst sets the timer to 50; it is decremented in every frame, this one included, so
        // it reads 15 thirty-five frames later, when ten more are added.
        if (deathBurstPending) {
            for (int32_t k = 0; k < DeathBurstFirst; ++k) {
                pool->AddBillboard(19);
                SpawnAt(pool, 19, k, player->world);
            }
            deathBurstTimer = DeathBurstLength;
            deathBurstPending = false;
        } else if (deathBurstTimer == DeathBurstSecondAt) {
            for (int32_t k = 0; k < DeathBurstSecond; ++k)
                AddAndSpawn(pool, 19, player->world);
        }
    }
    RemoveFinished(pool, 19);
    // The timer runs on below zero, so the second burst comes only once per death.
    --deathBurstTimer;

    // Clouds that have drifted to x 200 or beyond are removed.
    for (int32_t i = 0; i < pool->GetBillboardCount(16); ++i) {
        BillboardEffect* b = pool->GetBillboard(16, i);
        if (b && b->world._41 >= CloudEnd)
            pool->RemoveBillboard(16, i);
    }

    for (size_t i = 0; i < playerBullets.size();) {
        if (playerBullets[i]->spent)
            EraseAt(playerBullets, i);
        else
            ++i;
    }

    // Destroyed trees explode at their own effect slot, which they keep
    // however many trees before them are gone.
    for (size_t i = 0; i < enemyTrees.size();) {
        EnemyTree* tree = enemyTrees[i];
        // A tree stays in the list while any alpha is left; only a fully faded tree explodes.
        if (tree->alpha > 0.0f) {
            ++i;
            continue;
        }
        // A tree past the end of the slot list falls back to its list position.
        const int32_t slot = i < enemyTreeSlots.size() ? enemyTreeSlots[i] : static_cast<int32_t>(i);
        for (int32_t k = 0; k < gamebatch::TreeExplosionBillboards; ++k)
            SpawnAt(pool, 7, gamebatch::TreeExplosionBillboards * slot + k, tree->world);
        // The explosion models of types 1 and 2 are switched on at the tree's slot.
        pool->SetModelIndex(1, slot);
        pool->SetModelActive(1, true);
        pool->SetModelIndex(2, slot);
        pool->SetModelActive(2, true);
        pool->RemoveBillboard(18, static_cast<int32_t>(i));
        pool->RemoveBillboard(17, static_cast<int32_t>(i));
        SoundBoard::GetInstance()->Play(SoundId_EnemyTreeExplosion);
        // i is not advanced, so the tree that moves into slot i is checked next.
        EraseAt(enemyTrees, i);
        // Its gauge goes with it; the later gauges follow their trees down
        // the list.
        if (i < treeGauges.size()) {
            EraseAt(treeGauges, i);
            for (size_t j = i; j < treeGauges.size(); ++j)
                treeGauges[j]->ShiftIndex();
        }
        // The slot list is erased at the same place so that it stays aligned with enemyTrees.
        if (i < enemyTreeSlots.size())
            enemyTreeSlots.erase(enemyTreeSlots.begin() + static_cast<std::ptrdiff_t>(i));
        treeFallArmed = true;
    }

    // Tree-hit particles; the explosion models stay in their slots.
    RemoveFinished(pool, 6);

    for (size_t i = 0; i < attackEnemies.size();) {
        if (!attackEnemies[i]->fadedOut) {
            ++i;
            continue;
        }
        EraseAt(attackEnemies, i);
        // Later enemies move down one place, and DecrementIndex keeps each one's own index equal
        // to its new position.
        for (size_t j = i; j < attackEnemies.size(); ++j)
            attackEnemies[j]->DecrementIndex();
        EraseAt(attackLeftWings, i);
        EraseAt(attackRightWings, i);
        const int32_t slot = static_cast<int32_t>(i);
        pool->RemoveBillboard(2, slot);
        pool->RemoveBillboard(4, slot);
        pool->RemoveBillboard(1, slot);
        // Removing at the start of the block once per entry clears the whole block, because each
        // removal moves the next entry into that place: blocks of n entries for slot 2 lose
        // entries 2n to 3n-1.
        for (int32_t k = 0; k < gamebatch::LaunchBillboards; ++k)
            pool->RemoveBillboard(0, gamebatch::LaunchBillboards * slot);
    }

    for (size_t i = 0; i < chaseEnemies.size();) {
        if (!chaseEnemies[i]->fadedOut) {
            ++i;
            continue;
        }
        EraseAt(chaseEnemies, i);
        EraseAt(chaseLeftWings, i);
        EraseAt(chaseRightWings, i);
        const int32_t slot = static_cast<int32_t>(i);
        pool->RemoveBillboard(3, slot);
        pool->RemoveBillboard(5, slot);
        pool->RemoveBillboard(15, slot);
    }

    // The countdown is updated before its state is read, so characters start moving in the very
    // frame it ends.
    if (countDown)
        countDown->Update();

    // From here on the countdown's state is this frame's.
    const bool countDownOver = IsCountDownOver();

    // People held by the lead beam freeze, and so does the player.
    bool personHeld = false;
    for (size_t i = 0; i < humans.size(); ++i) {
        Human* h = humans[i];
        // A person held by the lead beam is not updated, and any such person also stops the player
        // block below.
        if ((h->kind == 0 || h->kind == 1) && h->inLeadRange && leadHolding)
            personHeld = true;
        else if (countDownOver)
            h->Update();
        if (h->contaminationEffectFrames > 0 && h->kind == 1)
            SpawnAt(pool, 15, static_cast<int32_t>(i), h->world);
    }

    // While a person is held, or once time is up, the player, shots, hands and wings all keep
    // their state.
    if (IsTimeRemaining() && !personHeld) {
        if (player) {
            player->Update(cameraYaw);
            if (countDownOver) {
                for (PlayerBullet* b : playerBullets) {
                    // reflected was set by ReflectBulletOnObstacles in an earlier frame's
                    // collision passes.
                    if (b->reflected)
                        b->UpdateReflected();
                    else
                        b->Update();
                }
                for (PlayerBeam* b : playerBeams)
                    b->Update();
            }
        }
        // Hands swing only while the player is alive and the countdown is over; otherwise Follow
        // keeps them on the player.
        const bool alive = player && player->hp > 0.0f;
        if (leftHand) {
            if (leftHandSwing && countDownOver && alive)
                leftHand->Update();
            else
                leftHand->Follow();
        }
        if (rightHand) {
            if (rightHandSwing && countDownOver && alive)
                rightHand->Update();
            else
                rightHand->Follow();
        }
        // The wings ride on the player, which exists as long as they do.
        if (player && leftWing)
            leftWing->Update(true, 5, 1.0f, player->world);
        if (player && rightWing)
            rightWing->Update(false, 5, 1.0f, player->world);
    }

    for (size_t i = 0; i < chaseEnemies.size(); ++i) {
        ChaseEnemy* e = chaseEnemies[i];
        if (countDownOver) {
            e->Update();
            if (!e->emerged)
                SpawnAt(pool, 15, static_cast<int32_t>(i), e->world);
        }
        // The wings update even before the countdown ends, so they stay on their enemy while it
        // stands still.
        chaseLeftWings[i]->Update(true, 6, 1.0f, e->world);
        chaseRightWings[i]->Update(false, 6, 1.0f, e->world);
    }

    for (size_t i = 0; i < attackEnemies.size(); ++i) {
        AttackEnemy* e = attackEnemies[i];
        if (countDownOver)
            e->Update();
        attackLeftWings[i]->Update(true, 7, 0.7f, e->world);
        attackRightWings[i]->Update(false, 7, 0.7f, e->world);
    }

    for (size_t i = 0; i < enemyTrees.size(); ++i) {
        EnemyTree* tree = enemyTrees[i];
        tree->Update();
        // Billboard 18 of slot i follows tree i in every frame.
        SpawnAt(pool, 18, static_cast<int32_t>(i), tree->world);
        // Every tree gets its sparks in the same frame.
        if (treeSparkTimer == 0)
            for (int32_t k = 0; k < TreeSparkBillboards; ++k)
                AddAndSpawn(pool, 17, tree->baseMatrix);
    }
    if (treeSparkTimer == 0)
        treeSparkTimer = TreeSparkCycle;
    else if (treeSparkTimer > 0)
        --treeSparkTimer;
    RemoveFinished(pool, 17);

    // The order counts: the enemy passes run before HitHumanByBullet and HitEnemyTreeByBeam, so a
    // shot used up on an enemy can neither cost time nor wear a tree. Without a player no pass
    // runs.
    if (IsTimeRemaining() && player) {
        if (player->hp > 0.0f)
            UpdateInput();
        HitPlayerByAttackEnemy();
        HitPlayerByChaseEnemy();
        HitPlayerByEnemyBullet();
        CollidePlayerHumans();
        CollidePlayerObstacles();
        HitAttackEnemyByBullet();
        HitChaseEnemyByBullet();
        HitHumanByBullet();
        ReflectBulletOnObstacles();
        HitAttackEnemyByBeam();
        HitChaseEnemyByBeam();
        BlockBeamByHumans();
        HitEnemyTreeByBeam();
        BounceAttackEnemies();
        BounceChaseEnemies();
        BlockEnemyBullets();
        BounceHumans();
    }

    // The pool is updated last, after every spawn and removal of the frame.
    pool->UpdateAll();
}
