// The panels built with nothing but the services the test hands them: their texts, their posts
// to the web endpoints and their requests all go to the test's own, at phone, tall phone, tablet
// and landscape stages.
#include "game/HandedViewsFixture.h"

#include "game/events/DialogRequests.h"
#include "game/events/TutorialEvent.h"
#include "game/view/components/HighScores.h"
#include "game/view/panels/BeatBossPanel.h"
#include "game/view/panels/InviteFriendsPanel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/panels/RatePanel.h"
#include "game/view/panels/UnlockZonePanel.h"

namespace {

struct HandedPanelsTest : HandedViewsFixture {
    std::vector<std::string> posted;

    HandedPanelsTest()
    {
        EXPECT_FALSE(game::Context::hasInstance());
        pictures({"panels/alertBack", "panels/startLevelPanelBack"}, 580, 430);
        pictures({"panels/okButton", "panels/shareBonusButton", "panels/playButton"}, 240, 96);
        pictures({"panels/closeButton"}, 80, 80);
        record({game::TutorialEvent::TRIGGER_TUTORIAL});
        auto& p = services.posts;
        p.rateGame = [this] { posted.push_back("rate"); };
        p.unlockZone = [this](int zone) { posted.push_back("zone " + std::to_string(zone)); };
        p.beatBoss = [this](int level) { posted.push_back("boss " + std::to_string(level)); };
        services.loadFriends = [this] { posted.push_back("friends"); };
    }
};

TEST_F(HandedPanelsTest, TheirButtonsPostThroughTheHandedServices)
{
    stageOf(768, 1365);
    config.set("RATE_PANEL_BONUS", 40);
    auto rate = open(std::make_shared<game::RatePanel>(services));
    EXPECT_TRUE(shows(*rate, "T:panel_info_rate_body 40")) << "the bonus of the handed CONFIG";
    rate.reset();

    auto zone = open(std::make_shared<game::UnlockZonePanel>(services), game::UnlockZoneRequest{3}.toInit());
    EXPECT_TRUE(shows(*zone, "T:panel_unlock_zone_body 3"));
    tapOn(*zone->shareButton());
    // Shared once; the close that follows tells the tutorials the player is back on the map.
    EXPECT_EQ(posted, std::vector<std::string>{"zone 3"});
    EXPECT_EQ(sent, std::vector<std::string>{game::TutorialEvent::TRIGGER_TUTORIAL});

    posted.clear();
    auto boss = open(std::make_shared<game::BeatBossPanel>(services), game::BeatBossRequest{12}.toInit());
    tapOn(*boss->shareButton());
    EXPECT_EQ(posted, std::vector<std::string>{"boss 12"});

    // The friend picker asks for the friends of the social login as it opens.
    posted.clear();
    open(std::make_shared<game::InviteFriendsPanel>(services));
    EXPECT_EQ(posted, std::vector<std::string>{"friends"});
    EXPECT_FALSE(game::Context::hasInstance());
}

TEST_F(HandedPanelsTest, TheLevelStartPanelTakesTheFriendsStripOfItsStageShape)
{
    for (const StageShape& shape : handedShapes()) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        stageOf(shape.width, shape.height);
        auto panel = open(std::make_shared<game::LevelStartPanel>(services), platform::Value(7));
        EXPECT_TRUE(shows(*panel, "T:panel_levelStart_level 7"));
        auto strip = std::dynamic_pointer_cast<game::HighScores>(panel->highScores());
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->view(), shape.width >= shape.height ? "HighScoresColumn" : "HighScores");
        for (const auto* button : {panel->playButton().get(), panel->closeButtonView().get()}) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(onStage(*button));
        }
        panel->close();
        step(1);
    }
}

} // namespace
