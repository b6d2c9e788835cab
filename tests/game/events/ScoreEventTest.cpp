/*
 * Checks how score and board events are built and delivered. A ScoreEvent takes a type and an
 * optional data Value, and a table of declared fields decides which data keys fill which members;
 * stagePoint() then reads the position as a point, if there is one. BoardEvent carries a tile
 * pointer instead. The type strings and the field order are spelled out in full, so a rename or a
 * reordering fails here first.
 */
#include "game/events/BoardEvent.h"
#include "game/events/ScoreEvent.h"
#include "platform/event/EventDispatcher.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ScoreEventTest, DataKeysFillTheDeclaredFieldsOnly)
{
    platform::Value data = platform::Value::object();
    data.set("score", 120);
    data.set("word", "CAT");
    data.set("char", "C");
    data.set("pos", ScoreEvent::point(10, 20.5));
    platform::Value bombs = platform::Value::array({"rowBomb", "crossBomb"});
    data.set("explodedBonuses", bombs);
    data.set("key", "3:4");
    // A key outside the table must be ignored: it neither stops the other fields from being filled
    // nor becomes a field itself.
    data.set("unknown", 7);
    ScoreEvent e(ScoreEvent::WORD_SPELLED, data);
    EXPECT_EQ(e.type(), "wordSpelled");
    EXPECT_EQ(e.score, 120);
    EXPECT_EQ(e.word, "CAT");
    // The data key is "char", but the member is char_ because char is a reserved word in C++.
    EXPECT_EQ(e.char_, "C");
    EXPECT_EQ(e.stagePoint(), (platform::Point{10, 20.5f}));
    EXPECT_TRUE(e.explodedBonuses.identical(bombs));
    EXPECT_EQ(e.key, "3:4");
    // fields the data does not name keep their defaults
    EXPECT_EQ(e.gemsNo, 0);
    EXPECT_EQ(e.collectable, 0);
    EXPECT_EQ(e.bombType, std::nullopt);
    // The declared fields do not include task, so no data key can fill it.
    EXPECT_EQ(e.task, nullptr);
    EXPECT_EQ(e.fieldTable().find("unknown"), nullptr);
    ASSERT_NE(e.fieldTable().find("char"), nullptr);
}

// The bars fly a picture from where it happened only when the event says where, as numbers.
TEST(ScoreEventTest, APositionOfTheWrongShapeIsNoPoint)
{
    // A point needs both x and y, and both as numbers. The string "3" is not converted and a null
    // y does not count as 0.
    const char* const shapes[] = {"null", R"("3,4")", "[3, 4]", R"({"x": 3})", R"({"x": "3", "y": 4})",
                                  R"({"x": 3, "y": null})"};
    for (const char* shape : shapes) {
        platform::Value data = platform::Value::object();
        data.set("pos", platform::parseJson(shape));
        EXPECT_EQ(ScoreEvent(ScoreEvent::DESTROY_GEM, data).stagePoint(), std::nullopt) << shape;
    }
    // An event made without data has no position either.
    EXPECT_EQ(ScoreEvent(ScoreEvent::DESTROY_GEM).stagePoint(), std::nullopt);
    platform::Value data = platform::Value::object();
    data.set("pos", platform::parseJson(R"({"x": -2, "y": 0})"));
    // Zero and negative coordinates are real positions; a check that took 0 for missing would lose
    // this one.
    EXPECT_EQ(ScoreEvent(ScoreEvent::DESTROY_GEM, data).stagePoint(), (platform::Point{-2, 0}));
}

TEST(ScoreEventTest, FieldsAreDeclaredInOrder)
{
    std::vector<std::string> names;
    for (const auto& f : ScoreEvent::fields())
        names.push_back(f.name);
    // Comparing the whole list covers the names, their number and their order at once.
    EXPECT_EQ(names, (std::vector<std::string>{"pos", "gemsNo", "score", "collectable", "key", "word", "char",
                                               "bombType", "explodedBonuses", "bonus"}));
}

