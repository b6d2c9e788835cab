/*
 * Plays a one-level fixture inside the running app and checks how a level ends: won, out of moves,
 * out of time, blown up or left by the player. A test opens the level, traces one word or sets the
 * model directly, and then steps simulated time to the moments where the finale, dialogs and
 * result panels are due. Waits and effects are therefore tied: a check made before a step covers
 * what a call does at once, and one after it covers what an animation delays. Panel requests are
 * recorded as events apart from the panels themselves, so a test can tell a single request from a
 * repeated one. The remaining tests cover how a level starts and where the end animation is
 * placed.
 */
#include "game/model/PromotionsModel.h"
#include "game/GameScreenFixture.h"
#include "game/LevelRows.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/service/LogUtil.h"
#include "core/managers/ScreensManager.h"
#include "game/controller/CallsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/ScreenRequests.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/DictionaryModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "core/service/ServerQueue.h"
#include "game/events/ScoreEvent.h"
#include "game/model/LevelsModel.h"
#include "game/view/alerts/ContinueAlert.h"
#include "game/view/alerts/ExitGameAlert.h"
#include "game/view/alerts/LevelGoalAlert.h"
#include "game/view/alerts/MovesBombAlert.h"
#include "game/view/alerts/OutOfMovesAlert.h"
#include "game/view/alerts/OutOfTimeAlert.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/game/Board.h"
#include "game/view/game/Item.h"
#include "game/view/panels/LevelEndPanel.h"
#include "game/view/panels/LevelFailedPanel.h"
#include "game/view/screens/PromotionScreen.h"
#include "platform/value/Json.h"

using namespace levelrows;
using game::GameModel;
using platform::Value;

namespace {

// The running app with a fixture level 1 whose middle row spells C-A-T in every language.
class LevelEndFlow : public GameScreenFixture {
protected:
    // Types of the panel and alert requests in the order they were dispatched, filled by the
    // listeners that openWith adds. A panel on screen cannot show that it was asked for twice, so
    // the tests count entries here. Tests that call open() directly leave it empty.
    std::vector<std::string> requests;

    // Opens the app, replaces the levels with the fixture and starts level 1. The listeners go in
    // before playLevel, so requests made during the start are recorded too. Pass playable as false
    // for a level that is over as soon as it starts, since the check for an unlocked board would
    // fail there. A failed ASSERT here returns only from this helper, and the calling test goes
    // on.
    void openWith(const char* mode, Value params, bool playable = true)
    {
        const int w = 768, h = 1024;
        open(w, h);
        if (!params.has("score"))
            params.set("score", 10); // thresholds 4, 7 and 9
        // The layout has seven rows of seven cells. Three blank rows come first, so the letters
        // stand in row 3 at columns 2, 3 and 4, counted from 0, which are the cells spellCat
        // traces.
        const std::string cat = "n:CCCCCCCCCC n:AAAAAAAAAA n:TTTTTTTTTT";
        const std::string row = ". . . . . . .";
        const std::string layout = row + "," + row + "," + row + ",. . " + cat + " . .," + row + "," + row + "," + row;
        // 40, 70 and 90 are percentages of the score in params. A score of 10 gives thresholds 4,
        // 7 and 9, which one word passes; a score of 1000 gives 400, 700 and 900, which one word
        // does not reach.
        game::Context::levelsModel()->loadLevels(arr({level(1, mode, arr({40, 70, 90}), params, Value(layout))}));
        // The listeners are registered under this, the key by which TearDown removes them.
        for (const char* type : {game::OpenPanelEvent::LEVEL_END_PANEL, game::OpenPanelEvent::LEVEL_COMPLETE_PANEL,
                                 game::OpenPanelEvent::LEVEL_FAILED_PANEL, game::OpenPanelEvent::LEVEL_START_PANEL,
                                 game::OpenAlertEvent::OUT_OF_MOVES_ALERT, game::OpenAlertEvent::OUT_OF_TIME_ALERT,
                                 game::OpenAlertEvent::EXIT_GAME_ALERT, game::OpenAlertEvent::NO_LIVES_ALERT})
            app->addEventListener(type, [this](platform::Event& e) { requests.push_back(e.type()); }, this);
        playLevel(1);
        step(3.5); // the goal alert
        // These levels are about their ends, not the tutorials of level 1.
        if (auto* tutorials = game::Context::tutorialsModel())
            tutorials->breakTutorial();
        step(0.1);
        ASSERT_NE(board(), nullptr);
        if (playable) {
            ASSERT_FALSE(board()->locked());
        }
    }

