#include "game/model/LevelMode.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The text form is what the level table and the server spell; anything else is no mode at all,
// so a misspelt row never plays as another mode.
TEST(LevelModeTest, TextFormReadsBackAndUnknownTextIsNoMode)
{
    struct Case {
        const char* text;
        LevelMode mode;
    };
    const Case cases[] = {
        {"score", LevelMode::Score}, {"jelly", LevelMode::Jelly}, {"time", LevelMode::Time},
        {"collect", LevelMode::Collect}, {"tasks", LevelMode::Tasks}, {"items", LevelMode::Items},
        {"words", LevelMode::Words}, {"boss", LevelMode::Boss}, {"", LevelMode::None},
        {"Boss", LevelMode::None}, {"score ", LevelMode::None}, {"normal", LevelMode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseLevelMode(c.text), c.mode) << '"' << c.text << '"';
        if (c.mode != LevelMode::None) {
            EXPECT_STREQ(levelModeName(c.mode), c.text);
        }
    }
    EXPECT_STREQ(levelModeName(LevelMode::None), "");
}

} // namespace
} // namespace game
