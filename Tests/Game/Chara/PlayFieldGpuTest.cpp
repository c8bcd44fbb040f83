// A picture for a person to look at: the player with its hands and wings, a
// bullet with its trail and a beam burst, and one object of each scenery
// class, drawn with the generated models the way the play scene draws them.
// Written to screenshots/play-field.png in the build directory.
#include "CharaTestSupport.h"

#include "Chara/PlayerBeam.h"
#include "Chara/PlayerBullet.h"
#include "Chara/PlayerLeftHand.h"
#include "Chara/PlayerRightHand.h"
#include "Chara/Wing.h"
#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "Object/Scenery.h"
#include "Shader/LxShaderManager.h"

#include <memory>

namespace {

using DirectX::SimpleMath::Vector3;
using namespace gametest;

using PlayFieldGpuTest = CharaTest;

TEST_F(PlayFieldGpuTest, ThePlayerItsShotsAndEveryKindOfSceneryAreDrawn)
{
    game->leftHand = new PlayerLeftHand(game);
    game->rightHand = new PlayerRightHand(game);
    game->leftWing = new Wing("Data/player/playerLeftWing.gltf", game);
    game->rightWing = new Wing("Data/player/playerRightWing.gltf", game);
    for (int frame = 0; frame < 14; ++frame) {
        player->Update(20.0f);
        game->rightHand->Follow();
        if (frame == 0)
            game->leftHand->ResetSwing();
        game->leftHand->Update();
        game->leftWing->Update(true, 5, 1.0f, player->world);
        game->rightWing->Update(false, 5, 1.0f, player->world);
    }
    PlayerBullet* bullet = new PlayerBullet(game);
    game->playerBullets.push_back(bullet);
    bullet->Launch();
    for (int i = 0; i < 16; ++i) {
        bullet->Update();
        EffectPool::GetInstance()->UpdateAll();
    }
    player->Update(-15.0f);
    for (int i = 0; i < 7; ++i) {
        PlayerBeam* beam = new PlayerBeam(game);
        game->playerBeams.push_back(beam);
        beam->Launch(i * 3.0f);
        beam->Update();
    }
    player->Update(0.0f);
    game->leftWing->Update(true, 5, 1.0f, player->world);
    game->rightWing->Update(false, 5, 1.0f, player->world);
    game->rightHand->Follow();

    game->ground = new Ground;
    game->sky = new Sky;
    game->blueHomes.push_back(new BlueHome(25, 0, 25));
    game->orangeHomes.push_back(new OrangeHome(45, 0, 45));
    game->redHomes.push_back(new RedHome(68, 0, 30));
    game->fences.push_back(new Fence(38, 0, 10));
    game->sideFences.push_back(new SideFence(56, 0, 8));
    game->trees.push_back(new Tree(32, 0, 2));
    game->trees.push_back(new Tree(60, 0, 16));
    game->backTrees.push_back(new BackTree(35, 0, 70));
    game->sideBackTrees.push_back(new SideBackTree(85, 0, 50));

    SetCamera(Vector3(45, 6, -22), Vector3(45, 3, 6));
    SetDaylight();
    ClearTo(51, 51, 51);
    LxShaderManager& shaders = LxShaderManager::GetInstance();
    shaders.standardShader.SetToDevice();
    player->Draw();
    game->leftHand->Draw();
    game->rightHand->Draw();
    game->leftWing->DrawFlash();
    game->rightWing->DrawFlash();
    for (PlayerBullet* b : game->playerBullets)
        b->Draw();
    for (PlayerBeam* b : game->playerBeams)
        b->Draw();
    game->ground->Draw();
    shaders.standardShader.objectCB.Work().g_LightEnable = 0;
    game->sky->Draw();
    shaders.standardShader.objectCB.Work().g_LightEnable = 1;
    for (ObjectBase* o : std::initializer_list<ObjectBase*>{game->blueHomes[0], game->orangeHomes[0], game->redHomes[0],
                                                            game->fences[0], game->sideFences[0], game->trees[0],
                                                            game->trees[1], game->backTrees[0], game->sideBackTrees[0]})
        o->Draw();
    EffectPool::GetInstance()->DrawAll();

    const Image image = ReadBack();
    const std::string path = SaveShot(image, "play-field.png");
    EXPECT_FALSE(path.empty());
    // The sky and the ground cover the background.
    EXPECT_GT(CountNotColour(image, 51, 51, 51), Width * Height * 9 / 10);
    // The player stands in the middle of the lower half: something that is
    // neither sky nor ground there.
    const auto centre = image.At(Width / 2, Height * 5 / 8);
    const auto ground = image.At(20, Height - 5);
    EXPECT_TRUE(std::abs(centre[0] - ground[0]) > 8 || std::abs(centre[1] - ground[1]) > 8
                || std::abs(centre[2] - ground[2]) > 8)
        << "nothing drawn where the player stands: " << path;
}

} // namespace