    // Plays the fixture's word, which costs one move: 5 becomes 4, and 1 becomes 0. The dictionary
    // is checked first, so a missing word list fails with the language's name and not as a board
    // that ignores the trace. The step of 3 s covers the settling of the board and, when no move
    // is left, the opening of the dialog that callers look up right afterwards.
    void spellCat()
    {
        ASSERT_TRUE(dictionary().isWordExists("CAT")) << dictionary().currentLanguage();
        trace({{3, 2}, {3, 3}, {3, 4}});
        step(3);
    }

    // Finds the open panel of type P, or null when there is none. The shared pointer keeps a
    // closed panel alive, which lets tests call its buttons again after it has begun to leave.
    template <typename P>
    std::shared_ptr<P> panel()
    {
        return popUps().getPanel<P>();
    }

    std::string screenName()
    {
        return game::Context::screensManager()->currentScreenName().value_or("");
    }

    // The listeners capture this, so they go while the app is still there, before the base class
    // takes it down. app can be null when a test stopped before opening it.
    void TearDown() override
    {
        if (app)
            app->removeListenersOf(this);
        GameScreenFixture::TearDown();
    }
};

TEST_F(LevelEndFlow, AWonLevelPlaysItsFinaleThenTheWinAnimationThenTheResult)
{
    // The single word clears three tiles and so meets the goal of 3 items, with 5 - 1 = 4 moves to
    // spare for the finale.
    openWith("items", obj({{"moves", 5}, {"items", 3}}));
    spellCat();
    // The goal is met with four moves left: they become bombs that go off.
    EXPECT_TRUE(model().complete());
    // This is the count at the moment the goal was met. It stays a separate figure from the
    // model's movesLeft, which goes down as moves turn into bombs.
    EXPECT_EQ(game::Context::callsMap()->movesLeftAtEnding, 4);
    step(1.5);
    EXPECT_LT(model().movesLeft(), 4);
    step(10);
    ASSERT_FALSE(model().started());
    EXPECT_EQ(model().lastResult().ending, GameModel::END_SUCCESS);
    EXPECT_GE(model().lastResult().stars, 1);
    // Counted and not just searched for: each bomb's settling could ask for the end again, and
    // only one request may come of it.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), game::OpenPanelEvent::LEVEL_END_PANEL), 1);
    step(5); // the win animation
    EXPECT_EQ(panel<game::LevelEndPanel>(), nullptr);
    // LevelFailedPanel shows wins as well as losses, so isWin has to be checked and not only the
    // panel's presence.
    auto result = panel<game::LevelFailedPanel>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isWin());
    EXPECT_EQ(result->titleText()->text(), game::Context::getLang("panel_levelComplete_level", {1}));
    ASSERT_EQ(result->stars().size(), 3u);
    ASSERT_NE(result->arrow(), nullptr); // level 1 points at the button
    // The first star pays its coins; the score keeps its place beside the coin row.
    ASSERT_NE(result->coinsText(), nullptr);
    const int stars = model().lastResult().stars;
    // The expected prize is worked out from the configured STAR_COINS, from 0 stars up to the
    // number earned, so the check does not depend on how many stars the finale's score brings.
    EXPECT_EQ(model().lastResult().prize, game::GameModel::starPrize(game::Context::config().get("STAR_COINS"), 0, stars));
    EXPECT_EQ(result->coinsText()->text(), std::to_string(model().lastResult().prize));
    EXPECT_FLOAT_EQ(result->scoreText()->x(), core::LayoutManager::askStyle("LevelFailedPanel.txtScore").x);
    // The level's end leads back to the map, the screen between levels.
    EXPECT_EQ(screenName(), game::GameApp::MAP_SCREEN);
}

