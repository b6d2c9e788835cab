// A player who has come far as a guest: logs in on the desktop's social stand-in, spins the daily
// bonus, wins the last level of the first zone and its booster, opens the zone lock, plays with the
// new booster, accepts a friend's gift and sends one back, and logs out; the progress stays in the
// model, the stored record and the server's record throughout. Through the app's real start-up.
#include "game/JourneyFixture.h"
#include "support/ScopedEnv.h"

#include "game/events/TutorialEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/LivesModel.h"
#include "game/view/components/BoostersSelector.h"
#include "game/view/components/MessageItem.h"
#include "game/view/components/Slots.h"
#include "game/view/map/MapLock.h"
#include "game/view/panels/GiftsPanel.h"
#include "game/view/panels/UnlockBoosterPanel.h"
#include "game/view/panels/UnlockZonePanel.h"
#include "game/view/panels/WelcomePanel.h"

#include <nlohmann/json.hpp>

namespace {

class JourneyFriendsAppTest : public JourneyFixture {
protected:
    // The game ships the daily bonus off; this journey's build switches it on.
    testsupport::ScopedEnv dailyBonus{"WORDGAME_DAILY_BONUS", "true"};

    JourneyFriendsAppTest() { useSocialStandIn(); }

    static Path best(const game::Board& b, const levelbot::PathFilter& f) { return levelbot::bestWord(b, 6, f); }

    nlohmann::json serverUser(testsupport::DevServerProcess& server, const std::string& id)
    {
        return nlohmann::json::parse(server.request("GET", "/admin/state", {{"userId", id}}).body);
    }

    // The stars, coins and open zones agree in the model, the stored record and, with the calls
    // drained, the server's record.
    void expectProgressEverywhere(testsupport::DevServerProcess& server, const std::vector<int>& stars,
                                  const std::vector<int>& areas)
    {
        drainCalls();
        const game::UserModel& user = *game::Context::userModel();
        const platform::Value kept = storage->getUserData().get("userData");
        const nlohmann::json booked = serverUser(server, user.userId().value_or(""))["userData"];
        for (size_t i = 0; i < stars.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i + 1));
            EXPECT_EQ(user.getLevelStars(static_cast<int>(i) + 1), stars[i]);
            EXPECT_EQ(kept.get("levelStars").get(i).toInt32(), stars[i]);
            EXPECT_EQ(booked["levelStars"][i], stars[i]);
        }
        EXPECT_EQ(user.areas(), areas);
        EXPECT_EQ(booked["areas"].get<std::vector<int>>(), areas);
        EXPECT_EQ(kept.get("coins").toInt32(), user.coins());
        EXPECT_EQ(booked["coins"], user.coins());
    }

    // Closes whatever panel of the given kinds stands over the screen, as a player taps them away.
    template <typename P>
    void closeIfShown()
    {
        if (auto p = panel<P>()) {
            step(0.5);
            p->close();
            run([&] { return panel<P>() == nullptr; }, 120);
            step(0.3);
        }
    }

    // The letters on the board now, cell by cell.
    static std::map<std::pair<int, int>, std::string> letters()
    {
        std::map<std::pair<int, int>, std::string> out;
        game::Board* b = board();
        for (int r = 0; b && r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (auto* l = game::letterIn(b->itemAt(r, c)); l && l->letter())
                    out[{r, c}] = l->charRef();
        return out;
    }
};

