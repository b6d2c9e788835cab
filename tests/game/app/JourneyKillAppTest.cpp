// The game killed (SIGKILL) in the middle of a level and in the middle of a save: the next start
// on the same storage directory keeps every completed level. The killed game is a child process
// forked from the test; the next start is the test's own, through the app's real start-up.
#include "game/JourneyFixture.h"

#include "core/managers/MobileStorageManager.h"
#include "game/model/LivesModel.h"
#include "platform/storage/FileProtectedStore.h"

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class KillDuring { Level, Save };

void PrintTo(KillDuring d, std::ostream* os) { *os << (d == KillDuring::Level ? "a level" : "a save"); }

class JourneyKillAppTest : public JourneyFixture, public ::testing::WithParamInterface<KillDuring> {
protected:
    std::filesystem::path dir = testsupport::makeTempDir("journey-kill-");
    // The killed child's temp folder: what it makes there (its assets) goes with the test.
    std::filesystem::path childTemp = testsupport::makeTempDir("journey-kill-child-");

    ~JourneyKillAppTest() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::remove_all(childTemp, ec);
    }

    std::function<std::unique_ptr<core::StorageManager>()> deviceStorage()
    {
        const std::filesystem::path d = dir;
        return [d] {
            const std::string name = game::SetupMap::STORAGE_NAME;
            return std::make_unique<core::MobileStorageManager>(name, d,
                                                                std::make_shared<platform::FileProtectedStore>(d, name));
        };
    }

    static void say(int fd, const std::string& text)
    {
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ::_exit(3);
    }

    // The child: a new player wins level 1 on the device storage and starts level 2, says so,
    // then plays or saves, saying '.' after each move or save, until it is killed.
    [[noreturn]] void child(testsupport::DevServerProcess& server, int fd)
    {
        // A killed child removes nothing it made.
        ::setenv("TMPDIR", childTemp.c_str(), 1);
        renewApp(deviceStorage());
        game::MobileLoadController loader;
        winLevelOne(server, loader);
        if (!HasFatalFailure())
            onToLevelTwo();
        if (HasFailure())
            ::_exit(2);
        const game::UserModel& user = *game::Context::userModel();
        say(fd, user.userId().value_or("") + " " + std::to_string(user.getLevelStars(1)) + " " +
                    std::to_string(user.coins()) + "\n");
        if (GetParam() == KillDuring::Level) {
            game::GameModel& model = *game::Context::gameModel();
            int left = model.movesLeft();
            playMoves([](const game::Board& b, const levelbot::PathFilter& f) { return levelbot::leastWord(b, f); }, [&] {
                for (; left > model.movesLeft(); --left)
                    say(fd, ".");
                return true;
            });
        } else {
            // The storage's save, as every coin spent and level ended makes it.
            for (;;) {
                game::Context::storageManager()->flushData();
                say(fd, ".");
            }
        }
        ::_exit(4);
    }
};

TEST_P(JourneyKillAppTest, TheNextStartKeepsEveryCompletedLevel)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFd[0]);
        child(server, pipeFd[1]);
    }
    ::close(pipeFd[1]);
    // The child's report of level 1, then a few moves or saves, then the kill.
    std::string report;
    char c = 0;
    while (::read(pipeFd[0], &c, 1) == 1 && c != '\n')
        report += c;
    int dots = 0;
    while (dots < 3 && ::read(pipeFd[0], &c, 1) == 1)
        dots += c == '.';
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFd[0]);
    ASSERT_EQ(dots, 3) << "the child stopped early: " << report << " status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    std::istringstream in(report);
    std::string userId;
    int stars = 0, coins = 0;
    in >> userId >> stars >> coins;
    ASSERT_FALSE(userId.empty()) << report;
    ASSERT_GE(stars, 1);

    // The next start on the same storage: the same player, level 1 completed, level 2 next.
    game::MobileLoadController loader;
    restartWith(deviceStorage(), server.base(), loader);
    if (HasFatalFailure())
        return;
    shot(GetParam() == KillDuring::Level ? "after-kill-in-level" : "after-kill-in-save");
    auto* device = dynamic_cast<core::MobileStorageManager*>(storage);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->loadFailed()) << device->loadError();
    const game::UserModel& user = *game::Context::userModel();
    EXPECT_FALSE(user.isNew());
    EXPECT_EQ(user.userId().value_or(""), userId);
    EXPECT_EQ(user.getLevelStars(1), stars);
    EXPECT_EQ(user.lastCompletedLevel(), 1);
    EXPECT_EQ(user.nextLevel(), 2);
    EXPECT_EQ(user.coins(), coins);
    EXPECT_EQ(storage->getUserData().get("userData").get("levelStars").get(size_t(0)).toInt32(), stars);
    // The life level 2 took stays taken.
    EXPECT_EQ(game::Context::livesModel()->fullLives(), game::Context::livesModel()->lifeSlots() - 1);
    // No save left half-written beside the storage file.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(KilledDuring, JourneyKillAppTest, ::testing::Values(KillDuring::Level, KillDuring::Save),
                         [](const auto& info) { return info.param == KillDuring::Level ? "ALevel" : "ASave"; });

} // namespace
