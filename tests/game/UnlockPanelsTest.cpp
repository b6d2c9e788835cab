// The boss and booster celebration panels over the map, opened through the request router with
// the packaged game data: their pictures, the booster's colouring, and the "returnToMap" trigger
// that lets a waiting map tutorial start.
#include "GameScreenFixture.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/panels/BeatBossPanel.h"
#include "game/view/panels/UnlockBoosterPanel.h"

using platform::Value;

// Drives the panels from request to close without drawn input. SetUp opens the app at 768 by 1024
// and starts listening, request() dispatches a panel event and runs half a second of frames, and
// each test then fetches the panel from popUps() and calls its buttons' actions directly. Closing
// a panel is judged by what the listener gathered in returns.
class UnlockPanelsTest : public GameScreenFixture {
protected:
    std::vector<Value> returns;

    void SetUp() override
    {
        GameScreenFixture::SetUp();
        open(768, 1024);
        app->on<game::TutorialEvent>(game::TutorialEvent::TRIGGER_TUTORIAL, this, [this](game::TutorialEvent& e) {
            // An event without a trigger reads as an empty string and is ignored, so other
            // tutorial triggers don't disturb the counts.
            if (e.trigger.value_or("") == "returnToMap")
                returns.push_back(e.triggerValue);
        });
    }
    // A player who has won the first sixteen levels.
    void sixteenWon()
    {
        // Three stars for each of levels 1 to 16 make 17 the next level, which the boss test
        // checks before it relies on it.
        Value stars = Value::array();
        for (int i = 0; i < 16; ++i)
            stars.push(3);
        Value user = Value::object();
        user.set("userId", "u1");
        user.set("levelStars", stars);
        user.set("areas", Value::array({Value(1), Value(2)}));
        game::Context::userModel()->loadUserData(user);
    }
    void request(const char* type, const Value& init)
    {
        Value data = Value::object();
        data.set("initObj", init);
        game::OpenPanelEvent e(type, data);
        app->dispatchEvent(e);
        // These frames also carry a booster panel to the 500 ms mark, so its colouring is already
        // under way when request() returns.
        step(0.5);
    }
};

TEST_F(UnlockPanelsTest, ClosingTheBossPanelStartsTheMapTutorialOfTheNextLevel)
{
    sixteenWon();
    ASSERT_EQ(game::Context::userModel()->nextLevel(), 17);
    Value init = Value::object();
    init.set("level", 16);
    request(game::OpenPanelEvent::DEFEAT_BOSS_PANEL, init);
    auto panel = popUps().getPanel<game::BeatBossPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->body()->text().find("16"), std::string::npos);
    panel->closeButton()->action({});
    // The trigger carries the level to play next, 17, and not the beaten boss level, 16.
    EXPECT_EQ(returns, (std::vector<Value>{Value(17)}));
    EXPECT_TRUE(game::Context::tutorialsModel()->isTutorialDisplayed("level17_0_map"));
    // Closed again or shared after closing: one trigger per close.
    panel->close();
    EXPECT_EQ(returns.size(), 1u);
}

TEST_F(UnlockPanelsTest, SharingTheBoosterClosesThePanelAndTheIconTurnsFromGreyToColour)
{
    Value init = Value::object();
    init.set("helperId", "smash");
    request(game::OpenPanelEvent::UNLOCK_BOOSTER_PANEL, init);
    auto panel = popUps().getPanel<game::UnlockBoosterPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->boosterIcon(), nullptr);
    EXPECT_NE(panel->body()->text().find(game::Context::getLang("helper_smash")), std::string::npos);
    EXPECT_TRUE(panel->fading()) << "the colouring starts 500 ms after the panel is built";
    std::vector<double> seen;
    // Steps the colouring by hand. Saturation starts at -1 and gains 0.07 a step: -0.93, -0.86,
    // then -0.02 after 14 steps and 0.05 after 15, where fading ends. The limit of 20 keeps a fade
    // that never ends from hanging the test.
    for (int i = 0; i < 20 && panel->fading(); ++i) {
        panel->stepSaturation();
        seen.push_back(panel->saturation());
    }
    ASSERT_EQ(seen.size(), 15u);
    EXPECT_NEAR(seen[0], -0.93, 1e-9);
    EXPECT_NEAR(seen[1], -0.86, 1e-9);
    EXPECT_NEAR(seen.back(), 0.05, 1e-9);
    // The panel's counter overshoots to 0.05, but the icon itself ends at exactly 0.
    EXPECT_EQ(panel->boosterIcon()->colorEffect().saturation, 0);
    panel->shareButton()->action({});
    step(0.5);
    EXPECT_EQ(popUps().getPanel<game::UnlockBoosterPanel>(), nullptr);
    EXPECT_EQ(returns.size(), 1u);
}

TEST_F(UnlockPanelsTest, ABoosterWithoutALargePictureShowsItsTextsWithoutAnIcon)
{
    Value init = Value::object();
    init.set("helperId", "nothing");
    request(game::OpenPanelEvent::UNLOCK_BOOSTER_PANEL, init);
    auto panel = popUps().getPanel<game::UnlockBoosterPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->boosterIcon(), nullptr);
    EXPECT_FALSE(panel->fading());
    // Closing still sends the trigger once, even with no icon to colour.
    panel->close();
    EXPECT_EQ(returns.size(), 1u);
}

TEST_F(UnlockPanelsTest, APanelClosedEarlyNeverStartsItsColouring)
{
    Value init = Value::object();
    init.set("helperId", "shuffle");
    Value data = Value::object();
    data.set("initObj", init);
    // Dispatched directly because the half second in request() would already start the colouring.
    game::OpenPanelEvent e(game::OpenPanelEvent::UNLOCK_BOOSTER_PANEL, data);
    app->dispatchEvent(e);
    auto panel = popUps().getPanel<game::UnlockBoosterPanel>();
    ASSERT_NE(panel, nullptr);
    step(0.2);
    panel->close();
    // Brings the total to 0.7 s, past the 0.5 s start, so a saturation still at -1 shows that
    // closing at 0.2 s cancelled it.
    step(0.5);
    EXPECT_FALSE(panel->fading());
    EXPECT_EQ(panel->saturation(), -1);
}
