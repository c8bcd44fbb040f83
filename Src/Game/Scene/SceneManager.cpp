#include "SceneManager.h"

SceneManager& SceneManager::GetInstance()
{
    static SceneManager instance;
    return instance;
}

SceneManager::~SceneManager()
{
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
