/*
 * Keeps two scene pointers, the current one and a requested one, which are the same once a request
 * has been adopted; each delete is guarded by comparing them, so that a scene held by both is
 * deleted once. Also holds the shared click latch and the fade-in step that the title and the
 * result use.
 */
#include "SceneManager.h"

#include "KeyState.h"

SceneManager& SceneManager::GetInstance()
{
    static SceneManager instance;
    return instance;
}

SceneManager::~SceneManager()
{
    // After adoption both pointers hold the same scene, so it is deleted only through the current
    // pointer.
    if (m_pNextScene != m_pCurrentScene)
        delete m_pNextScene;
    delete m_pCurrentScene;
    m_pNextScene = nullptr;
    m_pCurrentScene = nullptr;
}

void SceneManager::ChangeScene(SceneBase* scene)
{
    // A request that was never adopted would otherwise leak.
    if (m_pNextScene && m_pNextScene != m_pCurrentScene && m_pNextScene != scene)
        delete m_pNextScene;
    m_pNextScene = scene;
}

void SceneManager::Frame()
{
    // Adoption happens before the frame runs, so a scene that calls ChangeScene in its Update
    // still finishes that frame's Draw and is deleted at the start of the next frame.
    if (m_pNextScene != m_pCurrentScene) {
        delete m_pCurrentScene;
        m_pCurrentScene = m_pNextScene;
    }
    if (m_pCurrentScene)
        m_pCurrentScene->Frame();
}

void SceneManager::AdoptSceneForTest(SceneBase* scene)
{
    if (m_pNextScene && m_pNextScene != m_pCurrentScene && m_pNextScene != scene)
        delete m_pNextScene;
    if (m_pCurrentScene != scene)
        delete m_pCurrentScene;
    m_pCurrentScene = scene;
    m_pNextScene = scene;
}

bool& GetClickLatch()
{
    static bool latch = false;
    return latch;
}

bool TakeScreenClick(bool alreadyClicked)
{
    bool& latch = GetClickLatch();
    // Example: a button held for three frames on an unclicked screen gives true, false, false;
    // after the first true the caller passes alreadyClicked, so the latch is cleared in both later
    // frames.
    if (!IsKeyDown(VK_LBUTTON) || alreadyClicked) {
        latch = false;
        return false;
    }
    if (latch)
        return false;
    latch = true;
    return true;
}

void StepFadeIn(int32_t& frames, float& alpha, float step)
{
    // Alpha stops at 0, but frames keep counting down; with step 0.02 from alpha 1, the cover is
    // gone after 50 of the title's 100 frames.
    if (frames > 0) {
        alpha -= step;
        if (alpha <= 0.0f)
            alpha = 0.0f;
        --frames;
    }
}
