// A row of the TUTORIALS section read into a step once: every form the section writes its
// records in, and a clear reason for a row of the wrong shape.
#include "game/model/TutorialStep.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

namespace {

using game::TutorialBubble;
using game::TutorialStep;
using platform::Value;

// Parses a row from JSON text and reads it with a layout that knows a single panel. A failed read
// returns an empty optional and leaves its reason in error.
std::optional<TutorialStep> read(const std::string& row, std::string& error)
{
    // Any key but the one known panel gives an undefined Value, which is how the tests stand for
    // an entry that the layout does not have.
    const TutorialStep::LayoutLookup layout = [](const std::string& key) {
        return key == "TutorialPanel.level1Panel" ? platform::parseJson(R"({"x": 134, "y": 40, "width": 500, "height": 150})")
                                                  : Value();
    };
    return TutorialStep::read(platform::parseJson(row), layout, error);
}

TEST(TutorialStepTest, EachFormOfTheRecordsIsReadOnce)
{
    std::string error;
    // The bubbles list mixes the three forms an entry may take: four numbers, a name, and a record
    // with its own fields. Their order matters to the checks below, which pick each variant by its
    // index.
    const auto s = read(R"({"id": "level2_0_map", "trigger": ["returnToMap", 2], "type": "simpleClick",
        "bubbles": [[2, 3, 1, 1], "starsBar", {"type": "ellipse", "x": 128, "y": 610, "width": 116, "height": 116,
                    "follow": "map/level2", "padding": 8}],
        "bubblesOffset": {"x": 5, "y": 6}, "bubblesScale": 0, "stickToOppositeEdge": [true, false],
        "arrow": {"direction": "down", "offsets": {"x": 0, "y": -10}}, "panel": "TutorialPanel.level1Panel",
        "animation": "hint1Anim", "skipButton": true, "invisibleBubble": true, "bubbleOrigin": "map"})",
                        error);
    // ASSERT and not EXPECT, because the lines after it dereference the optional.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->id, "level2_0_map");
    // The row has no text field; the key is built from the id with "tutorial_" in front.
    EXPECT_EQ(s->text, "tutorial_level2_0_map");
    EXPECT_EQ(s->trigger, "returnToMap");
    EXPECT_EQ(s->triggerValue.toNumber(), 2);
    EXPECT_TRUE(s->simpleClick());
    ASSERT_EQ(s->bubbles.size(), 3u);
    const auto& cells = std::get<TutorialBubble>(s->bubbles[0]);
    // A list of four numbers is column, row, width and height on the board. It sets boardBubble
    // and, having no type of its own, gets "roundRect".
    EXPECT_TRUE(cells.boardBubble);
    EXPECT_EQ(cells.type, "roundRect");
    EXPECT_EQ(cells.rect(), platform::Rectangle(2, 3, 1, 1));
    EXPECT_EQ(std::get<std::string>(s->bubbles[1]), "starsBar");
    const auto& followed = std::get<TutorialBubble>(s->bubbles[2]);
    EXPECT_TRUE(followed.isEllipse());
    EXPECT_EQ(followed.follow, "map/level2");
    EXPECT_EQ(followed.padding, 8);
    EXPECT_EQ(s->bubblesOffset, platform::Point(5, 6));
    EXPECT_EQ(s->bubblesScale, 1) << "a scale of 0 is none";
    // The pair is in the order landscape, portrait, so index 0 is the landscape flag.
    EXPECT_TRUE(s->stickToOppositeEdge[0]);
    EXPECT_FALSE(s->stickToOppositeEdge[1]);
    ASSERT_TRUE(s->arrow);
    const auto& arrow = std::get<game::TutorialArrowRecord>(*s->arrow);
    EXPECT_EQ(arrow.direction, "down");
    EXPECT_EQ(arrow.offsets, platform::Point(0, -10));
    // This arrow has a direction and offsets but no x and y, so it does not count as placed.
    EXPECT_FALSE(arrow.placed());
    ASSERT_TRUE(s->panel);
    // The row gives only the panel's name; 134 and 150 come from the layout lookup in read().
    EXPECT_EQ(s->panel->x, 134);
    EXPECT_EQ(s->panel->height, 150);
    EXPECT_EQ(s->animation, "hint1Anim");
    EXPECT_TRUE(s->skipButton);
    EXPECT_TRUE(s->invisibleBubble);
    EXPECT_EQ(s->bubbleOrigin, "map");

    // The least a row says: a forced step of one named bubble, no panel of its own.
    const auto least = read(R"({"id": "a_1", "trigger": ["gameStarted"], "bubble": "bar", "panel": "Missing.entry"})", error);
    ASSERT_TRUE(least) << error;
    EXPECT_FALSE(least->simpleClick());
    // A trigger list may stop after the name. Its value is then null, and the row is still
    // accepted.
    EXPECT_TRUE(least->triggerValue.isNull());
    // The singular key "bubble" ends up in the same list as "bubbles", so users of a step have one
    // place to look.
    ASSERT_EQ(least->bubbles.size(), 1u);
    EXPECT_EQ(std::get<std::string>(least->bubbles[0]), "bar");
    // A panel name that the layout cannot resolve is no error: the step loads without a panel.
    // Only a panel of the wrong shape, as in the table of the next test, rejects the row.
    EXPECT_FALSE(least->panel) << "a layout entry the layout lacks";
    EXPECT_FALSE(least->arrow);
}

