// A player who loses: out of moves, a continue bought, lost again, every life spent, the no-lives
// alert and the no-lives promotion, back on the map; through the app's real start-up.
#include "game/JourneyFixture.h"

#include "game/controller/ViewsMap.h"
#include "game/model/LivesModel.h"
#include "game/view/alerts/ContinueAlert.h"
#include "game/view/alerts/NoLivesAlert.h"
#include "game/view/alerts/OutOfMovesAlert.h"
#include "game/view/screens/NoLivesPromotionScreen.h"

namespace {

class JourneyLossAppTest : public JourneyFixture {
protected:
    static Path least(const game::Board& b, const levelbot::PathFilter& f) { return levelbot::leastWord(b, f); }

    // Plays the fewest points each move until the moves are used up and the alert sells more.
    std::shared_ptr<game::OutOfMovesAlert> playOutOfMoves()
    {
        auto alert = [this] { return panel<game::OutOfMovesAlert>(); };
        playMoves(least, [&] { return alert() == nullptr; });
        EXPECT_TRUE(run([&] { return alert() != nullptr; }, 600));
        step(1);
        return alert();
    }
};

TEST_F(JourneyLossAppTest, LosesLevelTwoAfterAContinueSpendsEveryLifeAndLandsOnTheMap)
{
    testsupport::DevServerProcess server;
    game::MobileLoadController loader;
    newPlayerOnLevelTwo(server, loader);
    if (HasFatalFailure())
        return;
    game::UserModel& user = *game::Context::userModel();
    game::LivesModel& lives = *game::Context::livesModel();
    game::GameModel& model = *game::Context::gameModel();

    // Out of moves: the continue is bought with coins and the level goes on.
    auto outOfMoves = playOutOfMoves();
    ASSERT_NE(outOfMoves, nullptr) << "score " << model.score();
    shot("out-of-moves");
    // Level 1's first star comes a few words in, and its step shows then (a first word that passed
    // every threshold at once never showed it).
    EXPECT_EQ(answeredTutorials,
              (std::vector<std::string>{"level1_4_firstStar", "level2_1_moves", "level2_2_longWords"}));
    EXPECT_EQ(model.movesLeft(), 0);
    EXPECT_FALSE(model.complete());
    const game::ContinueServices prices = game::ContinueServices::from(game::ViewsMap::view().models);
    const std::string booster = outOfMoves->description().boosterId;
    const int price = prices.price(booster);
    const int extra = prices.params(booster).*outOfMoves->description().amount;
    ASSERT_GT(price, 0);
    ASSERT_GT(extra, 0);
    const int coins = user.coins();
    ASSERT_GE(coins, price);
    press(*outOfMoves->buyButton());
    outOfMoves.reset();
    ASSERT_TRUE(run([&] { return !panel<game::OutOfMovesAlert>() && model.movesLeft() == extra && settled(); }, 300))
        << "moves " << model.movesLeft();
    EXPECT_EQ(user.coins(), coins - price);
    EXPECT_EQ(storage->getUserData().get("userData").get("coins").toInt32(), coins - price);
    shot("continue-bought");

    // Lost again: this time the alert is turned down and the level ends lost.
    outOfMoves = playOutOfMoves();
    ASSERT_NE(outOfMoves, nullptr);
    shot("out-of-moves-again");
    press(*outOfMoves->closeButtonOf());
    outOfMoves.reset();
    auto result = resultPanel();
    ASSERT_NE(result, nullptr);
    step(2.5); // the goals' stamps land, as the player sees the panel
    shot("level2-lost");
    EXPECT_FALSE(result->isWin());
    EXPECT_EQ(user.getLevelStars(2), 0);
    EXPECT_EQ(user.nextLevel(), 2);
    EXPECT_EQ(user.coins(), coins - price);

    // Every life left goes on a try that is given up at once.
    const int slots = lives.lifeSlots();
    EXPECT_EQ(lives.fullLives(), slots - 1);
    for (int left = lives.fullLives(); left > 0; --left) {
        SCOPED_TRACE("lives left " + std::to_string(left));
        press(*result->mainButton());
        result.reset();
        playFromStartPanel(2);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(lives.fullLives(), left - 1);
        exitLevel();
        if (HasFatalFailure())
            return;
        result = resultPanel();
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->isWin());
    }
    EXPECT_EQ(lives.fullLives(), 0);
    // What is kept: less than one whole life (the next one refills with time).
    EXPECT_LT(storage->getUserData().get("lives").get("lives").toNumber(), 1)
        << platform::toJson(storage->getUserData().get("lives"));

    // No life for another try: the alert, then the promotion offered for an empty heart.
    shot("lost-no-lives");
    press(*result->mainButton());
    result.reset();
    auto noLives = [this] { return panel<game::NoLivesAlert>(); };
    ASSERT_TRUE(run([&] { return noLives() != nullptr; }, 300));
    step(1);
    shot("no-lives-alert");
    EXPECT_EQ(noLives()->titleText(), game::Context::getLang("alert_noLives_title"));
    press(*noLives()->closeButtonView());
    ASSERT_TRUE(run([] { return currentScreen() == game::GameApp::NO_LIVES_PROMO_SCREEN; }, 300)) << currentScreen();
    auto promo = game::Context::root()->noLivesPromoScreen();
    ASSERT_TRUE(run([&] { return promo && promo->built() && promo->closeButton(); }, 300));
    step(1);
    shot("no-lives-promotion");
    EXPECT_FALSE(promo->title()->text().empty());
    press(*promo->closeButton());

    // Back on the map, level 2 still the one to play, no life to play it with.
    ASSERT_TRUE(run([] { return shownMap() != nullptr; }, 300)) << currentScreen();
    step(1);
    shot("map-without-lives");
    ASSERT_NE(shownMap()->map()->currentLevel(), nullptr);
    EXPECT_EQ(shownMap()->map()->currentLevel()->number(), 2);
    EXPECT_EQ(lives.fullLives(), 0);
    EXPECT_FALSE(panel<game::LevelStartPanel>());
}

} // namespace