TEST_F(JourneyFriendsAppTest, ZoneLockBoosterDailyBonusGiftsAndASocialLoginAndLogout)
{
    testsupport::DevServerProcess server{{"--game-data", std::string(WORDGAME_BINARY_DIR) + "/assets/mobileData.bin"}};
    // The app's own loader: the social login reloads the player through it.
    auto* loader = dynamic_cast<game::MobileLoadController*>(game::Context::loadController());
    ASSERT_NE(loader, nullptr);
    game::StartScreen* start = startUp(server, *loader);
    ASSERT_NE(start, nullptr);
    game::UserModel& user = *game::Context::userModel();
    game::LivesModel& lives = *game::Context::livesModel();
    game::HelpersModel& helpers = *game::Context::helpersModel();
    const std::string guestId = user.userId().value_or("");

    // As a guest the player won levels 1 to 9 in earlier runs (each saved as the game saves a level).
    std::vector<int> stars;
    for (int level = 1; level <= 9; ++level) {
        stars.push_back(1 + level % 3);
        user.setCurrentLevel(level);
        user.saveUserScore(1000 * level, stars.back(),
                           game::GameModel::starPrize(game::Context::config().get("STAR_COINS"), 0, stars.back()));
    }
    user.setIsNew(false);
    expectProgressEverywhere(server, stars, {1});
    const int guestCoins = user.coins();

    // The social login from the start screen: the guest's progress goes into the social account.
    step(1);
    shot("start-screen");
    ASSERT_TRUE(start->facebookButton());
    press(*start->facebookButton());
    ASSERT_TRUE(run([&] {
        return game::Context::isFBConnected() && user.userId().value_or("") == game::BuildKeys::DEV_TEST_FBID &&
               game::Context::loadController()->FBDataLoaded() && !game::Context::friendsModel()->gameFriends().empty();
    })) << ::testing::PrintToString(social->log()) << " merges " << server.posts("/mergeGuestToFb").dump()
        << " logins " << server.posts("/initMobi").size() << " social data " << server.posts("/getFBData").size();
    EXPECT_EQ(server.posts("/mergeGuestToFb").size(), 1u);
    EXPECT_EQ(server.posts("/mergeGuestToFb")[0]["guestId"], guestId);
    EXPECT_EQ(storage->activeUser(), game::BuildKeys::DEV_TEST_FBID);
    // The server pays the bonus the Connect button offers, and the player has their social name
    // and picture.
    EXPECT_EQ(user.coins(), guestCoins + game::Context::config().get("MERGE_GUEST_BONUS").toInt32());
    const platform::FakeFriend me = platform::FakeSocialNetwork::person(game::BuildKeys::DEV_TEST_FBID, platform::FakeSocialConfig().seed);
    EXPECT_EQ(user.username().value_or(""), me.firstName + " " + me.lastName);
    EXPECT_EQ(user.photoPath().value_or(""), server.base() + "/social/picture/" + game::BuildKeys::DEV_TEST_FBID + ".png");
    expectProgressEverywhere(server, stars, {1});
    step(1);
    shot("logged-in");

    // The map opens the day's slot machine by itself: a free spin pays the prize the server draws.
    ASSERT_TRUE(server.request("POST", "/admin/dailyBonus", {{"prize", "150"}}).ok());
    auto startScreen = [] { return game::Context::root()->startScreen(); };
    ASSERT_TRUE(run([&] { return shownMap() || (startScreen() && startScreen()->playButton()); }, 300)) << currentScreen();
    if (!shownMap())
        press(*startScreen()->playButton());
    ASSERT_TRUE(run([] { return shownMap() != nullptr; }, 600)) << currentScreen();
    game::DailyBonusModel& bonus = *game::Context::dailyBonusModel();
    auto slotMachine = [this] { return panel<game::DailyBonusPanel>(); };
    ASSERT_TRUE(run([&] { return slotMachine() && slotMachine()->slots() && slotMachine()->slots()->spinButton(); }, 300));
    ASSERT_TRUE(bonus.freeSpin());
    step(1);
    shot("daily-bonus");
    const int coinsBeforeSpin = user.coins();
    const int serverCoinsBeforeSpin = serverUser(server, game::BuildKeys::DEV_TEST_FBID)["userData"]["coins"];
    press(*slotMachine()->slots()->spinButton());
    ASSERT_TRUE(run([&] { return !bonus.freeSpin(); }, 300));
    EXPECT_EQ(bonus.spinBonus(), 150);
    // The reels stop and the coins are counted; the player closes it.
    ASSERT_TRUE(run([&] { return slotMachine() && slotMachine()->closeButton()->isEnabled(); }, 900));
    step(1);
    shot("daily-bonus-won");
    press(*slotMachine()->closeButton());
    ASSERT_TRUE(run([&] { return slotMachine() == nullptr; }, 300));
    step(2);
    // The prize, the return day's coins and the friends' share, on the device and on the server.
    const int won = 150 + bonus.returnBonus() + bonus.friendsBonus();
    EXPECT_GT(bonus.friendsBonus(), 0) << "the stand-in's friends play";
    EXPECT_EQ(user.coins(), coinsBeforeSpin + won);
    EXPECT_EQ(serverUser(server, game::BuildKeys::DEV_TEST_FBID)["userData"]["coins"], serverCoinsBeforeSpin + won);
    closeIfShown<game::WelcomePanel>();

    // Level 10, the last of the first zone, won.
    playCurrentLevel(10);
    if (HasFatalFailure())
        return;
    game::GameModel& model = *game::Context::gameModel();
    playMoves(best, [] { return true; });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(run([&] { return model.complete(); }, 900)) << "score " << model.score();
    EXPECT_EQ(answeredTutorials, std::vector<std::string>{"level10_1_ice"});
    auto result = resultPanel();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->isWin());
    step(2.5); // the goals' stamps land, as the player sees the panel
    shot("level10-won");
    stars.push_back(model.lastResult().stars);
    ASSERT_GE(stars.back(), 1);

    // For a player logged in, the booster level 10 unlocks is celebrated, in colour.
    press(*result->mainButton());
    result.reset();
    auto unlocked = [this] { return panel<game::UnlockBoosterPanel>(); };
    ASSERT_TRUE(run([&] { return unlocked() != nullptr; }, 300));
    step(2);
    shot("booster-unlocked");
    EXPECT_NE(unlocked()->body()->text().find(game::Context::getLang("helper_addVowel")), std::string::npos);
    EXPECT_FALSE(unlocked()->fading());
    EXPECT_EQ(unlocked()->boosterIcon()->colorEffect().saturation, 0);
    press(*unlocked()->closeButton());
    ASSERT_TRUE(run([&] { return unlocked() == nullptr; }, 300));
    // Whatever else the win opened (a friend passed, the next level's start panel) is closed.
    closeIfShown<game::LevelStartPanel>();
    for (const auto& p : std::vector(popUps().panels()))
        p->close();
    step(1);
    ASSERT_NE(shownMap(), nullptr) << currentScreen();
    expectProgressEverywhere(server, stars, {1});

    // The zone lock stands before level 11; a touch on it opens the second zone.
    game::MapLock* lock = nullptr;
    for (const auto& l : shownMap()->map()->mapLocks())
        if (l && l->active())
            lock = l.get();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->levelNo(), 11);
    EXPECT_EQ(user.nextLevel(), 10) << "the lock holds the next level back";
    shot("zone-lock");
    const int coinsBeforeLock = user.coins();
    press(*lock->lock());
    auto zone = [this] { return panel<game::UnlockZonePanel>(); };
    ASSERT_TRUE(run([&] { return zone() != nullptr; }, 120));
    step(1);
    shot("zone-opened");
    EXPECT_EQ(user.nextLevel(), 11);
    EXPECT_EQ(user.coins(), coinsBeforeLock);
    EXPECT_FALSE(lock->active());
    expectProgressEverywhere(server, stars, {1, 2});
    press(*zone()->closeButton());

    // The map points at level 11; its start panel teaches the new booster, free, and Play.
    ASSERT_TRUE(run([&] { return shownTutorial() == "level11_0_zone"; }, 60));
    step(1);
    EXPECT_EQ(answerTutorial(), "level11_0_zone");
    auto startPanel = [this] { return panel<game::LevelStartPanel>(); };
    ASSERT_TRUE(run([&] { return startPanel() && startPanel()->levelNo() == 11; }, 300));
    ASSERT_TRUE(run([&] { return shownTutorial() == "level11_1_addVowel"; }, 120));
    step(1);
    EXPECT_EQ(helpers.getHelper("addVowel")->cost, 0) << "the booster of the tutorial is free";
    const int coinsBeforeBooster = user.coins();
    EXPECT_EQ(answerTutorial(), "level11_1_addVowel");
    const auto& chosen = startPanel()->selector()->selectedBoosters();
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), "addVowel"), chosen.end());
    ASSERT_TRUE(run([&] { return shownTutorial() == "level11_2_play"; }, 60));
    step(0.5);
    const int livesBefore = lives.fullLives();
    EXPECT_EQ(answerTutorial(), "level11_2_play");

    // The board as dealt, then with the booster's vowels flown onto four of its consonants.
    ASSERT_TRUE(run([&] { return board() != nullptr && !letters().empty(); }, 600));
    const auto dealt = letters();
    auto turnedTiles = [&] {
        std::string turned;
        for (const auto& [cell, letter] : letters())
            if (dealt.count(cell) && dealt.at(cell) != letter) {
                turned += dealt.at(cell) + ">" + letter + " ";
                auto* tile = game::letterIn(board()->itemAt(cell.first, cell.second));
                EXPECT_TRUE(tile && tile->letter()->isVowel()) << letter;
            }
        return turned;
    };
    // The step that speaks of the new vowels comes once they are all on the board.
    std::string turnedWhenTold = "(the step never started)";
    game::Context::dispatcher()->addEventListener(game::TutorialEvent::START_TUTORIAL, [&](platform::Event&) {
        if (shownTutorial() == "level11_3_added")
            turnedWhenTold = turnedTiles();
    }, this);
    ASSERT_TRUE(run([&] { return model.started() && model.level() == 11 && settled() && !shownTutorial().empty(); }, 900))
        << shownTutorial();
    shot("level11-added");
    EXPECT_EQ(user.coins(), coinsBeforeBooster) << "the tutorial's booster costs nothing";
    EXPECT_EQ(lives.fullLives(), livesBefore - 1);
    EXPECT_EQ(answerTutorial(), "level11_3_added");
    ASSERT_TRUE(run([] { return !shownTutorial().empty(); }, 30));
    EXPECT_EQ(answerTutorial(), "level11_4_amulets");
    game::Context::dispatcher()->removeEventListener(game::TutorialEvent::START_TUTORIAL, this);
    EXPECT_EQ(std::count(turnedWhenTold.begin(), turnedWhenTold.end(), '>'), 4)
        << "level11_3_added shown with the vowels still flying; turned then: " << turnedWhenTold;
    step(1);
    const std::string turned = turnedTiles();
    EXPECT_EQ(std::count(turned.begin(), turned.end(), '>'), 4) << turned;
    // The player leaves level 11 for the map: the life stays spent.
    ASSERT_TRUE(run([&] { return settled() && shownTutorial().empty(); }, 300)) << shownTutorial();
    exitLevel();
    if (HasFatalFailure())
        return;
    result = resultPanel();
    ASSERT_NE(result, nullptr);
    result->close();
    result.reset();
    ASSERT_TRUE(run([] { return shownMap() != nullptr; }, 300)) << currentScreen();
    for (const auto& p : std::vector(popUps().panels()))
        p->close();
    step(1);

    // A friend's life in the gifts panel: accepted, it fills the heart the level took; sent back,
    // the network carries one to the friend and the server books it.
    const int lifeGone = lives.fullLives();
    ASSERT_LT(lifeGone, lives.lifeSlots());
    ASSERT_TRUE(shownMap()->giftsButton() && shownMap()->giftsButton()->visible());
    press(*shownMap()->giftsButton());
    auto gifts = [this] { return panel<game::GiftsPanel>(); };
    ASSERT_TRUE(run([&] { return gifts() && !gifts()->rows().empty() && gifts()->tabButton(1); }, 300));
    step(1);
    shot("gifts");
    EXPECT_TRUE(gifts()->sendTabSelected());
    press(*gifts()->tabButton(1));
    ASSERT_FALSE(gifts()->sendTabSelected());
    step(0.5);
    shot("gifts-received");
    game::spMessageItem row;
    for (const auto& r : gifts()->rows())
        if (!row && r->message()->gift.value_or("") == "life" && r->state() == game::MessageItem::State::Accept)
            row = r;
    ASSERT_TRUE(row);
    const int unaccepted = gifts()->badgeCount();
    const std::string sender = row->message()->senderId.value_or("");
    const std::string requestId = row->message()->requestId.value_or("");
    press(*row->button());
    EXPECT_EQ(row->state(), game::MessageItem::State::SendBack);
    EXPECT_EQ(lives.fullLives(), lifeGone + 1);
    EXPECT_EQ(gifts()->badgeCount(), unaccepted - 1);
    EXPECT_TRUE(run([&] { return server.posts("/deleteApprequests").dump().find(requestId) != std::string::npos; }, 300));
    step(0.5);
    shot("gift-accepted");
    const size_t sentBefore = social->giftRequests().size();
    press(*row->button());
    ASSERT_TRUE(run([&] { return social->giftRequests().size() == sentBefore + 1; }, 300));
    EXPECT_EQ(social->giftRequests().back(), std::vector<std::string>{sender});
    drainCalls();
    const std::string calls = server.calls(game::BuildKeys::DEV_TEST_FBID).dump();
    EXPECT_NE(calls.find("sendLives"), std::string::npos);
    EXPECT_NE(calls.find(sender), std::string::npos);
    EXPECT_EQ(storage->getUserData().get("lives").get("lives").toNumber(), lives.lives());
    gifts()->close();
    ASSERT_TRUE(run([&] { return gifts() == nullptr; }, 120));
    step(0.5);

    // The logout, from the start screen's settings (the map's lead back there): the player stays,
    // with everything won.
    auto settings = [this] { return panel<game::SettingsPanel>(); };
    press(*shownMap()->settingsBar()->settingsButton());
    ASSERT_TRUE(run([&] {
        return settings() && settings()->backButton() && settings()->backButton()->visible() && settings()->buttonsTouchable();
    }, 100));
    step(0.5);
    EXPECT_FALSE(settings()->logOutButton()->visible());
    press(*settings()->backButton());
    ASSERT_TRUE(run([&] { return currentScreen() == game::GameApp::START_SCREEN && startScreen() && startScreen()->settingsBar(); }, 300))
        << currentScreen();
    step(1);
    press(*startScreen()->settingsBar()->settingsButton());
    ASSERT_TRUE(run([&] {
        return settings() && settings()->logOutButton() && settings()->logOutButton()->visible() && settings()->buttonsTouchable();
    }, 100));
    step(0.5);
    shot("settings-logged-in");
    EXPECT_TRUE(settings()->logOutButton()->isEnabled());
    press(*settings()->logOutButton());
    ASSERT_TRUE(run([] { return !game::Context::isFBConnected(); }, 300))
        << ::testing::PrintToString(social->log());
    step(1);
    for (const auto& p : std::vector(popUps().panels()))
        p->close();
    step(1);
    shot("logged-out");
    EXPECT_FALSE(user.token());
    EXPECT_EQ(user.userId().value_or(""), game::BuildKeys::DEV_TEST_FBID);
    EXPECT_EQ(user.nextLevel(), 11);
    expectProgressEverywhere(server, stars, {1, 2});
    EXPECT_EQ(currentScreen(), game::GameApp::START_SCREEN);
}

} // namespace