// The finale holds the tiles it picked across its launches; tiles that leave the board in the
// meantime (here every letter blasted and refilled) are empty entries, and the level still ends.
TEST_F(LevelEndFlow, TilesGoneDuringTheFinaleAreLeftAloneAndTheLevelStillEnds)
{
    // 8 moves less the one for the word leave 7 for the finale: the two launched by 0.4 s and the
    // five still to go.
    openWith("items", obj({{"moves", 8}, {"items", 3}}));
    spellCat();
    ASSERT_TRUE(model().complete());
    step(0.4); // two bombs launched, five targets to go
    // The raw pointers are what remove() takes. The weak pointers watch the same tiles without
    // owning them; shared pointers here would keep the tiles alive and the count of freed ones at
    // 0.
    std::vector<game::BoardTile*> letters;
    std::vector<std::weak_ptr<game::BoardTile>> gone;
    for (const auto& row : board()->itemsMatrix())
        for (const auto& t : row)
            if (t && t->isLetter()) {
                letters.push_back(t.get());
                gone.push_back(t);
            }
    ASSERT_FALSE(letters.empty());
    board()->clearing().remove(letters);
    board()->dropItems();
    step(2);
    int freed = 0;
    for (const auto& w : gone)
        freed += w.expired() ? 1 : 0;
    // One freed tile is enough to prove the case, because a finale that owned its picks would
    // otherwise hide it.
    EXPECT_GT(freed, 0) << "the blasted letters are freed while the finale still holds its picks";
    step(12);
    ASSERT_FALSE(model().started());
    EXPECT_EQ(model().lastResult().ending, GameModel::END_SUCCESS);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), game::OpenPanelEvent::LEVEL_END_PANEL), 1);
}

TEST_F(LevelEndFlow, OutOfMovesDeclinedEndsTheLevelAsLostAndOffersAnotherTry)
{
    // One move and a first threshold of 400 points: the word uses up the moves and falls short,
    // which brings up the dialog.
    openWith("score", obj({{"moves", 1}, {"score", 1000}}));
    spellCat();
    auto alert = panel<game::OutOfMovesAlert>();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(board()->locked());
    alert->end();
    // A second tap while it slides out changes nothing.
    alert->end();
    alert->buy();
    // No step lies between end() and these checks: declining ends the level at once, and only the
    // dialog's slide and the result panel take time. The ignored buy() must not change the ending
    // either.
    EXPECT_FALSE(model().started());
    EXPECT_EQ(model().lastResult().ending, GameModel::END_MOVESOUT);
    step(5);
    auto result = panel<game::LevelFailedPanel>();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->isWin());
    EXPECT_NE(result->skull(), nullptr);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), game::OpenPanelEvent::LEVEL_FAILED_PANEL), 1);
}

TEST_F(LevelEndFlow, ExitLeavesARunningLevelAndReturnResumesIt)
{
    openWith("score", obj({{"moves", 5}}));
    model().pauseGame(true);
    app->dispatchEventWith(game::OpenAlertEvent::EXIT_GAME_ALERT);
    step(0.5);
    auto alert = panel<game::ExitGameAlert>();
    ASSERT_NE(alert, nullptr);
    alert->onReturn();
    EXPECT_TRUE(board()->locked()); // until the alert has slid out
    step(0.5);
    EXPECT_FALSE(board()->locked());
    EXPECT_TRUE(model().started());

    // The second round shows that a resumed level can be paused and asked about again, this time
    // with the other answer.
    model().pauseGame(true);
    app->dispatchEventWith(game::OpenAlertEvent::EXIT_GAME_ALERT);
    step(0.5);
    alert = panel<game::ExitGameAlert>();
    ASSERT_NE(alert, nullptr);
    alert->onExit();
    EXPECT_FALSE(model().started());
    EXPECT_EQ(model().lastResult().ending, GameModel::END_EXIT);
}

