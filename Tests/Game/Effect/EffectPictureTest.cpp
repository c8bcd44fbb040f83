// A picture for a person to look at: every billboard type and every model
// effect caught mid-animation over the ground, written to
// <build>/screenshots/effects.png.
#include "EffectTestSupport.h"

#include "Effect/EffectPool.h"
#include "LxDirect3D.h"
#include "ModelCache.h"
#include "Shader/LxShaderManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace effecttest;

namespace {

// Holds one pointer and calls Release on it when it goes out of scope; a null pointer is left
// alone, so a Ref may be built empty.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref()
    {
        if (p)
            p->Release();
    }
};

// Draws the cached ground model through the standard shader, stretched 40 by 30 by 40 so it lies
// under the grid of spots the test places effects at.
void DrawGround()
{
    LxDirect3D& d3d = LxDirect3D::GetInstance();
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.SetToDevice();
    shader.objectTransform = Matrix::CreateScale(40, 30, 40);
    shader.DrawModel(ModelCache::GetInstance().GetModel("Data/ground/ground.gltf"), 1.0f);
    (void)d3d;
}

// Updates that show each type well: past its first flash, before its end.
int UpdatesFor(int type)
{
    // The count is how many UpdateAll calls a type gets before the picture; the spawn frame is
    // derived from it, so a larger number starts the effect earlier, not longer.
    switch (type) {
    case 2: case 3: case 4: case 5: return 8;
    case 13: return 40;
    case 15: return 9;
    case 17: return 25;
    case 18: return 200;
    default: return 6;
    }
}

} // namespace

// Every billboard type goes in a grid and the three model effects in a row in front; after 200
// frames the picture is saved and each effect must have changed the pixels around it compared with
// the ground alone.
TEST(EffectPicture, EveryEffectMidAnimationOverTheGround)
{
    ResetDeviceState();
    EffectPool::DeleteInstance();
    SetCamera(Vector3(0, 42, -38), Vector3(0, 0, 8));
    // Fixes the sequence std::rand gives, so a picture that draws on it comes out the same each
    // run.
    std::srand(12345);

    EffectPool* pool = EffectPool::GetInstance();
    Vector3 spots[BillboardTypeCount];
    for (int type = 0; type < BillboardTypeCount; ++type) {
        const int column = type % 5;
        const int row = type / 5;
        // Five columns 17 apart and rows 14 apart; for example type 7 is column 2, row 1, at (0,
        // 4, 20).
        spots[type] = Vector3(-34.0f + 17.0f * float(column), 4.0f, 34.0f - 14.0f * float(row));
        pool->AddBillboard(type);
    }
    // Bases for model types 0, 1 and 2, nearer the camera than the billboard grid.
    const Vector3 lead(-24, 0, -20), big(0, 0, -18), around(24, 0, -20);
    for (int type = 0; type < ModelEffectTypeCount; ++type)
        pool->AddModel(type);
    pool->SetModelIndex(0, 0);
    pool->SetModelTransform(Matrix::CreateTranslation(lead), 0);
    pool->SetModelIndex(1, 0);
    pool->SetModelTransform(Matrix::CreateTranslation(big), 1);
    pool->SetModelActive(1, true);
    pool->SetModelIndex(2, 0);
    pool->SetModelTransform(Matrix::CreateTranslation(around), 2);
    pool->SetModelActive(2, true);

    // Each type is started so that it has run its chosen number of updates by frame 200.
    for (int frame = 1; frame <= 200; ++frame) {
        for (int type = 0; type < BillboardTypeCount; ++type)
            if (frame == 201 - UpdatesFor(type)) {
                pool->SetBillboardIndex(type, 0);
                pool->SpawnBillboard(Matrix::CreateTranslation(spots[type]), type);
                // Types 10 and 12 are also given a follow position, once, at the moment they
                // start.
                if (type == 10 || type == 12)
                    pool->SetBillboardPos(Matrix::CreateTranslation(spots[type]), type);
            }
        // The flag is written before every UpdateAll, so while the frame is below 191 nothing an
        // update does to it carries into the next frame; from 191 on both explosions run.
        if (frame < 191) {
            // Hold the explosions back until their last nine updates.
            pool->GetModel(1, 0)->active = false;
            pool->GetModel(2, 0)->active = false;
        } else {
            pool->GetModel(1, 0)->active = true;
            pool->GetModel(2, 0)->active = true;
        }
        pool->UpdateAll();
    }

    // The ground alone is read back first as the reference; DrawAll then adds the effects onto the
    // same buffer without clearing, so any change from that reference is the effects' work.
    Clear(0.2f, 0.2f, 0.2f);
    DrawGround();
    const Image ground = ReadBack();
    pool->DrawAll();
    const Image image = ReadBack();
    // The picture goes under the build directory; SavePng makes the screenshots folder if it is
    // missing.
    const std::string path = (std::filesystem::path(BuildDir()) / "screenshots" / "effects.png").string();
    EXPECT_TRUE(SavePng(image, path)) << path;

    // Every billboard, the marks on the ground included, changed the picture
    // around where it stands.
    for (int type = 0; type < BillboardTypeCount; ++type) {
        const BillboardEffect* b = pool->GetBillboard(type, 0);
        // Every type must still be alive at frame 200, which the counts from UpdatesFor have to
        // keep true.
        EXPECT_TRUE(b->active) << type;
        EXPECT_FALSE(b->dead) << type;
        const auto at = ScreenOf(b->position);
        int changed = 0;
        // An 81 by 81 window around the projected position, clipped to the image; a pixel counts
        // when its three channels differ from the ground by more than 12 in total.
        for (int y = int(at[1]) - 40; y <= int(at[1]) + 40; ++y)
            for (int x = int(at[0]) - 40; x <= int(at[0]) + 40; ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                const auto p = image.At(x, y), q = ground.At(x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12)
                    ++changed;
            }
        EXPECT_GT(changed, 30) << "type " << type;
    }
    for (const Vector3& spot : {lead, big, around}) {
        const auto at = ScreenOf(spot);
        int changed = 0;
        // For the model effects the window reaches 60 pixels above the base point but only 20
        // below it, and 60 to each side.
        for (int y = int(at[1]) - 60; y <= int(at[1]) + 20; ++y)
            for (int x = int(at[0]) - 60; x <= int(at[0]) + 60; ++x) {
                const auto p = image.At(x, y), q = ground.At(x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12)
                    ++changed;
            }
        EXPECT_GT(changed, 100) << spot.x;
    }
    // Deletes the pool so the effects created here do not carry into a later test.
    EffectPool::DeleteInstance();
}
