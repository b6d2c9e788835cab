/*
 * Drives a text field the way a player would, with text and key events dispatched on the stage and
 * touches fed to its touch processor, then checks the text, the focus and the order of the events
 * the field sends. The fixture puts one field on a stage and logs its change and focus events, so
 * a test can compare the whole sequence at once. The last test needs no stage: it parses script
 * lines for typing and keys into steps.
 */
#include "platform/app/InputScript.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextInput.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct TextInputTest : ::testing::Test {
    spStage stage = std::make_shared<Stage>(768, 1024);
    std::shared_ptr<TextInput> input = std::make_shared<TextInput>(300, 40, "", 24, 0x333333);
    std::vector<std::string> events;

    TextInputTest()
    {
        stage->addChild(input);
        for (const char* type : {TextInput::CHANGE, TextInput::FOCUS_IN, TextInput::FOCUS_OUT})
            input->addEventListener(type, [this](Event& e) { events.push_back(e.type()); }, this);
    }

    // The event goes to the stage, not to the field, so whether the text arrives depends on the
    // focus.
    void type(const std::string& text)
    {
        KeyboardEvent e(KeyboardEvent::TEXT_INPUT, 0, text);
        stage->dispatchEvent(e);
    }
    void key(int code)
    {
        KeyboardEvent e(KeyboardEvent::KEY_DOWN, code);
        stage->dispatchEvent(e);
    }
};

} // namespace

TEST_F(TextInputTest, TypesOnlyWhileFocusedAndBackspaceTakesWholeCharacters)
{
    input->setPrompt("Search");
    EXPECT_EQ(input->field()->text(), "Search");
    type("x");
    EXPECT_EQ(input->text(), "") << "no focus, no typing";

    // A touch on the field takes the focus.
    const auto b = input->getBounds(stage.get());
    stage->touchProcessor().down(1, b.x + 10, b.y + 10);
    stage->touchProcessor().up(1, b.x + 10, b.y + 10);
    ASSERT_TRUE(input->focused());
    type("J\xC3\xB6rg");   // Jörg
    type("\xE2\x82\xAC");  // €
    // Adds neither text nor a change event: the six changes expected below are two typed strings
    // and four deletions.
    type("\t\n");
    EXPECT_EQ(input->text(), "J\xC3\xB6rg\xE2\x82\xAC");
    EXPECT_EQ(TextInput::characters(input->text()), 5u);
    key(KeyboardEvent::BACKSPACE);
    EXPECT_EQ(input->text(), "J\xC3\xB6rg");
    key(KeyboardEvent::DELETE);
    key(KeyboardEvent::BACKSPACE);
    key(KeyboardEvent::BACKSPACE);
    EXPECT_EQ(input->text(), "J");
    EXPECT_EQ(events, (std::vector<std::string>{"focusIn", "change", "change", "change", "change", "change", "change"}));

    // Enter gives the focus up; so does a touch elsewhere after a new focus.
    key(KeyboardEvent::ENTER);
    EXPECT_FALSE(input->focused());
    EXPECT_EQ(events.back(), "focusOut");
    ASSERT_TRUE(input->focus());
    stage->touchProcessor().down(1, 700, 1000);
    stage->touchProcessor().up(1, 700, 1000);
    EXPECT_FALSE(input->focused());
}

TEST_F(TextInputTest, KeepsToItsLengthAndLeavesTheStageWhenDisposed)
{
    input->setMaxChars(3);
    ASSERT_TRUE(input->focus());
    type("ab");
    // Two of the three places are taken, and the limit counts characters, not bytes: the two-byte
    // å still fits.
    type("\xC3\xA5\xC3\xA6\xC3\xB8");  // åæø: only one more fits
    EXPECT_EQ(input->text(), "ab\xC3\xA5");
    // The fixture still holds the field, so its text can be read after the disposal.
    input->dispose();
    type("z");
    key(KeyboardEvent::BACKSPACE);
    EXPECT_EQ(input->text(), "ab\xC3\xA5");
    EXPECT_EQ(TextInput::dropLastCharacter(""), "");
    EXPECT_EQ(TextInput::dropLastCharacter("\xF0\x9F\x98\x80"), "");
}

TEST(InputScriptKeys, TypeAndKeyLines)
{
    auto s = InputScript::parse("type an Élise\nkey backspace\nkey delete\n");
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[0].kind, InputScript::Step::Kind::Type);
    // The step's path carries the text to type, its inner space kept.
    EXPECT_EQ(s.steps[0].path, "an Élise");
    EXPECT_EQ(s.steps[1].keyCode, KeyboardEvent::BACKSPACE);
    EXPECT_EQ(s.steps[2].keyCode, KeyboardEvent::DELETE);
    EXPECT_THROW(InputScript::parse("key f13\n"), std::invalid_argument);
    EXPECT_THROW(InputScript::parse("type\n"), std::invalid_argument);
}