TEST_F(LevelEndFlow, ExitAfterTheGoalWasReachedCannotTurnTheWinIntoALoss)
{
    openWith("items", obj({{"moves", 5}, {"items", 3}}));
    spellCat();
    ASSERT_TRUE(model().complete());
    app->dispatchEventWith(game::OpenAlertEvent::EXIT_GAME_ALERT);
    step(0.5);
    auto alert = panel<game::ExitGameAlert>();
    ASSERT_NE(alert, nullptr);
    alert->onExit();
    // The goal is already met, so onExit leaves the level running. The finale then plays out and
    // the ending is END_SUCCESS, not END_EXIT.
    EXPECT_TRUE(model().started());
    step(12);
    EXPECT_FALSE(model().started());
    EXPECT_EQ(model().lastResult().ending, GameModel::END_SUCCESS);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), game::OpenPanelEvent::LEVEL_END_PANEL), 1);
}

TEST_F(LevelEndFlow, TheOutOfTimeDialogLeavesWhenALateSettleWinsTheLevel)
{
    openWith("time", obj({{"time", 30}, {"score", 1000}}));
    // Sets the clock to its end instead of stepping through the 30 seconds.
    model().setTimeLeft(0);
    step(0.5);
    auto alert = panel<game::OutOfTimeAlert>();
    ASSERT_NE(alert, nullptr);
    // The points of a word still falling reach the star: the settle completes the level.
    game::ScoreEvent points("threeGems", obj({{"score", 500}}));
    // 500 points pass the first threshold of 400, which is 40 percent of 1000. checkGameEnding is
    // then called by hand in place of the board's settling.
    app->dispatchEvent(points);
    model().checkGameEnding();
    // Time mode has no moves left: the detonation finds no bomb and the level ends at once.
    EXPECT_FALSE(model().started());
    EXPECT_EQ(model().lastResult().ending, GameModel::END_SUCCESS);
    EXPECT_TRUE(alert->isClosing());
    // Its give-up, had it come now, changes nothing.
    alert->end();
    step(1);
    // The test still holds the alert, so this null shows that the dialog has left the screen and
    // not merely that it was freed.
    EXPECT_EQ(panel<game::OutOfTimeAlert>(), nullptr);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), game::OpenPanelEvent::LEVEL_END_PANEL), 1);
    step(5);
    ASSERT_NE(panel<game::LevelFailedPanel>(), nullptr);
    EXPECT_TRUE(panel<game::LevelFailedPanel>()->isWin());
}

TEST_F(LevelEndFlow, TheBombDialogDeclinedEndsWithABlow)
{
    openWith("score", obj({{"moves", 5}}));
    model().setMovesBombExploded(true);
    app->dispatchEventWith(game::OpenAlertEvent::MOVES_BOMB_ALERT);
    step(0.5);
    auto alert = panel<game::MovesBombAlert>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->priceText()->text().find(','), std::string::npos);
    alert->end();
    EXPECT_EQ(model().lastResult().ending, GameModel::END_BLOW);
}

