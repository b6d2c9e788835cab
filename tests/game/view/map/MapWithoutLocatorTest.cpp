// The map and its parts made with services a test fills in, with no locator: whatever they show
// and send comes through what they were handed.
#include "core/ui/TouchSheet.h"
#include "game/GameBase.h"
#include "game/LevelRows.h"
#include "game/controller/Context.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ModelServices.h"
#include "game/model/UserModel.h"
#include "game/view/map/Map.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace levelrows;
using platform::Value;

namespace {

// Sets only the levels pointer; the other services keep their defaults.
game::ModelServices withLevels(const game::LevelsModel* levels)
{
    game::ModelServices s;
    s.levels = levels;
    return s;
}

class MapWithoutLocator : public ::testing::Test {
protected:
    platform::EventDispatcher dispatcher;
    platform::Juggler juggler;
    // The user model and the levels model refer to each other. The user model is built first and
    // receives the address of a member not yet constructed, so that address may be stored but not
    // followed until the levels model exists. Keep this in mind when reordering these members.
    game::UserModel user{withLevels(&levels)};
    game::LevelsModel levels{user};
    game::LivesModel lives{juggler};
    // Two separate channels: events heard on the dispatcher land here by type, in order, while
    // calls to the request function land in the list below with their data.
    std::vector<std::string> sent;
    std::vector<std::pair<std::string, Value>> requested;
    std::vector<int> sectionsAsked;

    void SetUp() override
    {
        ASSERT_FALSE(game::Context::hasInstance());
        // Level 81 and on stand a stretch further right than their record says.
        levels.loadLevels(arr({
            level(1, "score", arr({40, 70}), obj({{"score", 100}, {"moves", 10}}), ".", "150,600"),
            level(2, "jelly", arr({40, 70}), obj({{"moves", 10}}), ".", "400,500"),
            level(3, "time", arr({40, 70}), obj({{"time", 60}}), ".", "650,420"),
            level(4, "score", arr({40, 70}), obj({{"score", 100}, {"moves", 10}}), ".", "900,380"),
            level(81, "boss", arr({40, 70}), obj({{"moves", 10}}), ".", "120,300"),
        }));
        // Levels 1 and 2 done: 3 is next.
        user.loadUserData(obj({{"levelStars", arr({3, 1})}, {"areas", arr({1})}}));
        // Starts each test with all five slots full, so taps lead to the start panel until a test
        // takes the lives away.
        setLives(5);
        // Only these four types are recorded; other events pass unnoticed by the exact comparisons
        // in the tests. The fixture is the listeners' owner, which lets the tear-down remove them
        // in one call.
        for (const char* type : {"levelStarPanel", "noLivesAlert", "closeTutorial", "mapLoaded"})
            dispatcher.addEventListener(type, [this](platform::Event& e) { sent.push_back(e.type()); }, this);
    }

    void TearDown() override { dispatcher.removeListenersOf(this); }

    void setLives(int n) { lives.loadLives(obj({{"lives", n}, {"lifeSlots", 5}, {"freeLives", 0}})); }

    // The pointers and both lambdas refer to this fixture, so a map made from these services must
    // not be used after it.
    game::ViewServices services()
    {
        game::ViewServices s;
        s.dispatcher = &dispatcher;
        s.juggler = &juggler;
        s.models.user = &user;
        s.models.levels = &levels;
        s.models.lives = &lives;
        s.mapSections = [this](int map) {
            sectionsAsked.push_back(map);
            return 10;
        };
        s.request = [this](const std::string& type, const Value& data) { requested.emplace_back(type, data); };
        return s;
    }

    // Finds the level carrying the player's marker, or null when none does. The list is indexed by
    // level number and can hold null entries, hence the check before the call.
    static game::MapLevel* marked(const game::Map& map)
    {
        for (const auto& l : map.mapLevels())
            if (l && l->myself())
                return l.get();
        return nullptr;
    }
};

} // namespace

