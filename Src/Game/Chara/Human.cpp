/*
 * Runs one person's behaviour state and the play scene's rules around it, then draws the look that
 * goes with its kind. Update lets the current state pick a successor. Contamination, then the
 * lead, then a bullet hit may override that choice, and each later override wins. Update then
 * swaps the state in and steps the fades of the led look. Draw picks models by the show flags that
 * Update sets and lays the damage tint over them while damageFlash is set.
 */
#include "Chara/Human.h"

#include "AI/Damage.h"
#include "AI/LedHuman.h"
#include "AI/WalkAround.h"
#include "AI/contaminatedHuman.h"
#include "Chara/ChaseEnemy.h"
#include "Hud/BeamPoint.h"
#include "LxDirect3D.h"
#include "LxSafeRelease.h"
#include "ModelCache.h"
#include "Scene/Game.h"
#include "Shader/LxShaderManager.h"

#include <cmath>

using DirectX::SimpleMath::Matrix;
using DirectX::SimpleMath::Vector3;

namespace {

// Binds the given output-merger blend state with a zero blend factor and all samples enabled.
void BindBlend(ID3D11BlendState* state)
{
    const float factor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    LxDirect3D::GetInstance().GetDeviceContext()->OMSetBlendState(state, factor, 0xFFFFFFFFu);
}

// Replaces a pending successor, freeing the one it replaces.
void Replace(StateBase*& next, StateBase* with)
{
    // Deleting the earlier pending successor keeps only the last override alive; a null next
    // deletes nothing.
    delete next;
    next = with;
}

} // namespace

Human::Human(int32_t index, Game* owner, float x, float z)
    : game(owner)
{
    ModelCache& cache = ModelCache::GetInstance();
    model = cache.GetModel("Data/human/normalHuman.gltf");
    contaminatedModel = cache.GetModel("Data/human/contaminatedHuman.gltf");
    heartModel = cache.GetModel("Data/human/brokenHeart.gltf");
    ledModel = cache.GetModel("Data/human/LedHuman.gltf");
    ledGlowModel = cache.GetModel("Data/human/LedHuman.gltf");
    listIndex = index;
    world = Matrix::CreateTranslation(x, 0.0f, z);
    state = new WalkAround();
    // Draw switches between these two blend states around the led glow; the destructor releases
    // both.
    additiveBlend = LxDirect3D::GetInstance().CreateBlendState(2);
    alphaBlend = LxDirect3D::GetInstance().CreateBlendState(1);
}

Human::~Human()
{
    delete state;
    LxSafeRelease(additiveBlend);
    LxSafeRelease(alphaBlend);
    delete beamPoint;
}