// Each continue dialog shows a coin before its price, the two centred together on the price's
// place, so the price reads as coins.
TEST_F(LevelEndFlow, EveryContinueDialogShowsACoinBeforeItsPrice)
{
    openWith("score", obj({{"moves", 5}}));
    model().setMovesBombExploded(true);
    // The second argument only carries the alert's type and is passed as a null pointer that is
    // not dereferenced. An ASSERT that fails inside the lambda leaves the lambda alone, so the
    // other dialogs are still checked.
    auto check = [this](const char* request, auto* alertOfType) {
        using Alert = std::remove_pointer_t<decltype(alertOfType)>;
        app->dispatchEventWith(request);
        step(0.5);
        const std::shared_ptr<Alert> alert = panel<Alert>();
        ASSERT_NE(alert, nullptr) << request;
        const auto& coin = alert->priceCoin();
        ASSERT_NE(coin, nullptr) << request;
        ASSERT_NE(coin->texture(), nullptr) << request;
        const auto& price = alert->priceText();
        // textBounds is relative to the text field, so the field's own position is added to
        // compare it with the coin. With the text's left edge at 300, the coin's right edge must
        // lie above 280 and at most at 300.
        const platform::Rectangle text = price->textBounds();
        const float textLeft = price->x() + text.x, textRight = textLeft + text.width;
        const float textTop = price->y() + text.y, textBottom = textTop + text.height;
        EXPECT_LE(coin->x() + coin->width(), textLeft) << request;
        EXPECT_GT(coin->x() + coin->width(), textLeft - 20) << request;
        // These two checks together mean that coin and text overlap vertically, so they read as
        // one line.
        EXPECT_LT(coin->y(), textBottom) << request;
        EXPECT_GT(coin->y() + coin->height(), textTop) << request;
        const auto box = core::LayoutManager::askStyle(alert->description().className + ".txtCost");
        // Coin and text are measured as one group, from the coin's left edge to the text's right
        // edge. For a box at 100 with width 80 the group's middle must be within 1.5 of 140.
        EXPECT_NEAR((coin->x() + textRight) / 2, box.x + box.width / 2, 1.5) << request;
        // Closed without end() or buy(), so neither answer is given and the next dialog opens on
        // the same level.
        alert->dispose();
        step(0.5);
    };
    check(game::OpenAlertEvent::OUT_OF_MOVES_ALERT, static_cast<game::OutOfMovesAlert*>(nullptr));
    check(game::OpenAlertEvent::OUT_OF_TIME_ALERT, static_cast<game::OutOfTimeAlert*>(nullptr));
    check(game::OpenAlertEvent::MOVES_BOMB_ALERT, static_cast<game::MovesBombAlert*>(nullptr));
}

TEST_F(LevelEndFlow, TheLevelEndAnimationIsCentredOnThePortraitBoard)
{
    open(768, 1365);
    const platform::Point p = game::LevelEndPanel::animationCorner(app->services());
    // The margin around a 540 animation on a 720 board is 90, so x is 24 + 90 = 114. On y, half of
    // the stage's height beyond 1024 is added: 196 + 90 + 170.5 = 456.5.
    EXPECT_FLOAT_EQ(p.x, 24 + (720 - 540) / 2.0f);
    EXPECT_FLOAT_EQ(p.y, 196 + (720 - 540) / 2.0f + (1365 - 1024) / 2.0f);
}

TEST_F(LevelEndFlow, TheLevelEndAnimationIsCentredOnTheLandscapeBoard)
{
    open(1365, 768);
    const platform::Point p = game::LevelEndPanel::animationCorner(app->services());
    // In landscape the extra length is on x: 300 + 86 + 170.5 = 556.5. The board is 712 by 716
    // here, so the margins differ, and y is 42 + 88 = 130.
    EXPECT_FLOAT_EQ(p.x, 300 + (712 - 540) / 2.0f + (1365 - 1024) / 2.0f);
    EXPECT_FLOAT_EQ(p.y, 42 + (716 - 540) / 2.0f);
}

TEST_F(LevelEndFlow, ASecondGoalAlertRequestDoesNotStallTheStartSequence)
{
    open(768, 1024);
    // A goal alert still on screen (an earlier level's) when the next level starts.
    Value init = Value::object();
    init.set("levelNo", 1);
    Value data = Value::object();
    data.set("initObj", init);
    game::OpenAlertEvent e(game::OpenAlertEvent::LEVEL_GOAL_ALERT, data);
    app->dispatchEvent(e);
    playLevel(1);
    // Much shorter than the 3.5 s openWith allows for a goal alert: the start must not wait here
    // for an alert of its own.
    step(0.2);
    ASSERT_NE(board(), nullptr);
    EXPECT_FALSE(board()->locked());
    EXPECT_TRUE(model().playing());
}

