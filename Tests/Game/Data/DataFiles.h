// Every file of Data/ that the game opens, with what the code expects of it.
// Paths are the exact strings the code hands to the caches and the sound loader.
#pragma once

#include <limits>
#include <span>
#include <string_view>

namespace datatest {

struct Range {
    float lo = 0.0f;
    float hi = std::numeric_limits<float>::infinity();
    bool Holds(float v) const { return v >= lo && v <= hi; }
};

// ---- models ----

// Where the model's origin must sit, given how the code places it.
enum class Origin {
    Centre,      // inside the body, away from its edges
    Base,        // placed at y 0 standing on the ground: the floor of the model at
                 // kGroundLevel, the origin inside its footprint
    Rooted,      // placed at y 0 and scaled about it: the origin at the foot of the
                 // part above, inside its footprint, and a part reaching down to the
                 // ground at every scale it is seen at (kRooted); height is the part above
    LeftHinge,   // at the wing's root; the wing reaches toward -x and back
    RightHinge,  // mirrored: toward +x and back
    Ground,      // the ground plane (own test)
    Sky,         // the sky dome (own test)
    Free,        // no rule
};

// The outline a placement or motion relies on.
enum class Shape {
    Any,
    AlongZ,       // runs along the game's z axis
    AlongX,       // runs along the game's x axis
    RoundAboutZ,  // centred on the z axis, as round across as it is high
};

// How the game draws it; the contact sheet draws it the same way.
enum class Look {
    Lit,       // standard shader, back faces culled, alpha blending
    Additive,  // as Lit with additive blending
    Effect,    // model effect: no culling, additive
    EffectAlpha,  // model effect: no culling, alpha blending
    Unlit,     // the sky: lighting off
};

struct ModelFile {
    const char* path;
    Origin origin;
    Shape shape;
    bool glows;     // needs emissive content (it is additive or meant to shine)
    Range height;   // y extent in model units
    Range width;    // larger of the x and z extents
    Look look;
    float alpha;    // the alpha the game draws it with
};

// Sizes are the ranges within which the game's placements still read right
// (radii, spacings, heights at which parts meet); they are not art direction.
inline constexpr ModelFile kModels[] = {
    {"Data/player/player.gltf", Origin::Centre, Shape::Any, false, {1.5f, 3.5f}, {1.5f, 4.0f}, Look::Lit, 1.0f},
    {"Data/player/playerLeftHand.gltf", Origin::Centre, Shape::Any, false, {0.3f, 1.5f}, {0.3f, 1.5f}, Look::Lit, 1.0f},
    {"Data/player/playerRightHand.gltf", Origin::Centre, Shape::Any, false, {0.3f, 1.5f}, {0.3f, 1.5f}, Look::Lit, 1.0f},
    {"Data/player/playerLeftWing.gltf", Origin::LeftHinge, Shape::Any, false, {0.3f, 3.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/player/playerRightWing.gltf", Origin::RightHinge, Shape::Any, false, {0.3f, 3.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/player/playerBullet.gltf", Origin::Centre, Shape::RoundAboutZ, false, {0.1f, 1.5f}, {0.5f, 2.0f}, Look::Lit, 1.0f},
    {"Data/player/beam.gltf", Origin::Centre, Shape::AlongZ, true, {0.1f, 1.5f}, {2.0f, 4.5f}, Look::Additive, 1.0f},
    {"Data/enemy/attackEnemy.gltf", Origin::Centre, Shape::Any, false, {1.0f, 4.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/enemy/attackEnemyLeftWing.gltf", Origin::LeftHinge, Shape::Any, false, {0.3f, 3.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/enemy/attackEnemyRightWing.gltf", Origin::RightHinge, Shape::Any, false, {0.3f, 3.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/enemy/enemyBullet.gltf", Origin::Centre, Shape::Any, false, {0.3f, 3.0f}, {0.3f, 3.0f}, Look::Lit, 1.0f},
    {"Data/enemy/chaseEnemy.gltf", Origin::Centre, Shape::Any, false, {1.0f, 4.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/enemy/chaseEnemyLeftWing.gltf", Origin::LeftHinge, Shape::Any, false, {0.3f, 3.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/enemy/chaseEnemyRightWing.gltf", Origin::RightHinge, Shape::Any, false, {0.3f, 3.0f}, {1.0f, 4.0f}, Look::Lit, 1.0f},
    {"Data/enemy/enemyTree.gltf", Origin::Rooted, Shape::Any, false, {1.5f, 3.0f}, {0.5f, 2.5f}, Look::Lit, 1.0f},
    {"Data/enemy/Leaf.gltf", Origin::Centre, Shape::Any, false, {2.0f, 10.0f}, {3.0f, 10.0f}, Look::Lit, 1.0f},
    {"Data/enemy/addLeaf.gltf", Origin::Centre, Shape::Any, false, {2.0f, 16.0f}, {3.0f, 16.0f}, Look::Lit, 1.0f},
    {"Data/human/normalHuman.gltf", Origin::Base, Shape::Any, false, {2.5f, 5.0f}, {0.5f, 3.0f}, Look::Lit, 0.7f},
    {"Data/human/contaminatedHuman.gltf", Origin::Base, Shape::Any, false, {2.5f, 5.0f}, {0.5f, 3.0f}, Look::Lit, 0.7f},
    {"Data/human/LedHuman.gltf", Origin::Base, Shape::Any, true, {2.5f, 5.0f}, {0.5f, 3.0f}, Look::Lit, 0.7f},
    {"Data/human/brokenHeart.gltf", Origin::Free, Shape::Any, false, {0.5f, 3.0f}, {0.5f, 3.0f}, Look::Lit, 1.0f},
    {"Data/object/blueHome.gltf", Origin::Base, Shape::Any, false, {3.0f, 15.0f}, {4.8f, 11.2f}, Look::Lit, 1.0f},
    {"Data/object/orangeHome.gltf", Origin::Base, Shape::Any, false, {3.0f, 18.0f}, {8.4f, 19.6f}, Look::Lit, 1.0f},
    {"Data/object/redHome.gltf", Origin::Base, Shape::Any, false, {3.0f, 18.0f}, {9.6f, 22.4f}, Look::Lit, 1.0f},
    {"Data/object/fence.gltf", Origin::Base, Shape::AlongZ, false, {0.8f, 2.0f}, {2.5f, 3.6f}, Look::Lit, 1.0f},
    {"Data/object/sideFence.gltf", Origin::Base, Shape::AlongX, false, {0.8f, 2.0f}, {2.5f, 3.6f}, Look::Lit, 1.0f},
    {"Data/object/tree.gltf", Origin::Base, Shape::Any, false, {4.0f, 15.0f}, {2.0f, 10.0f}, Look::Lit, 1.0f},
    {"Data/object/backTree.gltf", Origin::Base, Shape::Any, false, {8.0f, 40.0f}, {4.0f, 20.0f}, Look::Lit, 1.0f},
    {"Data/object/sideBackTree.gltf", Origin::Base, Shape::Any, false, {8.0f, 40.0f}, {4.0f, 20.0f}, Look::Lit, 1.0f},
    {"Data/ground/ground.gltf", Origin::Ground, Shape::Any, false, {}, {}, Look::Lit, 1.0f},
    {"Data/sky/sky.gltf", Origin::Sky, Shape::Any, false, {}, {}, Look::Unlit, 1.0f},
    {"Data/Effect/LeadEffect.gltf", Origin::Free, Shape::Any, true, {0.1f, 4.0f}, {0.5f, 5.0f}, Look::Effect, 0.6f},
    {"Data/Effect/BigExplosion.gltf", Origin::Rooted, Shape::Any, true, {0.1f, 3.0f}, {1.0f, 3.0f}, Look::EffectAlpha, 0.7f},
    {"Data/Effect/AroundExplosion.gltf", Origin::Rooted, Shape::Any, true, {0.05f, 3.0f}, {1.0f, 3.0f}, Look::EffectAlpha, 0.7f},
};

// The ground is drawn at Scaling(40, 30, 40); the code places what stands on the
// field at y 0 and lays the flat marks (billboards 12, 13 and 18) at y -1, so the
// ground's surface lies below the marks and whatever stands reaches down to it. The
// fenced field and the background trees span these world ranges.
inline constexpr float kGroundLevel = -1.25f;
inline constexpr float kMarkHeight = -1.0f;
inline constexpr float kGroundScaleXZ = 40.0f;
inline constexpr float kGroundScaleY = 30.0f;
inline constexpr float kFieldMinX = -150.0f, kFieldMaxX = 200.0f;
inline constexpr float kFieldMinZ = -210.0f, kFieldMaxZ = 210.0f;
// The sky is drawn at Scaling(50, 50, 50) with the far plane at 1500, from a
// camera that stays within about 200 of the origin (and a little above it).
inline constexpr float kSkyScale = 50.0f;
inline constexpr float kFarPlane = 1500.0f;
inline constexpr float kCameraRoam = 200.0f;

// The smallest vertical scale at which each rooted model must reach the ground: the
// enemy trunk from 0.25 on (50 updates into its growth, when it is still a sliver),
// the explosions from their placement on.
struct RootedModel {
    const char* path;
    float smallestScaleY;
};
inline constexpr RootedModel kRooted[] = {
    {"Data/enemy/enemyTree.gltf", 0.25f},
    {"Data/Effect/BigExplosion.gltf", 1.0f},
    {"Data/Effect/AroundExplosion.gltf", 1.0f},
};

// The scenery the level build places and draws in every frame.
struct SceneryCount {
    const char* path;
    int count;
};
inline constexpr SceneryCount kScenery[] = {
    {"Data/object/tree.gltf", 48},        {"Data/object/backTree.gltf", 15},
    {"Data/object/sideBackTree.gltf", 17}, {"Data/object/blueHome.gltf", 29},
    {"Data/object/orangeHome.gltf", 14},   {"Data/object/redHome.gltf", 11},
    {"Data/object/fence.gltf", 286},       {"Data/object/sideFence.gltf", 265},
};
// Triangles per frame for the scenery on a software rasteriser.
inline constexpr long kSceneryTriangleBudget = 100000;

// ---- textures ----

struct TextureFile {
    const char* path;
    Range width;
    Range height;
    bool opaque;  // every texel alpha 255
};

inline constexpr TextureFile kTextures[] = {
    // Full-screen fades, drawn unscaled and centred.
    {"Data/Texture/BlackBack.png", {1280}, {720}, true},
    {"Data/Texture/WhiteBack.png", {1280}, {720}, true},
    // Banners and HUD.
    {"Data/Texture/Finish.png", {}, {}, false},
    {"Data/Texture/GameOver.png", {}, {}, false},
    {"Data/Texture/GameOver2.png", {}, {}, false},
    {"Data/Texture/MinusNum.png", {}, {}, false},
    {"Data/Texture/Count.png", {297}, {}, false},
    {"Data/Texture/START.png", {}, {}, false},
    {"Data/Texture/TimeNum.png", {1050}, {114, 114}, false},
    {"Data/Texture/CountNum.png", {1050}, {114, 114}, false},
    {"Data/Texture/QX.png", {}, {}, false},
    {"Data/Texture/QXNum.png", {930}, {73, 73}, false},
    {"Data/Texture/BeamPoint.png", {}, {}, false},
    {"Data/Texture/EnemyTreeGauge.png", {}, {}, false},
    {"Data/Texture/EnemyTreeGaugeFrame.png", {}, {}, false},
    {"Data/Texture/PlayerHPGauge.png", {}, {}, false},
    {"Data/Texture/FollowPlayerHPGauge.png", {}, {}, false},
    {"Data/Texture/PlayerHP.png", {}, {}, false},
    {"Data/Texture/PlayerBeamGauge.png", {}, {1, 80}, false},
    {"Data/Texture/PlayerBeamGaugeFrame.png", {}, {}, false},
    // Title and result screens (the two backgrounds are drawn twice their size).
    {"Data/Texture/Title.bmp", {640, 640}, {360, 360}, true},
    {"Data/Texture/Title2.png", {}, {}, false},
    {"Data/Texture/ResultBack.png", {640, 640}, {360, 360}, false},
    {"Data/Texture/Result.png", {}, {}, false},
    {"Data/Texture/ResultQX.png", {}, {}, false},
    {"Data/Texture/QXGauge.png", {}, {}, false},
    {"Data/Texture/QXGaugeBack.bmp", {}, {}, true},
    {"Data/Texture/Rank.png", {}, {}, false},
    {"Data/Texture/RankList.bmp", {}, {}, true},
    {"Data/Texture/Rank1.png", {}, {}, false},
    {"Data/Texture/Rank2.png", {}, {}, false},
    {"Data/Texture/Rank3.png", {}, {}, false},
    {"Data/Texture/Rank4.png", {}, {}, false},
    {"Data/Texture/ResultFrame.png", {}, {}, false},
    {"Data/Texture/Result2.png", {}, {}, false},
    // Billboard effect sheets (cells in kBillboards).
    {"Data/Texture/FireEnemyBullet.png", {}, {}, false},
    {"Data/Texture/StoreEnemyBullet.png", {}, {}, false},
    {"Data/Texture/Hit.png", {}, {}, false},
    {"Data/Texture/HitEnemyTree.png", {}, {}, false},
    {"Data/Texture/Explosion.png", {}, {}, false},
    {"Data/Texture/Fire.png", {}, {}, false},
    {"Data/Texture/FireParticle.png", {}, {}, false},
    {"Data/Texture/Lead.png", {}, {}, false},
    {"Data/Texture/UnderEnemyTree.png", {}, {}, false},
    {"Data/Texture/Led.png", {}, {}, false},
    {"Data/Texture/Contaminated.png", {}, {}, false},
    {"Data/Texture/Cloud.png", {}, {}, false},
    {"Data/Texture/cloud.png", {}, {}, false},
    // What a billboard of an unknown type would load.
    {"Data/Texture/icon.png", {}, {}, false},
};

// Where a sprite lands on the 1280x720 screen (origin at the centre, +y up) at
// the largest scale the code gives it: (x, y) is the pivot point, (px, py) the
// pivot within the picture. A cropped cell is drawn `cropWidth` wide. The
// picture must stay inside `inside` (the screen unless narrower), and inside
// the picture `onTopOf` where that is given.
struct Rect {
    float left, bottom, right, top;
};
inline constexpr Rect kScreen{-640.0f, -360.0f, 640.0f, 360.0f};
struct Placement {
    const char* path;
    float x, y;
    float scaleX, scaleY;
    float px, py;
    int cropWidth;  // 0: the whole picture
    Rect inside;
    const char* onTopOf = nullptr;
};
inline constexpr Placement kPlacements[] = {
    {"Data/Texture/Finish.png", 0, 0, 1, 1, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/GameOver.png", 0, 100, 1, 1, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/GameOver2.png", 0, -40, 0.5f, 0.5f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/MinusNum.png", 0, 280, 0.6f, 0.6f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/Count.png", 0, 0, 2, 2, 0.5f, 0.5f, 97, kScreen},
    {"Data/Texture/START.png", 0, 0, 1.5f, 1.5f, 0.5f, 0.5f, 0, kScreen},
    // The score label must end before the hundreds digit at x ~480.
    {"Data/Texture/QX.png", 390, 320, 0.6f, 0.6f, 0.5f, 0.5f, 0, {-640, -360, 480, 360}},
    {"Data/Texture/PlayerHP.png", -600, 320, 0.45f, 0.45f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/EnemyTreeGaugeFrame.png", -430, 320, 0.7f, 0.7f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/PlayerHPGauge.png", -596, 307.4f, 0.7f, 0.7f, 0, 0, 0, kScreen},
    {"Data/Texture/FollowPlayerHPGauge.png", -596, 307.4f, 0.7f, 0.7f, 0, 0, 0, kScreen},
    {"Data/Texture/PlayerBeamGauge.png", 102, -352, 1, 1, 0, 0, 0, kScreen},
    {"Data/Texture/PlayerBeamGaugeFrame.png", 360, -310, 1, 1, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/Title2.png", 0, -200, 0.9f, 0.9f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/Result.png", -10, 230, 0.9f, 0.9f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/ResultQX.png", 185, 120, 0.8f, 0.8f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/QXGauge.png", 180, -90, 2.5f, 1.7f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/Rank.png", -160, 120, 0.8f, 0.8f, 0.5f, 0.5f, 0, kScreen},
    {"Data/Texture/RankList.bmp", -160, -90, 1, 1, 0.5f, 0.5f, 0, kScreen},
    // The rank pictures and the marker sit on the rank panel.
    {"Data/Texture/Rank1.png", -160, 35, 0.4f, 0.4f, 0.5f, 0.5f, 0, kScreen, "Data/Texture/RankList.bmp"},
    {"Data/Texture/Rank2.png", -160, -45, 0.4f, 0.4f, 0.5f, 0.5f, 0, kScreen, "Data/Texture/RankList.bmp"},
    {"Data/Texture/Rank3.png", -160, -125, 0.4f, 0.4f, 0.5f, 0.5f, 0, kScreen, "Data/Texture/RankList.bmp"},
    {"Data/Texture/Rank4.png", -160, -210, 0.4f, 0.4f, 0.5f, 0.5f, 0, kScreen, "Data/Texture/RankList.bmp"},
    {"Data/Texture/ResultFrame.png", -160, 36.7f, 0.5f, 0.5f, 0.5f, 0.5f, 0, kScreen, "Data/Texture/RankList.bmp"},
    {"Data/Texture/ResultFrame.png", -160, -213, 0.5f, 0.5f, 0.5f, 0.5f, 0, kScreen, "Data/Texture/RankList.bmp"},
    {"Data/Texture/Result2.png", 340, -340, 0.6f, 0.6f, 0.5f, 0.5f, 0, kScreen},
};

// Digit strips and atlases: the cells the code cuts, the width it shows of
// each, and the columns after the shown part that another crop also shows.
struct Cell {
    int left, width;
};
struct Atlas {
    const char* path;
    std::span<const Cell> cells;
    int extraWidth;  // columns right of each cell that must stay empty
};
inline constexpr Cell kTimeCells[] = {{0, 100},   {100, 100}, {200, 90}, {310, 90}, {420, 90},
                                      {530, 90},  {640, 90},  {745, 90}, {850, 90}, {950, 100}};
inline constexpr Cell kCountCells[] = {{0, 97}, {100, 97}, {200, 97}};
// The HUD crops 48 texels, the result screen 60.
inline constexpr Cell kScoreCells[] = {{80, 48},  {167, 48}, {255, 48}, {342, 48}, {430, 48},
                                       {517, 48}, {602, 48}, {690, 48}, {780, 48}, {870, 48}};
inline constexpr Atlas kAtlases[] = {
    {"Data/Texture/TimeNum.png", kTimeCells, 0},
    {"Data/Texture/CountNum.png", kTimeCells, 0},
    {"Data/Texture/Count.png", kCountCells, 0},
    {"Data/Texture/QXNum.png", kScoreCells, 12},
};

// A bar drawn under its frame: the bar's lower-left corner sits at `offset`
// frame texels from the frame's centre (+y up).
struct GaugeFit {
    const char* bar;
    const char* frame;
    float offsetX, offsetY;
};
inline constexpr GaugeFit kGauges[] = {
    // Tree gauge at 0.3: (-71.4, -5.4) screen px from the frame centre.
    {"Data/Texture/EnemyTreeGauge.png", "Data/Texture/EnemyTreeGaugeFrame.png", -238.0f, -18.0f},
    // HP bars at (-596, 307.4), frame centred at (-430, 320), both at 0.7.
    {"Data/Texture/PlayerHPGauge.png", "Data/Texture/EnemyTreeGaugeFrame.png", (-596.0f + 430.0f) / 0.7f,
     (307.4f - 320.0f) / 0.7f},
    {"Data/Texture/FollowPlayerHPGauge.png", "Data/Texture/EnemyTreeGaugeFrame.png", (-596.0f + 430.0f) / 0.7f,
     (307.4f - 320.0f) / 0.7f},
    // Beam bar at (102, -352), frame centred at (360, -310), both at 1.
    {"Data/Texture/PlayerBeamGauge.png", "Data/Texture/PlayerBeamGaugeFrame.png", -258.0f, -42.0f},
};

// Billboard types: sheet, cell size, cells shown, blending.
struct Billboard {
    int type;
    const char* path;
    int cellWidth, cellHeight;
    int cells;
    bool additive;
};
inline constexpr Billboard kBillboards[] = {
    {0, "Data/Texture/FireEnemyBullet.png", 128, 128, 2, false},
    {1, "Data/Texture/StoreEnemyBullet.png", 128, 128, 2, true},
    {2, "Data/Texture/Hit.png", 176, 181, 2, false},
    {3, "Data/Texture/Hit.png", 176, 181, 2, false},
    {4, "Data/Texture/Hit.png", 176, 181, 2, false},
    {5, "Data/Texture/Hit.png", 176, 181, 2, false},
    {6, "Data/Texture/HitEnemyTree.png", 197, 201, 2, true},
    {7, "Data/Texture/Explosion.png", 128, 128, 2, false},
    {8, "Data/Texture/Fire.png", 128, 128, 2, true},
    {9, "Data/Texture/FireParticle.png", 128, 128, 2, true},
    {10, "Data/Texture/FireParticle.png", 128, 128, 2, true},
    {11, "Data/Texture/Fire.png", 128, 128, 2, true},
    {12, "Data/Texture/Lead.png", 128, 128, 2, true},
    {13, "Data/Texture/UnderEnemyTree.png", 190, 174, 2, false},
    {14, "Data/Texture/Led.png", 192, 192, 2, false},
    {15, "Data/Texture/Contaminated.png", 192, 192, 11, false},
    {16, "Data/Texture/Cloud.png", 128, 128, 2, true},
    {17, "Data/Texture/cloud.png", 128, 128, 2, false},
    {18, "Data/Texture/UnderEnemyTree.png", 190, 174, 2, false},
    {19, "Data/Texture/FireParticle.png", 128, 128, 2, true},
};

// ---- sounds ----

struct SoundFile {
    int id;
    const char* path;
    bool loop;
    Range seconds;  // how long it may last, where the way it is played limits it
};
inline constexpr SoundFile kSounds[] = {
    {0, "Data/Sound/TitleClick.WAV", false, {}},
    {1, "Data/Sound/GameBGM.WAV", true, {20, 60}},
    {2, "Data/Sound/Start.WAV", false, {}},
    {3, "Data/Sound/Lead.WAV", false, {}},
    {4, "Data/Sound/Leading.WAV", false, {}},
    {5, "Data/Sound/Led.WAV", false, {}},
    {6, "Data/Sound/EnemyBullet.WAV", false, {}},
    // Stopped from the 199th falling update on.
    {7, "Data/Sound/DownEnemyTree.WAV", false, {0, 3.3f}},
    {8, "Data/Sound/HitEnemy.WAV", false, {}},
    {9, "Data/Sound/EnemyTreeExplosion.WAV", false, {}},
    // Restarted in each of the ten flash frames.
    {10, "Data/Sound/Damage.WAV", false, {0, 0.5f}},
    {11, "Data/Sound/PlayerBullet.WAV", false, {}},
    {12, "Data/Sound/Reflect.WAV", false, {}},
    {13, "Data/Sound/HitObject.WAV", false, {}},
    {14, "Data/Sound/StoreBeam.WAV", false, {}},
    {15, "Data/Sound/PlayerBeam.WAV", false, {}},
    {16, "Data/Sound/MinusTime.WAV", false, {}},
    {17, "Data/Sound/GameOver.WAV", false, {}},
    // Ticks once a second.
    {18, "Data/Sound/CountDown.WAV", false, {0, 1.0f}},
    {19, "Data/Sound/Result.WAV", true, {20, 60}},
    {20, "Data/Sound/ResultClick.WAV", false, {}},
    {21, "Data/Sound/Rank.WAV", false, {}},
    {22, "Data/Sound/Title.WAV", true, {20, 60}},
};

// Every path of the three tables.
bool IsKnownDataPath(std::string_view path);

} // namespace datatest