TEST_F(MapWithoutLocator, LevelsStandOnTheirPlacesAndTheNextOneIsInViewAtEveryStageShape)
{
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const game::GameBase::Fit fit = game::GameBase::fitScreen(w, h);
        const float sw = static_cast<float>(fit.stageWidth), sh = static_cast<float>(fit.stageHeight);
        auto map = std::make_shared<game::Map>(services());
        auto sheet = std::make_shared<core::TouchSheet>(map, platform::Rectangle{0, 0, sw, sh});
        sheet->setLockZoom(true);
        map->setSheet(sheet);
        map->setViewSections(sw / sh);
        map->update(1);
        EXPECT_EQ(sectionsAsked.back(), 0) << "maps are counted from 0 in the catalogue";
        EXPECT_EQ(map->mapSections().size(), 10u);

        // One slot per number from 0 to the highest level, 81, so a level's number is its index
        // even though levels 5 to 80 are not in the data.
        ASSERT_EQ(map->mapLevels().size(), 82u);
        for (const int n : {1, 2, 3, 4, 81}) {
            const game::MapLevel& l = *map->mapLevels().at(static_cast<size_t>(n));
            const platform::Point at = game::MapLevel::placeOf(levels.getLevel(n)->pos, n);
            EXPECT_FLOAT_EQ(l.x(), at.x) << n;
            EXPECT_FLOAT_EQ(l.y(), at.y) << n;
            // Levels 1 and 2 are done and 3 is next, so these are open while 4 and 81 stay locked.
            EXPECT_EQ(l.active(), n <= 3) << n;
        }
        EXPECT_EQ(map->mapLevels()[81]->x(), 120 + game::MapLevel::FAR_LEVELS_SHIFT);
        // The stars come from the player's record.
        EXPECT_TRUE(map->mapLevels()[1]->stars());
        EXPECT_TRUE(map->mapLevels()[2]->stars());
        EXPECT_FALSE(map->mapLevels()[3]->stars());

        ASSERT_EQ(marked(*map), map->mapLevels()[3].get());
        // The button's own origin carried through the map and its sheet to the stage, so this
        // checks where the map was scrolled to as well as where the level stands.
        const platform::Point seen = map->mapLevels()[3]->localToGlobal({0, 0});
        EXPECT_GE(seen.x, 0);
        EXPECT_LE(seen.x, sw);
        EXPECT_GE(seen.y, 0);
        EXPECT_LE(seen.y, sh);
        map->dispose();
    }
}

TEST_F(MapWithoutLocator, ATapAsksForTheStartPanelWithALifeOrTheNoLivesAlertWithout)
{
    auto map = std::make_shared<game::Map>(services());
    map->update(1);
    map->mapLevels()[2]->onTap();
    // The whole list is compared: the order counts, and a second request would fail it too.
    EXPECT_EQ(sent, (std::vector<std::string>{"levelStarPanel", "closeTutorial"}));
    // The map heard the request on the same dispatcher: the marker went to the level opened.
    EXPECT_EQ(marked(*map), map->mapLevels()[2].get());
    EXPECT_EQ(levels.mapMarks().currentLevelNo, 2);

    setLives(0);
    sent.clear();
    map->mapLevels()[1]->onTap();
    EXPECT_EQ(sent, (std::vector<std::string>{"noLivesAlert", "closeTutorial"}));
    sent.clear();
    // There are still no lives here, so the lock must be checked before the lives; otherwise the
    // alert would be sent.
    map->mapLevels()[4]->onTap();
    EXPECT_TRUE(sent.empty()) << "a locked level takes no tap";
    map->dispose();
}

TEST_F(MapWithoutLocator, TheMarkerKeepsToTheLevelOpenedAcrossRebuildsUntilTheNextLevelMoves)
{
    auto first = std::make_shared<game::Map>(services());
    first->update(1);
    // Level 1 is opened although 3 is next, so the marker's place in the second map can only come
    // from the mark kept in the levels model, which both maps share.
    first->mapLevels()[1]->onTap();
    first->dispose();

    auto again = std::make_shared<game::Map>(services());
    again->update(1);
    EXPECT_EQ(marked(*again), again->mapLevels()[1].get());
    again->dispose();

    // A third record makes level 4 the next one, and that change overrides the mark left on level
    // 1.
    user.loadUserData(obj({{"levelStars", arr({3, 1, 2})}, {"areas", arr({1})}}));
    auto moved = std::make_shared<game::Map>(services());
    moved->update(1);
    EXPECT_EQ(marked(*moved), moved->mapLevels()[4].get());
    moved->dispose();
}

TEST_F(MapWithoutLocator, PendingEventsGoToTheRequestHandedInHalfASecondLater)
{
    Value pending = Value::array();
    pending.push(obj({{"type", "levelCompletePanel"}, {"data", obj({{"initObj", obj({{"level", 2}})}})}}));
    pending.push(obj({{"data", 1}}));  // no type: skipped
    pending.push(Value("junk"));
    auto map = std::make_shared<game::Map>(services());
    map->update(1, game::MapScreenRequest::fromInit(obj({{"pendingEvents", pending}})).pendingEvents);
    // Steps to half the delay, where nothing may have gone out, then to one and a half times it,
    // well past the moment of sending, so rounding cannot decide the result.
    juggler.advanceTime(game::Map::PENDING_EVENTS_DELAY / 2);
    EXPECT_TRUE(requested.empty());
    juggler.advanceTime(game::Map::PENDING_EVENTS_DELAY);
    // One request from three entries: those without a type are dropped and do not hold up the
    // valid one. It must be an assertion, as the next lines index the first element.
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0].first, "levelCompletePanel");
    EXPECT_EQ(requested[0].second.get("initObj").get("level").toInt32(), 2);
    map->dispose();
}
