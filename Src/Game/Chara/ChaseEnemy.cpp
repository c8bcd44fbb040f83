/*
 * One chasing enemy. Each frame it sets its hover height, runs its state, then scans the play
 * scene's people. If a free person is within 15, whatever state came next is replaced by a chase
 * of the highest-indexed such person. A new Chase is built every frame that holds, even mid-chase.
 * Once downed, it fades and smokes. emerged turns true on the 100th update.
 */
#include "Chara/ChaseEnemy.h"

#include "AI/Chase.h"
#include "AI/LedHuman.h"
#include "AI/WalkAround.h"
#include "AI/contaminatedHuman.h"
#include "Chara/FlyingEnemy.h"
#include "Chara/Human.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

ChaseEnemy::ChaseEnemy(const Vector3& position, Game* owner)
    : game(owner)
{
    model = ModelCache::GetInstance().GetModel(ModelFile);
    world = Matrix::CreateTranslation(position);
    state = new WalkAround();
}

ChaseEnemy::~ChaseEnemy()
{
    delete state;
}

void ChaseEnemy::Update()
{
    world._42 = flying::HoverHeight(bobAngle);
    bobAngle += 6.0f;

    if (state && !downed) {
        StateBase* next = state->Update(world, 0.2f, listIndex);

        // The last suitable person within 15 wins, also while already chasing.
        const uint32_t count = game->GetHumanCount();
        for (uint32_t i = 0; i < count; ++i) {
            const Human* person = game->humans[i];
            const bool taken = dynamic_cast<const contaminatedHuman*>(person->state)
                               || dynamic_cast<const LedHuman*>(person->state);
            if (!taken && Vector3::Distance(person->world.Translation(), world.Translation()) <= 15.0f) {
                delete next;
                next = new Chase(static_cast<int32_t>(i));
                targetIndex = static_cast<int32_t>(i);
            }
        }

        if (next) {
            delete state;
            state = next;
            obstacleContact = false;
        }
    }

    if (downed)
        flying::FadeAndShrink(game->fadeRate, alpha, fadedOut, stretchY, shrinkXZ, shrinkMatrix, world);

    // Counts 100 updates, downed or not, then holds at 0 with emerged set.
    emergeFrames -= 1;
    if (emergeFrames <= 0) {
        emergeFrames = 0;
        emerged = true;
    }

    if (downed)
        flying::Smoke(smokeTimer, smokePulse);
}

void ChaseEnemy::Draw()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    shader.objectTransform = world;
    shader.DrawModel(model, alpha);
}

void ChaseEnemy::OnHumanRemoved(int32_t removedIndex)
{
    if (!dynamic_cast<const Chase*>(state))
        return;
    const uint32_t removed = static_cast<uint32_t>(removedIndex);
    const uint32_t target = static_cast<uint32_t>(targetIndex);
    // Indices are compared unsigned. Removing an earlier person shifts the target down by one, so
    // a fresh Chase takes the new index: with target 5 and removed 2, the chase goes on at 4.
    if (removed < target) {
        targetIndex -= 1;
        delete state;
        state = new Chase(targetIndex);
    } else if (removed == target) {
        delete state;
        state = new WalkAround();
    }
}
