// Once a play's first frame is drawn no frame opens a file under Data/: what
// comes later (chasing enemies, shots, beams, every kind of billboard and the
// live cells of its sheet) finds its files loaded by the play's build. The
// kernel reports the opens (inotify), whoever makes them: the game's readers
// or a library's. The play runs in a folder of its own with a Data/ of its
// own, as tests running beside it open the build's Data/ too.
#include "PlayTestSupport.h"

#include "Chara/AttackEnemy.h"
#include "Chara/Player.h"

#include <Testing/D3D11Hooks.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

using DirectX::SimpleMath::Vector3;

class DataOpens
{
public:
    DataOpens()
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0)
            return;
        Watch("Data");
        for (const auto& entry : std::filesystem::recursive_directory_iterator("Data"))
            if (entry.is_directory())
                Watch(entry.path().string());
    }
    ~DataOpens()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    DataOpens(const DataOpens&) = delete;
    DataOpens& operator=(const DataOpens&) = delete;

    size_t Folders() const { return folders_.size(); }

    // What was opened since the last call: "folder/name", or the folder itself.
    std::vector<std::string> Take()
    {
        std::vector<std::string> opened;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string& folder = folders_[event->wd];
                opened.push_back(event->len ? folder + "/" + event->name : folder);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    void Watch(const std::string& folder)
    {
        const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
        if (wd >= 0)
            folders_[wd] = folder;
    }

    int fd_ = -1;
    std::map<int, std::string> folders_;
};

// The working directory, for as long as it lives, is a fresh folder whose
// Data/ holds the build's files: hard links where the folder is on the
// build's file system, copies where it is not (a tmpfs temporary folder).
class PrivateData
{
public:
    PrivateData() : home_(std::filesystem::current_path()), root_(home_ / "Testing" / "data_reads")
    {
        namespace fs = std::filesystem;
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::error_code linked;
        fs::copy(home_ / "Data", root_ / "Data", fs::copy_options::recursive | fs::copy_options::create_hard_links,
                 linked);
        if (linked) {
            fs::remove_all(root_ / "Data");
            fs::copy(home_ / "Data", root_ / "Data", fs::copy_options::recursive);
        }
        fs::current_path(root_);
    }
    ~PrivateData()
    {
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(root_);
    }
    PrivateData(const PrivateData&) = delete;
    PrivateData& operator=(const PrivateData&) = delete;

private:
    std::filesystem::path home_, root_;
};

std::string Listed(const std::vector<std::string>& files)
{
    std::string text;
    for (const std::string& f : files)
        text += "\n  " + f;
    return text;
}

} // namespace

TEST_F(PlayTest, OnceItsFirstFrameIsDrawnAPlayOpensNoFileUnderData)
{
    PrivateData data;
    DataOpens opens;
    ASSERT_GT(opens.Folders(), 5u);
    std::ifstream("Data/Texture/icon.png").get();
    const std::vector<std::string> own = opens.Take();
    ASSERT_NE(std::find(own.begin(), own.end(), "Data/Texture/icon.png"), own.end()) << "the watch sees an open";

    StartPlay();
    Frames(1);
    opens.Take();

    // The fight of bench_play (walking in a circle, shooting, beam bursts)
    // until the first chasing enemies have come, a whole frame now and then.
    size_t bullets = 0, beams = 0;
    int32_t enemyBullets = 0;
    Key('W', true);
    Key(VK_LBUTTON, true);
    for (int i = 0; i < 720; ++i) {
        Key(VK_SPACE, i % 120 < 90);
        lxtest::SetCursorScreenPos(game->cursorCenter.x + 6, game->cursorCenter.y);
        if (game->player)
            game->player->hp = 1000.0f;
        if (i == CountDownFrames + 20)  // an attacking enemy comes within range and fires
            game->attackEnemies[0]->world.Translation(game->player->position + Vector3(0.0f, 0.0f, 20.0f));
        if (i % 60 == 0)
            Frames(1);
        else
            Updates(1);
        bullets = std::max(bullets, game->playerBullets.size());
        beams = std::max(beams, game->playerBeams.size());
        for (const AttackEnemy* e : game->attackEnemies)
            enemyBullets = std::max(enemyBullets, e->GetBulletCount());
    }
    EXPECT_GE(game->chaseEnemies.size(), 5u);
    EXPECT_GT(bullets, 0u);
    EXPECT_GT(beams, 0u);
    EXPECT_GT(enemyBullets, 0);

    // And every kind of billboard, cut to its cell's live texels.
    EffectPool* pool = Pool();
    for (int32_t type = 0; type < BillboardTypeCount; ++type) {
        pool->AddBillboard(type);
        pool->SetBillboardIndex(type, pool->GetBillboardCount(type) - 1);
        pool->SpawnBillboard(game->player->world, type);
    }
    Frames(2);
    const BillboardEffect* cloud = pool->GetBillboard(16, pool->GetBillboardCount(16) - 1);
    std::vector<uint8_t> drawn;
    ASSERT_TRUE(lxtest::D3D11ReadBuffer(cloud->vertexBuffer.GetBuffer(), drawn));
    ASSERT_EQ(drawn.size(), sizeof(cloud->vertices));
    EXPECT_NE(std::memcmp(drawn.data(), cloud->vertices, drawn.size()), 0) << "a cloud's quad is cut";

    const std::vector<std::string> opened = opens.Take();
    EXPECT_TRUE(opened.empty()) << opened.size() << " opens:" << Listed(opened);
}
