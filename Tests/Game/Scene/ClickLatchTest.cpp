// The click latch protocol, as the title, result and play scenes follow it, run
// through the scene manager with an injected mouse button.
#include "LxWindow.h"
#include "Scene/SceneManager.h"

#include <Testing/Win32Hooks.h>

#include <gtest/gtest.h>

namespace {

int actions[2];

bool ButtonDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// A place that may act on every press (the lead beam).
class PressScene : public SceneBase
{
public:
    explicit PressScene(int slot) : m_slot(slot) {}
    void Update() override
    {
        if (ButtonDown(VK_LBUTTON)) {
            if (!GetClickLatch()) {
                GetClickLatch() = true;
                ++actions[m_slot];
            }
        } else {
            GetClickLatch() = false;
        }
    }

private:
    int m_slot;
};

// A place that acts once and then hands over after a fade (the title screen).
class OnceScene : public SceneBase
{
public:
    void Update() override
    {
        if (ButtonDown(VK_LBUTTON) && !m_clicked) {
            if (!GetClickLatch()) {
                GetClickLatch() = true;
                m_clicked = true;
                ++actions[0];
            }
        } else {
            GetClickLatch() = false;
        }
        if (m_clicked && ++m_fade == 3)
            SceneManager::GetInstance().ChangeScene(new PressScene(1));
    }

private:
    bool m_clicked = false;
    int m_fade = 0;
};

class ClickLatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lxtest::ResetWin32();
        ASSERT_TRUE(window.Create(1280, 720, "Halcyra  1.0.1", "Window"));
        lxtest::SetFocusWindow(window.GetHWND());
        GetClickLatch() = false;
        actions[0] = actions[1] = 0;
    }
    void TearDown() override
    {
        SceneManager::GetInstance().ChangeScene(nullptr);
        SceneManager::GetInstance().Frame();
        window.Release();
        lxtest::ResetWin32();
    }

    struct Row {
        bool button;
        bool latchAfter;
        int actions0;
        int actions1;
    };

    void Run(const std::vector<Row>& rows)
    {
        int frame = 0;
        for (const Row& r : rows) {
            ++frame;
            lxtest::SetKeyState(VK_LBUTTON, r.button);
            SceneManager::GetInstance().Frame();
            EXPECT_EQ(GetClickLatch(), r.latchAfter) << "frame " << frame;
            EXPECT_EQ(actions[0], r.actions0) << "frame " << frame;
            EXPECT_EQ(actions[1], r.actions1) << "frame " << frame;
        }
    }

    LxWindow window;
};

TEST_F(ClickLatchTest, HeldButtonActsOnceUntilSeenUp)
{
    SceneManager::GetInstance().ChangeScene(new PressScene(0));
    Run({
        {false, false, 0, 0},
        {true, true, 1, 0},  // down, latch clear: act
        {true, true, 1, 0},  // held: latched
        {true, true, 1, 0},
        {false, false, 1, 0}, // up: latch cleared
        {true, true, 2, 0},  // a new press acts again
        {false, false, 2, 0},
    });
}

TEST_F(ClickLatchTest, ButtonHeldIntoTheNextSceneCountsThereAsANewPress)
{
    SceneManager::GetInstance().ChangeScene(new OnceScene);
    Run({
        {true, true, 1, 0},   // the title takes its click
        {true, false, 1, 0},  // and clears the latch every frame after it
        {true, false, 1, 0},  // hands over in this update
        {true, true, 1, 1},   // the next scene sees a fresh press
        {true, true, 1, 1},
    });
}

TEST_F(ClickLatchTest, NoFocusNoClick)
{
    lxtest::SetFocusWindow(nullptr);
    SceneManager::GetInstance().ChangeScene(new PressScene(0));
    Run({{true, false, 0, 0}, {true, false, 0, 0}});
}

} // namespace