// The calls queued for the server whose method is the given one.
int queued(const std::string& method)
{
    int n = 0;
    const Value& calls = game::Context::serverQueue()->calls();
    // Matches part of the method's name, so other methods containing the text count as well.
    // Callers compare the number before and after an action instead of relying on the total.
    for (size_t i = 0; i < calls.length(); ++i)
        n += calls.get(i).get("method").toString().find(method) != std::string::npos ? 1 : 0;
    return n;
}

TEST_F(LevelEndFlow, BuyingMovesPaysOnceAddsTheMovesAndOpensTheBoardAfterTheCoinLands)
{
    openWith("score", obj({{"moves", 1}, {"score", 1000}}));
    game::Context::userModel()->loadUserData(obj({{"coins", 500}}));
    spellCat();
    auto alert = panel<game::OutOfMovesAlert>();
    ASSERT_NE(alert, nullptr);
    // Cost and extra moves are read from the catalogue, so the expectations follow its data.
    const auto extra = game::Context::helpersModel()->getHelper("extraMoves");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(alert->priceText()->text(), std::to_string(extra->cost));
    const int before = queued("removeCoins");
    alert->buy();
    EXPECT_TRUE(alert->isPaying());
    EXPECT_EQ(game::Context::userModel()->coins(), 500 - extra->cost);
    EXPECT_EQ(queued("removeCoins"), before + 1);
    // The level's one move is spent, so the total equals the moves bought: 0 + extraMoves. Coins,
    // queued call and moves all change inside buy(), before the coin's flight.
    EXPECT_EQ(model().movesLeft(), extra->settings.extraMoves);
    // A second tap on either button during the coin's flight does nothing.
    alert->buy();
    alert->end();
    EXPECT_EQ(game::Context::userModel()->coins(), 500 - extra->cost);
    EXPECT_TRUE(model().started());
    EXPECT_TRUE(board()->locked());
    step(1.1); // the coin lands, the dialog slides out
    // Landing only starts the dialog's slide. The board stays locked until the dialog is gone, so
    // no word can be traced beneath it.
    EXPECT_TRUE(board()->locked());
    step(0.5);
    EXPECT_EQ(panel<game::OutOfMovesAlert>(), nullptr);
    EXPECT_FALSE(board()->locked());
    EXPECT_TRUE(model().started());
}

TEST_F(LevelEndFlow, BuyingWithoutEnoughCoinsLeavesTheDialogWorking)
{
    openWith("score", obj({{"moves", 1}, {"score", 1000}}));
    game::Context::userModel()->loadUserData(obj({{"coins", 5}}));
    std::vector<Value> noCoins;
    app->addEventListener(game::OpenAlertEvent::NO_CURRENCY_ALERT, [&](platform::Event& e) {
        // The cast lets through only events that carry data; initObj names the currency that is
        // short.
        if (auto* a = dynamic_cast<game::OpenAlertEvent*>(&e))
            noCoins.push_back(a->initObj);
    }, this);
    spellCat();
    auto alert = panel<game::OutOfMovesAlert>();
    ASSERT_NE(alert, nullptr);
    alert->buy();
    EXPECT_FALSE(alert->isPaying());
    ASSERT_EQ(noCoins.size(), 1u);
    EXPECT_EQ(noCoins[0].toString(), "coins");
    EXPECT_EQ(game::Context::userModel()->coins(), 5);
    EXPECT_EQ(model().movesLeft(), 0);
    step(1);
    EXPECT_NE(panel<game::OutOfMovesAlert>(), nullptr);
    // A refused purchase must not leave the dialog marked as paying, or this call would be ignored
    // as it is during a coin's flight.
    alert->end();
    EXPECT_EQ(model().lastResult().ending, GameModel::END_MOVESOUT);
}

