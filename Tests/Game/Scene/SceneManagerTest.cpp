/*
 * Tests SceneManager's deferred scene switching using Recorder scenes, which log each Update, Draw
 * and destructor call into the shared journal. Each test requests scenes with ChangeScene, runs
 * Frame through RunFrame, and compares the lines that frame logged. Together they require the
 * following: a request is adopted only at the start of the next Frame, and the outgoing scene is
 * deleted at that point. A pending request that is replaced is deleted at once, unless it is the
 * current scene or the same pointer. A scene that overrides Frame is run only through its own
 * Frame.
 */
#include "Scene/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Global so that destructors run by any manager, including the local ones in the destruction test,
// log to the same place.
std::vector<std::string> journal;

// A scene that keeps SceneBase::Frame and writes what runs into the journal.
class Recorder : public SceneBase
{
public:
    // onUpdate lets a test act from inside Update, for example to request a new scene in the
    // middle of a frame.
    explicit Recorder(std::string name, std::function<void()> onUpdate = nullptr)
        : m_name(std::move(name)), m_onUpdate(std::move(onUpdate))
    {
    }
    // The "~name" line is how tests see which scenes were deleted and in what order.
    ~Recorder() override { journal.push_back("~" + m_name); }
    void Update() override
    {
        journal.push_back(m_name + ".Update");
        if (m_onUpdate)
            m_onUpdate();
        // Bracketing the callback proves that nothing was deleted while it ran: nothing logs
        // between "a.Update" and "a.Update end".
        journal.push_back(m_name + ".Update end");
    }
    void Draw() override { journal.push_back(m_name + ".Draw"); }

private:
    std::string m_name;
    std::function<void()> m_onUpdate;
};

// A scene with a frame of its own, as the play scene has.
class OwnFrame : public Recorder
{
public:
    using Recorder::Recorder;
    // Logs neither Update nor Draw, so their absence shows the manager called this Frame instead
    // of running the scene's steps itself.
    void Frame() override { journal.push_back("own Frame"); }
};

class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { journal.clear(); }

    // Clearing first keeps only this frame's lines, so deletions caused by ChangeScene itself are
    // checked by reading journal directly.
    std::vector<std::string> RunFrame()
    {
        journal.clear();
        manager.Frame();
        return journal;
    }

    // A fresh manager for each test; its destructor deletes any scenes still held.
    SceneManager manager;
};

using Lines = std::vector<std::string>;

TEST_F(SceneManagerTest, FirstSceneRunsInFrameOneWithoutDeletingAnything)
{
    EXPECT_EQ(RunFrame(), Lines{}) << "no scene yet: nothing runs";
    Recorder* title = new Recorder("title");
    manager.ChangeScene(title);
    EXPECT_EQ(manager.GetCurrentScene(), nullptr) << "adopted only at the next frame";
    EXPECT_EQ(RunFrame(), (Lines{"title.Update", "title.Update end", "title.Draw"}));
    EXPECT_EQ(manager.GetCurrentScene(), title);
}

TEST_F(SceneManagerTest, ChangeRequestedInUpdateIsAdoptedAfterTheWholeFrame)
{
    Recorder* b = nullptr;
    // The !b guard makes the request only once, so b stays the pointer the test checks.
    manager.ChangeScene(new Recorder("a", [&] {
        if (!b)
            manager.ChangeScene(b = new Recorder("b"));
    }));
    EXPECT_EQ(RunFrame(), (Lines{"a.Update", "a.Update end", "a.Draw"})) << "a still draws";
    EXPECT_EQ(manager.GetNextScene(), b);
    // The old scene is deleted before the new one's first Update.
    EXPECT_EQ(RunFrame(), (Lines{"~a", "b.Update", "b.Update end", "b.Draw"}));
    EXPECT_EQ(manager.GetCurrentScene(), b);
    EXPECT_EQ(RunFrame(), (Lines{"b.Update", "b.Update end", "b.Draw"}));
}

TEST_F(SceneManagerTest, RequestingTheCurrentSceneChangesNothing)
{
    Recorder* a = new Recorder("a");
    manager.ChangeScene(a);
    RunFrame();
    manager.ChangeScene(a);
    EXPECT_EQ(RunFrame(), (Lines{"a.Update", "a.Update end", "a.Draw"}));
    EXPECT_EQ(manager.GetCurrentScene(), a);
}

// Trace: p0 twice logs nothing; p1 deletes p0; a deletes p1 and leaves a pending; p2 replaces a
// without deleting it; the next frame then deletes a, the outgoing current scene.
TEST_F(SceneManagerTest, SupersededRequestsAreDeletedExceptCurrentOrRepeated)
{
    Recorder* a = new Recorder("a");
    manager.ChangeScene(a);
    RunFrame();

    Recorder* pending[3] = {new Recorder("p0"), new Recorder("p1"), new Recorder("p2")};
    journal.clear();
    manager.ChangeScene(pending[0]);
    EXPECT_EQ(journal, Lines{});
    manager.ChangeScene(pending[0]);
    EXPECT_EQ(journal, Lines{}) << "the very pointer again";
    manager.ChangeScene(pending[1]);
    EXPECT_EQ(journal, Lines{"~p0"});
    manager.ChangeScene(a);
    EXPECT_EQ(journal, (Lines{"~p0", "~p1"})) << "back to the current scene";
    manager.ChangeScene(pending[2]);
    EXPECT_EQ(journal, (Lines{"~p0", "~p1"})) << "the current scene is never deleted by a request";
    EXPECT_EQ(RunFrame(), (Lines{"~a", "p2.Update", "p2.Update end", "p2.Draw"}));
}

TEST_F(SceneManagerTest, NullLeavesTheManagerWithoutAScene)
{
    manager.ChangeScene(new Recorder("a"));
    RunFrame();
    // A null request still replaces the current scene at the next frame, so a is deleted and no
    // scene remains.
    manager.ChangeScene(nullptr);
    EXPECT_EQ(RunFrame(), Lines{"~a"});
    EXPECT_EQ(manager.GetCurrentScene(), nullptr);
    EXPECT_EQ(RunFrame(), Lines{});
}

TEST_F(SceneManagerTest, SceneWithItsOwnFrameIsRunThroughIt)
{
    manager.ChangeScene(new OwnFrame("game"));
    EXPECT_EQ(RunFrame(), Lines{"own Frame"});
}

TEST_F(SceneManagerTest, DestructionDeletesCurrentAndPendingScenesOnce)
{
    {
        SceneManager local;
        local.ChangeScene(new Recorder("current"));
        local.Frame();
        local.ChangeScene(new Recorder("pending"));
        journal.clear();
    }
    // The pending scene is deleted before the current one, and each only once.
    EXPECT_EQ(journal, (Lines{"~pending", "~current"}));

    journal.clear();
    {
        SceneManager local;
        local.ChangeScene(new Recorder("only"));
        local.Frame();
        journal.clear();
    }
    EXPECT_EQ(journal, Lines{"~only"});
}

TEST_F(SceneManagerTest, GetInstanceIsOneManager)
{
    EXPECT_EQ(&SceneManager::GetInstance(), &SceneManager::GetInstance());
}

} // namespace
