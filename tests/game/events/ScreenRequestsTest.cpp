#include "game/events/ScreenRequests.h"

#include "core/service/LogUtil.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using platform::Value;

// The screen is shown with what its change was made with, and the change names the screen.
TEST(ScreenRequestsTest, EachRequestReadsBackWhatItWasMadeWith)
{
    const core::ScreenEvent play = changeScreen("gameScreen", PlayLevelRequest{14, {"moves", "bonusTile"}});
    EXPECT_EQ(play.type(), core::ScreenEvent::CHANGE_SCREEN);
    EXPECT_EQ(play.screenName, "gameScreen");
    EXPECT_FALSE(play.fading);
    const PlayLevelRequest level = PlayLevelRequest::fromInit(play.initObj);
    EXPECT_EQ(level.level, 14);
    EXPECT_EQ(level.boosters, (std::vector<std::string>{"moves", "bonusTile"}));
    // No booster chosen still travels as a list, as scripts and the start screen send it.
    EXPECT_EQ(platform::toJson(PlayLevelRequest{1}.toInit()), R"({"boosters":[],"level":1})");

    Value result = Value::object();
    result.set("initObj", platform::parseJson(R"({"score": 1200})"));
    const MapScreenRequest back =
        MapScreenRequest::fromInit(MapScreenRequest{{{"levelCompletePanel", result}, {"welcomePanel"}}}.toInit());
    ASSERT_EQ(back.pendingEvents.size(), 2u);
    EXPECT_EQ(back.pendingEvents[0].type, "levelCompletePanel");
    EXPECT_EQ(back.pendingEvents[0].data.get("initObj").get("score").toInt32(), 1200);
    // A request without data goes out without data, not with an empty one.
    EXPECT_EQ(back.pendingEvents[1].type, "welcomePanel");
    EXPECT_TRUE(back.pendingEvents[1].data.isUndefined());
    // Nothing to send: the map's init object says nothing of it.
    EXPECT_EQ(platform::toJson(MapScreenRequest{}.toInit()), "{}");
}

// A screen change may come from a script: a level's init object of the wrong types plays what it
// can read, and the map leaves out what it cannot send, saying so.
TEST(ScreenRequestsTest, AnInitObjectOfTheWrongShapeReadsWhatItCan)
{
    struct Case {
        const char* init;
        int level;
        std::vector<std::string> boosters;
    };
    const Case levels[] = {
        {"null", 0, {}},
        {"7", 0, {}},
        {R"({"boosters": "moves"})", 0, {}},
        {R"({"level": "12", "boosters": ["time", 3]})", 12, {"time", "3"}},
        {R"({"level": 4.9, "boosters": null})", 4, {}},
    };
    for (const Case& c : levels) {
        const PlayLevelRequest r = PlayLevelRequest::fromInit(platform::parseJson(c.init));
        EXPECT_EQ(r.level, c.level) << c.init;
        EXPECT_EQ(r.boosters, c.boosters) << c.init;
    }

    std::vector<std::string> log;
    core::LogUtil::setDebugSink([&log](const std::string& line) { log.push_back(line); });
    const MapScreenRequest map = MapScreenRequest::fromInit(platform::parseJson(
        R"({"pendingEvents": [null, {"type": 5}, "levelFailedPanel", {"data": {}}, {"type": "levelFailedPanel"}]})"));
    core::LogUtil::setDebugSink({});
    ASSERT_EQ(map.pendingEvents.size(), 1u);
    EXPECT_EQ(map.pendingEvents[0].type, "levelFailedPanel");
    // The empty entry is no fault; the three without a type are.
    EXPECT_EQ(log.size(), 3u);
    for (const char* init : {"null", "[]", R"({"pendingEvents": {"type": "levelFailedPanel"}})"})
        EXPECT_TRUE(MapScreenRequest::fromInit(platform::parseJson(init)).pendingEvents.empty()) << init;
}

} // namespace
} // namespace game