TEST_F(LevelEndFlow, TheAntidoteLetsTheEndTestSpeakAgain)
{
    openWith("score", obj({{"moves", 5}}));
    game::Context::userModel()->loadUserData(obj({{"coins", 500}}));
    model().setMovesBombExploded(true);
    std::vector<std::string> completed;
    app->addEventListener(game::HelperEvent::COMPLETE_HELPER, [&](platform::Event& e) {
        if (auto* h = dynamic_cast<game::HelperEvent*>(&e))
            completed.push_back(h->helper.value_or(""));
    }, this);
    app->dispatchEventWith(game::OpenAlertEvent::MOVES_BOMB_ALERT);
    step(0.5);
    auto alert = panel<game::MovesBombAlert>();
    ASSERT_NE(alert, nullptr);
    alert->buy();
    ASSERT_TRUE(alert->isPaying());
    // Unlike bought moves, which count at once, the bomb is neutralised only when the coin lands.
    // Until then the flag stays set.
    EXPECT_TRUE(model().movesBombExploded());
    step(1.1);
    EXPECT_FALSE(model().movesBombExploded());
    // Comparing the whole list also proves that the helper completed only once.
    EXPECT_EQ(completed, std::vector<std::string>{"neutralizeBomb"});
    step(0.5);
    EXPECT_EQ(panel<game::MovesBombAlert>(), nullptr);
    EXPECT_TRUE(model().started());
}

// The start of a level resets the web client's statistics and marks a buyer of pre-level boosters.
TEST_F(LevelEndFlow, StartingALevelResetsTheLevelStatisticsOfTheWebClient)
{
    openWith("score", obj({{"moves", 5}}));
    game::CallsMap& calls = *game::Context::callsMap();
    auto playAgain = [&](std::vector<std::string> boosters) {
        // The running level is ended first and the stale values are planted after it, so that the
        // ending cannot overwrite them before the new start has to reset them.
        model().endGame(GameModel::END_EXIT);
        // What the level before left behind.
        calls.isBuyer = true;
        calls.movesLeftAtEnding = 9;
        core::ScreenEvent e = game::changeScreen(game::GameApp::GAME_SCREEN, game::PlayLevelRequest{1, std::move(boosters)});
        app->dispatchEvent(e);
        step(0.5); // the game atlas loads again after the screen let it go
        EXPECT_TRUE(model().started());
    };
    playAgain({});
    EXPECT_FALSE(calls.isBuyer);
    EXPECT_EQ(calls.movesLeftAtEnding, 0);
    playAgain({"moves"});
    EXPECT_TRUE(calls.isBuyer);
    EXPECT_EQ(calls.movesLeftAtEnding, 0);
}

TEST_F(LevelEndFlow, ATimeLevelOfNoSecondsEndsAtOnceInsteadOfRunningForever)
{
    // The time is up from the start, so openWith must not expect an open board.
    openWith("time", obj({{"time", 0}, {"score", 1000}}), false);
    step(0.5);
    EXPECT_NE(panel<game::OutOfTimeAlert>(), nullptr);
}

