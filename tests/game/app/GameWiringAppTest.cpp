// What only the app's wiring carries, through its real start-up against a dev server: a level's
// statistics to the address of the login reply, a booster's log to the address of the settings
// file, and the poison vial's animation on the stage when it goes off. Each would break unseen in
// a test that hands the values in by hand.
#include "game/JourneyFixture.h"

#include "core/service/LogUtil.h"
#include "game/controller/ScreenReadiness.h"
#include "game/controller/SetupMap.h"
#include "game/model/HelpersModel.h"
#include "game/view/game/Item.h"
#include "support/TestDir.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

using nlohmann::json;

bool isBomb(const game::BoardTile* tile)
{
    return tile && game::BoardRules::bombKindOf(tile->type()) != game::BombKind::None;
}

class GameWiringAppTest : public JourneyFixture {
protected:
    std::vector<std::string> debugLines;

    void SetUp() override
    {
        JourneyFixture::SetUp();
        core::LogUtil::setDebugSink([this](const std::string& line) { debugLines.push_back(line); });
    }
    void TearDown() override
    {
        core::LogUtil::setDebugSink(nullptr);
        JourneyFixture::TearDown();
    }

    // Every item of the statistics posts the server received, in order.
    static std::vector<json> postedStats(testsupport::DevServerProcess& server)
    {
        std::vector<json> items;
        for (const auto& post : server.posts("/stats")) {
            const json body = json::parse(post.value("data", std::string()), nullptr, false);
            if (body.is_object() && body["data"].is_array())
                for (const auto& category : body["data"])
                    for (const auto& item : category["items"])
                        items.push_back(item);
        }
        return items;
    }
    static const json* statOf(const std::vector<json>& items, const std::string& type)
    {
        for (const auto& item : items)
            if (item.value("type", "") == type)
                return &item;
        return nullptr;
    }
};

TEST_F(GameWiringAppTest, AWonLevelsStatisticsReachTheAddressOfTheLoginReply)
{
    testsupport::DevServerProcess server;
    game::MobileLoadController loader;
    winLevelOne(server, loader);
    if (HasFatalFailure())
        return;
    const auto& result = game::Context::gameModel()->lastResult();
    ASSERT_TRUE(run([&] { return statOf(postedStats(server), "bubble_delta") != nullptr; }, 300));
    const auto items = postedStats(server);
    const json* stars = statOf(items, "stars_num");
    const json* score = statOf(items, "score");
    const json* moves = statOf(items, "bubble_delta");
    ASSERT_TRUE(stars && score && moves) << json(items).dump();
    EXPECT_EQ((*stars)["data"]["level_id"], 1);
    EXPECT_EQ((*stars)["data"]["stars_ach"], game::CallsMap::starsAchieved(result.stars));
    EXPECT_EQ((*score)["data"]["level_id"], 1);
    EXPECT_EQ((*score)["data"]["score"], result.score);
    EXPECT_TRUE((*moves)["data"]["num_bubbles"].is_number_integer());
    EXPECT_EQ((*moves)["data"]["is_buyer"], false) << "the player bought nothing";
    // Each item names the player the login made and the platform the app runs on.
    EXPECT_EQ((*score)["data"]["uid"], game::Context::userModel()->userId().value_or(""));
    EXPECT_EQ((*score)["data"]["platform"], "guest_OtherOS");
    EXPECT_EQ(statOf(items, "level_fail"), nullptr);
}

TEST_F(GameWiringAppTest, ABoostersUseIsLoggedAtTheAddressOfTheSettingsFile)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    const std::string logPath = "/wordGameStats/index.php/stats/test";
    const testsupport::TestDir dir;
    std::ofstream(dir / "settings.json") << json{{"boosterLogEndpoint", server.base() + logPath}}.dump();
    settingsFile = dir.file("settings.json");
    game::MobileLoadController loader;
    newPlayerOnLevelTwo(server, loader);
    if (HasFatalFailure())
        return;
    game::UserModel& user = *game::Context::userModel();
    const int coins = user.coins();
    ASSERT_TRUE(game::Context::helpersModel()->useHelper("shuffle"));
    ASSERT_LT(user.coins(), coins) << "paid in coins";
    ASSERT_TRUE(run([&] { return !server.posts(logPath).empty(); }, 300));
    const json log = server.posts(logPath);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["booster_id"], "shuffle");
    EXPECT_EQ(log[0]["balance_before"], std::to_string(coins));
    EXPECT_EQ(log[0]["balance_after"], std::to_string(user.coins()));
    EXPECT_EQ(log[0]["level_id"], "2");
    EXPECT_EQ(log[0]["max_level"], "1");
    EXPECT_EQ(log[0]["user_id"], user.userId().value_or(""));
    // The use is a statistic too.
    ASSERT_TRUE(run([&] { return statOf(postedStats(server), "helper") != nullptr; }, 300));
    EXPECT_EQ((*statOf(postedStats(server), "helper"))["data"]["helper_id"], "shuffle");
}

