// The play scene: one object holds everything of one play, from the 3-2-1-START
// countdown to game over or time up. Characters and HUD sprites keep a Game*
// and read and write these fields directly; the scene owns every object its
// pointers and lists refer to, except models, textures, sounds and effects.
#pragma once

#include <windows.h>
#include <SimpleMath.h>

#include <cstdint>
#include <vector>

#include "Scene/SceneBase.h"

class Player;
class PlayerLeftHand;
class PlayerRightHand;
class Wing;
class PlayerBullet;
class PlayerBeam;
class ChaseEnemy;
class AttackEnemy;
class EnemyTree;
class Human;
class Ground;
class Sky;
class Tree;
class BackTree;
class SideBackTree;
class BlueHome;
class OrangeHome;
class RedHome;
class Fence;
class SideFence;
class CountDown;
class Time;
class MinusNum;
class QX;
class PlayerHPGauge;
class PlayerBeamGauge;
class GameOver;
class Finish;
class BlackBack;
class EnemyTreeGauge;

class Game : public SceneBase
{
public:
    // Selects the constructor that leaves the level unbuilt: every field at
    // its initial value, every list empty. Tests build characters against
    // such a scene and fill its lists themselves.
    struct WithoutLevel
    {
    };
    explicit Game(WithoutLevel);
    // The play as the title hands it over: every field at its initial value,
    // then the level built by Init.
    Game();

    // Deletes everything the scene owns.
    ~Game() override;

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    uint32_t GetChaseEnemyCount() const { return static_cast<uint32_t>(chaseEnemies.size()); }
    uint32_t GetHumanCount() const { return static_cast<uint32_t>(humans.size()); }

    // Deletes every owned object and clears its pointer or list.
    void Release();

    // One frame: update, clear to dark grey, the follow camera, draw.
    void Frame() override;
    void Update() override;
    void Draw() override;

    // The level: light, player side, enemies, trees, people, scenery, HUD,
    // clouds, music, camera vectors and the captured cursor.
    void Init();
    // Behind and above the player, turned by cameraYaw; writes cbCamera.
    void UpdateCamera();
    // Mouse-look, lead beam, bullets and beam bursts; removes people who
    // have finished leaving.
    void UpdateInput();

    // a's position pushed out of b's sphere in x and z; a is not moved.
    static DirectX::SimpleMath::Vector3 PushOut(const DirectX::SimpleMath::Matrix& aWorld, float aRadius,
                                                const DirectX::SimpleMath::Matrix& bWorld, float bRadius);
    template <class A, class B>
    static DirectX::SimpleMath::Vector3 PushOut(const A& a, const B& b)
    {
        return PushOut(a.world, a.radius, b.world, b.radius);
    }
    // Starts the player's death once; deletes the player side once faded out.
    void OnPlayerDeath();

    // Player contact: damage, push-out, lead range.
    void HitPlayerByAttackEnemy();
    void HitPlayerByChaseEnemy();
    void HitPlayerByEnemyBullet();
    void CollidePlayerHumans();
    void CollidePlayerObstacles();
    // Shots against enemies, people and obstacles; enemies and people
    // turning at obstacles.
    void HitAttackEnemyByBullet();
    void HitChaseEnemyByBullet();
    void HitHumanByBullet();
    void ReflectBulletOnObstacles();
    void HitAttackEnemyByBeam();
    void HitChaseEnemyByBeam();
    void BlockBeamByHumans();
    void HitEnemyTreeByBeam();
    void BounceAttackEnemies();
    void BounceChaseEnemies();
    void BlockEnemyBullets();
    void BounceHumans();

    // Writes the score hand-over file; false when it could not be written.
    bool WriteScoreFile();

    // The countdown is over once START has faded out; until the countdown
    // sprite exists it is not.
    bool IsCountDownOver() const;
    // Time remains while the time display's remaining seconds are above 0;
    // without a time display it does.
    bool IsTimeRemaining() const;