TEST_F(LevelEndFlow, APreLevelMovesBoosterLandsOnTheMovesBarBeforeTheBoardOpens)
{
    open(768, 1024);
    core::ScreenEvent e = game::changeScreen(game::GameApp::GAME_SCREEN, game::PlayLevelRequest{1, {"moves", "bonusTile"}});
    app->dispatchEvent(e);
    // Read before any time passes, so it is the level's own number of moves without the booster.
    const int moves = model().movesLeft();
    const auto booster = game::Context::helpersModel()->getHelper("moves");
    ASSERT_NE(booster, nullptr);
    step(3.2); // the goal alert has gone: the icons take off
    EXPECT_TRUE(board()->locked());
    EXPECT_EQ(model().movesLeft(), moves);
    // 5.3 s have now passed. The moves have landed, so the booster step began by 3.3 s; the board
    // is still locked, so it began after 2.3 s. The last step, to 6.5 s, is thus past its 3 s in
    // either case.
    step(2.1); // the moves icon lands 2 s after the step began
    EXPECT_EQ(model().movesLeft(), moves + booster->settings.extraMoves);
    EXPECT_TRUE(board()->locked());
    step(1.2); // 3000 ms after the step began the board opens
    EXPECT_FALSE(board()->locked());
    // The bonus tiles have become bombs of the catalogue's kinds.
    const int tiles = game::Context::helpersModel()->getHelper("bonusTile")->settings.tilesNo;
    EXPECT_EQ(model().bombsLeft(), tiles);
}

TEST_F(LevelEndFlow, AGameAtlasThatCannotLoadIsReportedOnceAndThePlayerGoesBack)
{
    open(768, 1024, false);
    // The game atlas's files are not where the assets are looked for.
    useAssets(std::string(WORDGAME_BINARY_DIR) + "/no-such-assets");
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it is taken off again before the test
    // ends.
    core::LogUtil::setDebugSink([&lines](const std::string& line) { lines.push_back(line); });
    playLevel(1);
    step(3);
    core::LogUtil::setDebugSink(nullptr);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GameScreen: the game atlas could not be loaded"), 1);
    EXPECT_EQ(screenName(), game::GameApp::MAP_SCREEN);
    EXPECT_FALSE(screen().built());
    EXPECT_FALSE(model().started());
}

} // namespace

TEST_F(LevelEndFlow, WhenThePromotionShouldShowTheResultTravelsWithItToTheMap)
{
    openWith("items", obj({{"moves", 5}, {"items", 3}}));
    game::Context::get<game::PromotionsModel>()->setCrossPromotion(platform::parseJson(
        R"({"gamesOrder": ["a"], "gamesList": {"a": {"gameId": "1", "gameName": "A", "picMed": "", "iosUrl": "https://x/a"}}})"));
    // The promotion rules are changed on a clone, which is then registered as the new
    // configuration. The values make the first finished level qualify.
    Value config = game::Context::config().clone();
    config.set("PROMO_LEVELS", obj({{"showFirstAfter", 0}, {"showAfterGames", 1}, {"showChance", 1}}));
    game::Context::registerConfig(config);
    std::vector<std::pair<std::string, Value>> changes;
    app->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this, [&changes](core::ScreenEvent& e) {
        changes.emplace_back(e.screenName.value_or(""), e.initObj);
    });
    spellCat();
    // As long as the steps of the plain win, 1.5 + 10 + 5 s, so the finale and the win animation
    // are both over.
    step(16.5);
    ASSERT_EQ(screenName(), game::GameApp::PROMO_SCREEN);
    EXPECT_EQ(panel<game::LevelFailedPanel>(), nullptr) << "the result waits for the map";
    const Value pending = app->promoScreen()->initObject().get("pendingEvents");
    ASSERT_EQ(pending.length(), 1u);
    // The cast selects access by index; a bare 0 could also be taken as a null key.
    EXPECT_EQ(pending.get(size_t(0)).get("type").toString(), game::OpenPanelEvent::LEVEL_COMPLETE_PANEL);
    EXPECT_TRUE(pending.get(size_t(0)).get("data").get("initObj").isObject());
    app->promoScreen()->closeButton()->action({});
    ASSERT_FALSE(changes.empty());
    // The last entry is the one that matters, since earlier screen changes are recorded too. It
    // must still carry the one pending event, or the map would have no result to show.
    EXPECT_EQ(changes.back().first, game::GameApp::MAP_SCREEN);
    EXPECT_EQ(changes.back().second.get("pendingEvents").length(), 1u);
}