// Level 13's vial is never played next to: when its moves are spent it goes off with its animation
// on the stage, and the alert follows the animation's end.
TEST_F(GameWiringAppTest, ASpentPoisonVialPlaysItsAnimationOnTheStageThenItsAlert)
{
    testsupport::DevServerProcess server{{"--game-data", std::string(WORDGAME_BINARY_DIR) + "/assets/mobileData.bin"}};
    game::MobileLoadController loader;
    ASSERT_NE(startUp(server, loader), nullptr);
    // A guest back with the first twelve levels won and the second zone open.
    game::UserModel& user = *game::Context::userModel();
    platform::Value record = user.user()->toObject();
    platform::Value stars = platform::Value::array();
    for (int level = 1; level <= 12; ++level)
        stars.push(2);
    record.set("levelStars", stars);
    record.set("areas", platform::Value::array({platform::Value(1), platform::Value(2)}));
    user.loadUserData(record);
    user.setIsNew(false);
    step(1);
    press(*game::Context::root()->startScreen()->playButton());
    ASSERT_TRUE(run([] { return shownMap() != nullptr; }, 600)) << currentScreen();
    ASSERT_NE(shownMap()->map()->currentLevel(), nullptr);
    ASSERT_EQ(shownMap()->map()->currentLevel()->number(), 13);
    // A returning guest is welcomed first; the player closes that.
    for (const auto& panel : std::vector(popUps().panels()))
        panel->close();
    step(1);
    playCurrentLevel(13);
    if (HasFatalFailure())
        return;
    // The words keep away from every vial and take no bomb (whose blast reaches further), so no
    // vial is taken and the one the level starts with goes off.
    const auto awayFromVials = [](const game::Board& b, const levelbot::PathFilter&) {
        std::vector<std::pair<int, int>> vials;
        for (const auto& row : b.itemsMatrix())
            for (const auto& tile : row)
                if (tile && tile->type() == game::Item::MOVES_BOMB_TYPE && !tile->removed())
                    vials.emplace_back(tile->row(), tile->column());
        return levelbot::bestWord(b, 6, [&b, vials](const Path& path) {
            return std::none_of(path.begin(), path.end(), [&](const auto& cell) {
                return isBomb(b.itemAt(cell.first, cell.second)) ||
                       std::any_of(vials.begin(), vials.end(), [&](const auto& v) {
                           return std::abs(v.first - cell.first) <= 1 && std::abs(v.second - cell.second) <= 1;
                       });
            });
        });
    };
    ASSERT_TRUE(std::any_of(board()->itemsMatrix().begin(), board()->itemsMatrix().end(), [](const auto& row) {
        return std::any_of(row.begin(), row.end(),
                           [](const auto& tile) { return tile && tile->type() == game::Item::MOVES_BOMB_TYPE; });
    })) << "level 13 starts with its vial";
    const auto blastShown = [] { return game::ScreenReadiness::condition("animation poisonExplosion").value_or(false); };
    bool shown = false;
    // Where the vials stood and the moves left, each time either changed: what a failure shows.
    std::string vialLog, lastVials;
    playMoves(awayFromVials, [&] {
        std::string now;
        for (const auto& row : board()->itemsMatrix())
            for (const auto& tile : row)
                if (tile && tile->type() == game::Item::MOVES_BOMB_TYPE)
                    now += std::to_string(tile->row()) + "," + std::to_string(tile->column()) + " ";
        now += "m" + std::to_string(game::Context::gameModel()->movesLeft()) + "; ";
        if (now != lastVials)
            vialLog += lastVials = now;
        shown = shown || blastShown();
        return !shown && !game::Context::gameModel()->movesBombExploded();
    });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(run([&] { return shown = shown || blastShown(); }, 120))
        << "the animation is on the stage; exploded " << game::Context::gameModel()->movesBombExploded() << " complete "
        << game::Context::gameModel()->complete() << " started " << game::Context::gameModel()->started() << " moves "
        << game::Context::gameModel()->movesLeft() << " words " << wordsTaken << " panels " << popUps().panels().size()
        << " tutorials " << answeredTutorials.size() << "\n" << vialLog;
    EXPECT_TRUE(game::Context::gameModel()->movesBombExploded());
    EXPECT_TRUE(std::none_of(debugLines.begin(), debugLines.end(),
                             [](const std::string& l) { return l.find("loading failed") != std::string::npos; }))
        << "the animation's file loaded";
    EXPECT_FALSE(game::ScreenReadiness::panelOpen("MovesBombAlert")) << "the alert waits for the animation";
    ASSERT_TRUE(run([] { return game::ScreenReadiness::panelOpen("MovesBombAlert"); }, 600));
    EXPECT_FALSE(blastShown()) << "the animation ended first";
}

} // namespace