TEST(ScoreEventTest, TypeValuesAreTheOnesThatTravel)
{
    const std::pair<const char*, const char*> types[] = {
        {ScoreEvent::SCORE_THREE_GEMS, "threeGems"},       {ScoreEvent::USE_LETTER, "useLetter"},
        {ScoreEvent::DESTROY_GEM, "destroyGem"},           {ScoreEvent::REMOVE_JELLY, "removeJelly"},
        {ScoreEvent::COLLECTABLE_UPDATE, "collectableUpdate"}, {ScoreEvent::WORD_STATUS, "wordStatus"},
        {ScoreEvent::WORD_SPELLED, "wordSpelled"},         {ScoreEvent::BOMB_MADE, "bombMade"},
        {ScoreEvent::SCORE_UPDATE, "scoreUpdate"},         {ScoreEvent::TASKS_UPDATE, "tasksUpdate"},
        {ScoreEvent::MOVES_LEFT_CHANGE, "movesLeftChange"}, {ScoreEvent::LOCKS_LEFT_CHANGE, "locksLeftChange"},
        {ScoreEvent::BOMBS_LEFT_CHANGE, "bombsLeftChange"}, {ScoreEvent::BOSS_LEFT_CHANGE, "bossLeftChange"},
        {ScoreEvent::ROW_BOMB, "rowBomb"},                 {ScoreEvent::COLUMN_BOMB, "columnBomb"},
        {ScoreEvent::WRAPPED_BOMB, "wrappedBomb"},         {ScoreEvent::COLOR_BOMB, "colorBomb"},
        {ScoreEvent::EXPLODED_GEMS, "explodedGems"},       {ScoreEvent::CROSS_BOMB, "crossBomb"},
        {ScoreEvent::CROSS_LINE_BOMB, "crossLineBomb"},    {BoardEvent::BLOCKING_BAT_LANDED, "blockingBatLanded"},
        {BoardEvent::STABLE_BOARD, "stableBoard"},
    };
    // The text is compared, not the pointers, so it does not matter where a constant is stored.
    for (const auto& [constant, value] : types)
        EXPECT_STREQ(constant, value);
}

TEST(ScoreEventTest, ListenersRunSynchronouslyInTheOrderAdded)
{
    platform::EventDispatcher dispatcher;
    std::vector<std::string> seen;
    dispatcher.on<ScoreEvent>(ScoreEvent::SCORE_THREE_GEMS, nullptr,
                              [&](ScoreEvent& e) { seen.push_back("model " + std::to_string(e.score)); });
    dispatcher.on<ScoreEvent>(ScoreEvent::SCORE_THREE_GEMS, nullptr,
                              [&](ScoreEvent& e) { seen.push_back("bar " + std::to_string(e.score)); });
    platform::Value data = platform::Value::object();
    data.set("score", 5);
    ScoreEvent e(ScoreEvent::SCORE_THREE_GEMS, data);
    // The list is read straight after this call with nothing run in between, so a listener that
    // was put off until later would leave it short.
    dispatcher.dispatchEvent(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"model 5", "bar 5"}));
}

TEST(ScoreEventTest, BoardEventCarriesItsTile)
{
    // A made-up address is enough because the tile is never dereferenced here, only compared as a
    // pointer.
    auto* tile = reinterpret_cast<BoardTile*>(0x1000);
    BoardEvent landed(BoardEvent::BLOCKING_BAT_LANDED, tile);
    EXPECT_EQ(landed.item, tile);
    EXPECT_FALSE(landed.bubbles());
    BoardEvent stable(BoardEvent::STABLE_BOARD);
    // An event made without a tile has a null item, so a listener must check it before use.
    EXPECT_EQ(stable.item, nullptr);
    EXPECT_EQ(stable.type(), "stableBoard");
}

} // namespace
} // namespace game
