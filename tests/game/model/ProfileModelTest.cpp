/*
 * Drives ProfileModel through its loads and its setters and watches three places: the model's own
 * readers, the "profile" record in the account, and the list of service calls. A load fills the
 * model and the account record but sends nothing. A setter takes a value only if it is above the
 * held one, and then updates the model and the account and queues one call. The last test closes
 * the circle by loading a second model from the account record that the first one left.
 */
#include "game/model/ProfileModel.h"
#include "game/LevelRows.h"
#include "game/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::ProfileModel;
using levelrows::arr;
using levelrows::obj;
using platform::Value;

namespace {

struct ProfileModelTest : PlayerFixture {
    ProfileModel model;

    ProfileModelTest() { model.setServices(services()); }
};

} // namespace

// One model serves all the rows, so a load must replace the whole profile and not merge into it:
// "partial profile" comes right after 55/120/900 and still expects 12/0/0.
TEST_F(ProfileModelTest, RecordLoadsTable)
{
    struct Case {
        const char* name;
        Value data;
        int word, words, tiles;
        Value trophies;
    };
    // Wrong types are converted field by field: the text "40" is read as 40, a null score as 0,
    // and a number in place of the trophies as an empty list.
    const std::vector<Case> cases = {
        {"no profile", Value::null(), 0, 0, 0, Value::array()},
        {"init reply", obj({{"trophies", arr({3, 7})}, {"highestWordScore", 55}, {"totalSpelledWords", 120},
                            {"totalClearedTiles", 900}}),
         55, 120, 900, arr({3, 7})},
        {"partial profile", obj({{"highestWordScore", 12}}), 12, 0, 0, Value::array()},
        {"nulls and text", obj({{"highestWordScore", Value::null()}, {"totalSpelledWords", "40"}, {"trophies", 5}}), 0,
         40, 0, Value::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.loadProfile(c.data);
        EXPECT_EQ(model.highestWordScore(), c.word);
        EXPECT_EQ(model.totalWordsSpelled(), c.words);
        EXPECT_EQ(model.totalTilesCleared(), c.tiles);
        EXPECT_EQ(model.profile()->trophies, c.trophies);
        EXPECT_EQ(account().get("profile"), model.profile()->toObject());
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(ProfileModelTest, TotalsOnlyGrow)
{
    model.loadProfile(obj({{"highestWordScore", 55}, {"totalSpelledWords", 10}, {"totalClearedTiles", 30}}));
    struct Step {
        int word, words, tiles;
    };
    // The held values start at 55/10/30. Smaller and equal values are refused (40, 55; 9, 10; 30,
    // 0), the third step is taken whole (60, 11, 45), and the fourth is refused again, -1
    // included.
    for (const Step& s : std::vector<Step>{{40, 9, 30}, {55, 10, 0}, {60, 11, 45}, {58, -1, 44}})
    {
        model.setHighestWordScore(s.word);
        model.setTotalWordsSpelled(s.words);
        model.setTotalTilesCleared(s.tiles);
    }
    EXPECT_EQ(model.highestWordScore(), 60);
    EXPECT_EQ(model.totalWordsSpelled(), 11);
    EXPECT_EQ(model.totalTilesCleared(), 45);
    EXPECT_EQ(calls(), (std::vector<std::string>{"ProfileService.setHighestWordScore [60]",
                                                 "ProfileService.setTotalWordsSpelled [11]",
                                                 "ProfileService.setTotalTilesCleared [45]"}));
    EXPECT_EQ(account().get("profile").get("totalClearedTiles"), Value(45));
}

TEST_F(ProfileModelTest, FirstWordAfterAnEmptyLoadIsTaken)
{
    // The empty load leaves a best score of 0, so 1 is the smallest score that can beat it.
    model.loadProfile(Value::null());
    model.setHighestWordScore(1);
    EXPECT_EQ(model.highestWordScore(), 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"ProfileService.setHighestWordScore [1]"});
}

TEST_F(ProfileModelTest, AnOfflineStartReadsBackTheTotalsTaken)
{
    model.loadProfile(obj({{"totalSpelledWords", 10}, {"totalClearedTiles", 30}}));
    // A level's end: read, add, write back.
    model.setTotalTilesCleared(model.totalTilesCleared() + 25);
    model.setTotalWordsSpelled(model.totalWordsSpelled() + 6);
    model.setHighestWordScore(44);

    restart();
    ProfileModel next(services());
    // The second model knows only what the setters wrote to the account: 30 + 25 tiles, 10 + 6
    // words, and 44 over a best score that the profile did not have.
    next.loadProfile(account().get("profile"));
    EXPECT_EQ(next.totalTilesCleared(), 55);
    EXPECT_EQ(next.totalWordsSpelled(), 16);
    EXPECT_EQ(next.highestWordScore(), 44);
}