    Player* player = nullptr;
    PlayerLeftHand* leftHand = nullptr;
    PlayerRightHand* rightHand = nullptr;
    Wing* leftWing = nullptr;
    Wing* rightWing = nullptr;
    int32_t deathBurstTimer = 0;
    bool leftHandSwing = false;
    bool rightHandSwing = false;
    bool deathBurstPending = false;
    bool deathStarted = false;
    std::vector<PlayerBullet*> playerBullets;
    std::vector<PlayerBeam*> playerBeams;
    int32_t bulletCooldown = 0;
    int32_t beamChargeDelay = 0;
    int32_t beamEffectTimer = 0;
    int32_t beamSoundTimer = 0;
    int32_t leadTimer = 0;
    bool leadHolding = false;
    bool leadSoundPending = false;
    bool leadStarted = false;
    bool treeFallArmed = true;
    bool beamTriggerArmed = true;
    bool chargeEffectArmed = false;
    bool beamReady = false;
    bool leadBeamPressed = false;
    bool rightButtonHeld = false;
    std::vector<ChaseEnemy*> chaseEnemies;
    std::vector<Wing*> chaseLeftWings;
    std::vector<Wing*> chaseRightWings;
    std::vector<AttackEnemy*> attackEnemies;
    std::vector<Wing*> attackLeftWings;
    std::vector<Wing*> attackRightWings;
    std::vector<EnemyTree*> enemyTrees;
    int32_t attackSpawnTimer = 0;
    int32_t chaseSpawnTimer = 300;
    int32_t treeSparkTimer = 0;
    float fadeRate = 0.02f;
    std::vector<Human*> humans;
    int32_t humanSpawnTimer = 600;
    Ground* ground = nullptr;
    Sky* sky = nullptr;
    std::vector<Tree*> trees;
    std::vector<BackTree*> backTrees;
    std::vector<SideBackTree*> sideBackTrees;
    std::vector<BlueHome*> blueHomes;
    std::vector<OrangeHome*> orangeHomes;
    std::vector<RedHome*> redHomes;
    std::vector<Fence*> fences;
    std::vector<SideFence*> sideFences;
    bool minusNumVisible = false;
    int32_t score = 0;
    CountDown* countDown = nullptr;
    Time* timeDisplay = nullptr;
    MinusNum* minusNum = nullptr;
    QX* qxCounter = nullptr;
    PlayerHPGauge* hpGauge = nullptr;
    PlayerBeamGauge* beamGauge = nullptr;
    GameOver* gameOverBanner = nullptr;
    Finish* finishBanner = nullptr;
    BlackBack* blackBack = nullptr;
    std::vector<EnemyTreeGauge*> treeGauges;
    DirectX::SimpleMath::Matrix yawRotation;
    DirectX::SimpleMath::Matrix cameraRotation;
    DirectX::SimpleMath::Vector3* cameraEye = nullptr;
    DirectX::SimpleMath::Vector3* cameraTarget = nullptr;
    DirectX::SimpleMath::Vector3* cameraUp = nullptr;
    float cameraYaw = 0.0f;
    float cameraPitch = 0.0f;
    POINT cursorCenter{0, 0};
    int32_t finishDelay = 70;
    int32_t fadeCounter = 0;
    float fadeAlpha = 0.0f;
    bool gameOverClicked = false;
    bool gameOver = false;
    bool gameOverSoundPlayed = false;
    bool finishSoundPlayed = false;

    // The effect slot (types 7, model 1 and 2) each enemy tree got in Init,
    // index-aligned with enemyTrees: a tree keeps its slot when an earlier
    // tree is removed, so its explosion goes off where it stands.
    std::vector<int32_t> enemyTreeSlots;
    // The score file could not be written; said once per play.
    bool scoreWriteFailed = false;
    // Init hid the cursor; Release shows it again.
    bool cursorHidden = false;
};
