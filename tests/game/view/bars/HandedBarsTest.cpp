// The map's bars built from nothing but what the test hands in: their pictures and texts come
// from there and they listen on the handed dispatcher only.
#include "game/HandedViewsFixture.h"

#include "game/events/LifeEvent.h"
#include "game/view/bars/CurrencyBar.h"
#include "game/view/bars/LivesBar.h"

namespace {

struct HandedBarsTest : HandedViewsFixture {
    HandedBarsTest()
    {
        EXPECT_FALSE(game::Context::hasInstance());
        pictures({"bars/coinsBar", "bars/livesBar"}, 200, 60);
    }
};

TEST_F(HandedBarsTest, TheMapBarsShowTheHandedPicturesAndTextsAtEveryStage)
{
    for (const StageShape& shape : handedShapes()) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        stageOf(shape.width, shape.height);
        auto coins = std::make_shared<game::CurrencyBar>(services);
        auto lives = std::make_shared<game::LivesBar>(services);
        EXPECT_EQ(coins->support()->texture(), assets.getTexture("bars/coinsBar"));
        EXPECT_EQ(coins->coinsText()->text(), "0") << "no player: no coins";
        EXPECT_TRUE(shows(*lives, "T:nextLife_label"));
        EXPECT_EQ(lives->state(), game::LivesBar::NORMAL_STATE);
        // A change of lives sent on the handed dispatcher is read again: still none to read.
        game::LifeEvent changed(game::LifeEvent::LIVES_CHANGE);
        dispatcher.dispatchEvent(changed);
        EXPECT_EQ(lives->livesText()->text(), "0");
        EXPECT_EQ(lives->countdownText()->text(), game::LivesBar::FULL_TEXT);
        coins->dispose();
        lives->dispose();
        EXPECT_FALSE(game::Context::hasInstance());
    }
}

} // namespace