void Human::Update()
{
    // Led and hit people keep the height their states give them. The others bob up to 0.2 units,
    // one full cycle every 72 frames at 5 degrees per frame.
    const bool led = dynamic_cast<const LedHuman*>(state) != nullptr;
    const bool hopping = dynamic_cast<const Damage*>(state) != nullptr;
    if (!led && !hopping) {
        world._42 = static_cast<float>(std::sin(static_cast<double>(bobAngle * 0.017453292f)) * 0.2);
        bobAngle += 5.0f;
    }

    if (state) {
        // A null result keeps the current state running; a non-null one is adopted below.
        StateBase* next = state->Update(world, 0.05f, listIndex);

        // The owner's rules look at the state that has just run, not at next.
        const bool wandering = dynamic_cast<const WalkAround*>(state) != nullptr;
        const uint32_t enemyCount = game->GetChaseEnemyCount();
        for (uint32_t i = 0; i < enemyCount; ++i) {
            const ChaseEnemy* enemy = game->chaseEnemies[i];
            if (!enemy)
                continue;
            // Downed enemies still contaminate.
            if (wandering && Vector3::Distance(enemy->world.Translation(), world.Translation()) <= 3.0f) {
                Replace(next, new contaminatedHuman());
                kind = 1;
                showNormal = false;
                showContaminated = true;
            }
        }

        // A person already led is skipped, so its marker and state are not made again every frame.
        if (game->player && !led && inLeadRange && leadComplete) {
            Replace(next, new LedHuman());
            kind = 2;
            showLed = true;
            // Frees any earlier marker before making the one that belongs to this person.
            delete beamPoint;
            beamPoint = new BeamPoint(this);
        }

        // A hit wins over a lead, and a lead over a contamination.
        if (hitByBullet) {
            Replace(next, new Damage());
            hitByBullet = false;
        }

        // obstacleContact is cleared on every state change, so the new state starts without the
        // old contact.
        if (next) {
            delete state;
            state = next;
            obstacleContact = false;
        }
    }

    // Counts the contamination effect down one per frame, from 120 to 0 at most.
    if (dynamic_cast<const contaminatedHuman*>(state) && contaminationEffectFrames > 0)
        contaminationEffectFrames -= 1;

    // The broken heart sits 6 units above the person and follows its bob.
    heartWorld = Matrix::CreateTranslation(0.0f, 6.0f, 0.0f) * world;

    // While led, the normal look fades by 0.01 per frame, reaching 0 from 0.7 in 70 frames. The
    // led model rises to full opacity in 100 frames, then falls to 0 over 250 frames while the
    // glow climbs to 0.8. finishedLeaving is set when the led model reaches 0.
    if (dynamic_cast<const LedHuman*>(state)) {
        alpha -= 0.01f;
        if (alpha <= 0.0f)
            alpha = 0.0f;
        if (!ledFadingOut) {
            ledAlpha += 0.01f;
            if (ledAlpha >= 1.0f) {
                ledAlpha = 1.0f;
                ledFadingOut = true;
            }
        } else {
            ledAlpha -= 0.004f;
            if (ledAlpha <= 0.0f) {
                ledAlpha = 0.0f;
                finishedLeaving = true;
            }
            glowAlpha += 0.01f;
            if (glowAlpha >= 0.8f)
                glowAlpha = 0.8f;
        }
    }

    // Once Draw has counted the flash down to zero, the counter goes back to 10 and the flash is
    // turned off, so setting damageFlash again gives ten tinted draws.
    if (damageFlashFrames <= 0) {
        damageFlashFrames = 10;
        damageFlash = false;
    }
}

void Human::Draw()
{
    LxStandardShader& shader = LxShaderManager::GetInstance().standardShader;
    auto drawAt = [&shader](const Matrix& at) { shader.objectTransform = at; };

    if (showNormal) {
        drawAt(world);
        shader.DrawModel(model, alpha);
        // Each tinted draw uses up one frame; Update recharges the counter once it reaches zero.
        if (damageFlash && damageFlashFrames > 0) {
            drawAt(world);
            shader.DrawModelDamage(model, alpha);
            damageFlashFrames -= 1;
        }
    }

    if (showContaminated) {
        drawAt(world);
        shader.DrawModel(contaminatedModel, alpha);
        // The heart is hidden once the person is being led.
        if (!showLed) {
            drawAt(heartWorld);
            shader.DrawModelPlain(heartModel);
        }
        if (damageFlash && damageFlashFrames > 0) {
            drawAt(world);
            shader.DrawModelDamage(contaminatedModel, alpha);
            drawAt(heartWorld);
            shader.DrawModelDamage(heartModel, alpha);
            damageFlashFrames -= 1;
        }
    }

    if (showLed) {
        drawAt(world);
        shader.DrawModel(ledModel, ledAlpha);
        // The glow is added on top of the led model, then alpha blending is bound again for the
        // models drawn after it.
        BindBlend(additiveBlend);
        drawAt(world);
        shader.DrawModel(ledGlowModel, glowAlpha);
        BindBlend(alphaBlend);
        if (beamPoint) {
            beamPoint->Draw();
            // The marker's own sprite pass leaves the sprite programs bound;
            // the people drawn after this one need the model shader back.
            shader.SetToDevice();
        }
    }
}
