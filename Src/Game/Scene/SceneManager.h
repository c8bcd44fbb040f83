// Owns the running scene and switches to a requested one at the start of a frame.
#pragma once

#include <cstdint>

#include "SceneBase.h"

class SceneManager
{
public:
    static SceneManager& GetInstance();

    SceneManager() = default;
    // Deletes the current scene and one still waiting to be adopted.
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Takes ownership of a newly built scene; it becomes current at the next Frame.
    // A request not yet adopted is deleted when another replaces it. Null leaves
    // the manager without a scene from the next frame on.
    void ChangeScene(SceneBase* scene);

    // Adopts a requested scene (deleting the current one), then runs the current
    // scene's frame.
    void Frame();

    // Tests only: takes ownership of scene and makes it the current one at
    // once, without running a frame (code that reaches the play scene through
    // the current scene can then run against a scene built by the test). The
    // scene it replaces, and a request not yet adopted, are deleted.
    void AdoptSceneForTest(SceneBase* scene);

    SceneBase* GetCurrentScene() const { return m_pCurrentScene; }
    SceneBase* GetNextScene() const { return m_pNextScene; }

private:
    SceneBase* m_pCurrentScene = nullptr;
    SceneBase* m_pNextScene = nullptr;
};

// The process-wide click latch: turns a held mouse button into one click. Each
// place that uses it polls its button once a frame; button down and latch clear:
// act and set the latch; button down and latch set: nothing; button up: clear it.
// A place that acts only once also clears it in every frame after it acted.
bool& GetClickLatch();

// The title's and the result's click: true in the frame a left press is taken.
// Once the screen has its click, the latch is cleared every frame, so that a
// button still held counts as a new press in the next scene.
bool TakeScreenClick(bool alreadyClicked);

// The opening fade of the title and the result: the cover thins by step a
// frame, while frames remain.
void StepFadeIn(int32_t& frames, float& alpha, float step);