TEST(TutorialStepTest, ARowOfTheWrongShapeSaysWhichFieldIsWrong)
{
    struct Case {
        const char* row;
        const char* error;
    };
    // After the first row, which is a list and no record, each row has one missing or malformed
    // field, so the message can only be about that field. An index in the message counts from 0:
    // in [[2, 3, 1, 1], 4] the first bubble is fine and the error names bubbles[1].
    const Case cases[] = {
        {R"(["a_1"])", "is not a record"},
        {R"({"trigger": ["gameStarted", 1]})", "id: missing"},
        {R"({"id": 7, "trigger": ["gameStarted", 1]})", "id is 7, not a text"},
        {R"({"id": "a_1"})", "trigger: missing"},
        {R"({"id": "a_1", "trigger": [1, 1]})", "trigger: [1,1] is not [trigger, value]"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "type": "longClick"})",
         "type: \"longClick\" is neither simpleClick nor forcedClick"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "bubbles": [[2, 3, "one", 1]]})",
         "bubbles[0]: [2,3,\"one\",1] is not [column, row, width, height]"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "bubbles": [[2, 3, 1, 1], 4]})",
         "bubbles[1]: 4 is neither a bubble record"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "bubbles": [{"x": "left", "y": 0, "width": 1, "height": 1}]})",
         "bubbles[0]: x is \"left\", not a number"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "bubbles": "bar"})", "bubbles: \"bar\" is not a list"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "bubblesOffset": [1, 2]})", "bubblesOffset is [1,2], not a point"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "stickToOppositeEdge": [true]})",
         "stickToOppositeEdge: [true] is not [landscape, portrait]"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "skipButton": "yes"})", "skipButton is \"yes\", not true or false"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "arrow": {"offsets": {"x": 1, "y": 2}}})",
         "arrow: {\"offsets\":{\"x\":1,\"y\":2}} has neither a direction nor x and y"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "arrow": [1, 2]})", "arrow: [1,2] is not [x, y, rotation]"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "panel": [1, 2, 3]})", "panel: [1,2,3] is not [x, y, width, height]"},
        {R"({"id": "a_1", "trigger": ["gameStarted", 1], "panel": {"offsets": 4}})", "panel: offsets is 4, not a point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Declared inside the loop so that a message left by the row before cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(read(c.row, error));
        // A search and not a comparison, because the expected text may be only a part of the full
        // message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
