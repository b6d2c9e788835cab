/*
 * Runs the app with a kept social login against a dev server and checks the views that deal with
 * friends: scores, invitations, gifts, the passed-friend cards and the map. Each test first calls
 * startLoggedIn, which waits until the friends are in the models. It then opens or builds a view
 * and acts on it with touches or by calling its handlers. Outcomes are read from the views and
 * models, from what the fake network recorded, and from the server's calls or the stored account.
 * Time passes only through run and step, so anything that takes frames needs one of them before
 * its check.
 */
#include "game/SocialAppFixture.h"

#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "game/view/GameApp.h"
#include "game/view/components/NotificationBubble.h"
#include "game/view/map/Map.h"
#include "game/view/screens/MapScreen.h"
#include "core/service/ServerQueue.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/TimerUtil.h"
#include "game/controller/LoadController.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/HelpersModel.h"
#include "game/view/components/HighScores.h"
#include "game/view/panels/GiftsPanel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/panels/InviteFriendsPanel.h"
#include "game/view/panels/PassedFriendPanel.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/value/Json.h"

#include <cctype>

// The app logged in on the desktop's social network (the kept test login) against a dev server,
// with the fake network's friends, their scores and their gifts.
class SocialViewsAppTest : public SocialLoginAppTest {
protected:
    // Made by startLoggedIn and held by the fixture, so its recorded posts stay readable until the
    // test ends. Googletest builds a new fixture for each test, so no test sees another's server.
    std::unique_ptr<testsupport::DevServerProcess> server;

    // Has to return void, because the ASSERT macros leave the function without a value.
    void startLoggedIn()
    {
        // A second call in the same test would keep the running server and the assets folder made
        // for it.
        if (!server) {
            server = std::make_unique<testsupport::DevServerProcess>();
            ASSERT_TRUE(server->running());
            // The assets folder is built around the server's own address, so the server has to be
            // up first.
            assets = assetsFor(server->base());
        }
        useAssets(assets.string());
        ASSERT_EQ(readSettings(""), "");
        // The login is put in place before the chain starts, so that start-up already finds it.
        keptSocialLogin();
        startChain();
        auto* loader = game::Context::loadController();
        // The social data and the init reply (with the friends who play) come back in either order.
        ASSERT_TRUE(run([&] {
            // Three conditions, because being connected or having the social data does not yet
            // mean that the init reply has filled the game friends.
            return game::Context::isFBConnected() && loader->FBDataLoaded() &&
                   !game::Context::friendsModel()->gameFriends().empty();
        }))
            << game::Context::isFBConnected() << loader->FBDataLoaded() << server->posts("/getFBData").size()
            << server->posts("/initMobi").size() << ::testing::PrintToString(social.log());
        // A condition that never holds turns run into a plain wait up to its limit, here 10, which
        // gives the work set off by the new data time to settle.
        run([] { return false; }, 10);
    }

    // Opens a panel through the app's dispatcher. With Value(1) the event's data is {initObj: 1};
    // with no second argument it is an empty object.
    void open(const char* type, platform::Value init = {})
    {
        platform::Value data = platform::Value::object();
        // An undefined value leaves the key out altogether instead of storing an undefined
        // initObj.
        if (!init.isUndefined())
            data.set("initObj", init);
        game::OpenPanelEvent e(type, data);
        game::Context::dispatcher()->dispatchEvent(e);
        // Lets the panel come up before the caller asks the pop-up manager for it.
        run([] { return false; }, 15);
    }

    // A touch on the object's middle, held for the given time, moved by dx.
    void touch(platform::DisplayObject& o, double seconds, float dx = 0)
    {
        // Measured in stage coordinates, which the touch processor works in, and once before the
        // press, so the later points stay relative to where the finger went down.
        const auto b = o.getBounds(stage.get());
        const float x = b.x + b.width / 2, y = b.y + b.height / 2;
        stage->touchProcessor().down(1, x, y);
        // The time between down and up is what makes the touch a quick tap or a hold.
        step(seconds);
        // A still touch sends no move at all, so a tap is tested without any drag in it.
        if (dx != 0)
            stage->touchProcessor().move(1, x + dx, y);
        // The finger lifts where the move left it, under the same touch id 1, so the phases form
        // one gesture.
        stage->touchProcessor().up(1, x + dx, y);
    }
};

TEST_F(SocialViewsAppTest, StripShowsScorersThenInvitableFriendsAndOnlyQuickStillTouchesAreTaps)
{
    startLoggedIn();
    game::FriendsModel& friends = *game::Context::friendsModel();
    ASSERT_FALSE(friends.gameFriends().empty());
    ASSERT_FALSE(friends.invitedFriends().empty());
    // Built directly and added to the app, not opened as part of a panel, so the test itself has
    // to remove and dispose it at the end.
    auto strip = std::make_shared<game::HighScores>(app->services(), 1);
    app->addChild(strip);
    ASSERT_FALSE(strip->connectFace());
    const auto& items = strip->items();
    ASSERT_EQ(items.size(), static_cast<size_t>(game::HighScores::MAX_ITEMS_NO_MOBILE));
    // The border between the two kinds of entry. With 3 scorers, items 0 to 2 carry scores and
    // item 3 is the first to invite, while the ranks run on unbroken as 1, 2, 3, 4.
    const size_t scorers = friends.getTopScoresProvider(1).size();
    ASSERT_GT(scorers, 0u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->rank(), static_cast<int>(i) + 1);
        // Scores are compared among the scorers alone, and from the second on, so that i - 1 stays
        // in range.
        if (i > 0 && i < scorers) {
            EXPECT_GE(items[i - 1]->score(), items[i]->score());
        }
        EXPECT_EQ(items[i]->score() > 0, i < scorers);
        EXPECT_EQ(items[i]->inviteShown(), i >= scorers);
        if (i >= scorers) {
            EXPECT_EQ(items[i]->scoreField()->text(), game::Context::getLang("highScores_invite"));
        }
    }

    // A hold and a flick send nothing; a quick still tap sends the life.
    auto first = items[0];
    ASSERT_TRUE(first->sendLifeShown());
    // Still but too long; the next touch is short but moves 40. Each differs from the accepted tap
    // below in one respect, so the time and the movement are checked separately.
    touch(*first, 0.5);
    touch(*first, 0.1, 40);
    EXPECT_TRUE(social.giftRequests().empty());
    touch(*first, 0.1);
    EXPECT_FALSE(first->sendLifeShown());
    ASSERT_EQ(social.giftRequests().size(), 1u);
    // One request with a single recipient: the friend whose entry was tapped.
    EXPECT_EQ(social.giftRequests()[0], std::vector<std::string>{first->friendRecord()->userId.value_or("")});
    // The life also has to stand in the stored calls queue, apart from the request to the social
    // network.
    EXPECT_NE(platform::toJson(storage->getUserData().get("callsQueue")).find("sendLives"), std::string::npos);

    // An invitation from an invitable entry.
    // (Past the strip's visible part: the entry takes the tap as a touch would give it.)
    auto invitable = items[scorers];
    invitable->onTap();
    EXPECT_FALSE(invitable->inviteShown());
    EXPECT_TRUE(invitable->friendRecord()->invitationSent);
    ASSERT_EQ(social.invitations().size(), 1u);
    strip->removeFromParent();
    strip->dispose();
}

// On a landscape stage the level-start panel shows the friends' scores in a column beside it; a
// quick tap on a friend there sends the life as it does under the panel in portrait.
TEST_F(SocialViewsAppTest, OnALandscapeStageTheStartPanelShowsTheFriendsBesideItAndSendsTheirLives)
{
    // A 960 x 540 window.
    stage->setStageSize(1365, 768);
    // The stage is turned before the app starts, so the layout is landscape from the beginning.
    // Scaling 540 up to 768 takes the width of 960 to about 1365.
    startLoggedIn();
    open(game::OpenPanelEvent::LEVEL_START_PANEL, platform::Value(1));
    auto panel = popUps().getPanel<game::LevelStartPanel>();
    ASSERT_NE(panel, nullptr);
    run([&] { return panel->ready; }, 60);
    auto* strip = dynamic_cast<game::HighScores*>(panel->highScores().get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->view(), game::HighScores::COLUMN);
    ASSERT_FALSE(strip->connectFace());
    ASSERT_FALSE(strip->items().empty());
    // Taken in stage coordinates, like the panel's bounds below, so that the edges can be compared
    // directly.
    const platform::Rectangle column = strip->getBounds(stage.get());
    // The column starts at or beyond the panel's right edge, so the two do not overlap.
    EXPECT_GE(column.x, panel->support()->getBounds(stage.get()).right());
    EXPECT_LE(column.right(), 1365);
    EXPECT_LE(column.bottom(), 768);
    auto first = strip->items()[0];
    ASSERT_TRUE(first->sendLifeShown());
    const platform::Rectangle entry = first->getBounds(stage.get());
    // touch() presses the middle of the entry, so that point has to lie within the column.
    EXPECT_TRUE(column.contains({entry.x + entry.width / 2, entry.y + entry.height / 2})) << "the best score shows";
    touch(*first, 0.1);
    EXPECT_FALSE(first->sendLifeShown());
    ASSERT_EQ(social.giftRequests().size(), 1u);
    EXPECT_EQ(social.giftRequests()[0], std::vector<std::string>{first->friendRecord()->userId.value_or("")});
}

TEST_F(SocialViewsAppTest, PickerSearchesSelectsAllAndInvitesTheCheckedFriendsShown)
{
    startLoggedIn();
    open(game::OpenPanelEvent::INVITE_FRIENDS_PANEL);
    auto picker = game::Context::popUpManager()->getPanel<game::InviteFriendsPanel>();
    ASSERT_TRUE(picker);
    const size_t invitable = game::Context::friendsModel()->invitedFriends().size();
    // The picker lists at most 50: 80 invitable friends would give 50 entries, 30 would give 30.
    EXPECT_EQ(picker->items().size(), std::min<size_t>(50, invitable));
    EXPECT_EQ(picker->shown().size(), picker->items().size());
    for (const auto& item : picker->shown())
        EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(picker->selectAllButton()->isSelected());
    EXPECT_TRUE(picker->actionButton()->isEnabled());
    // Each name is compared with the one before it; equal names may stand side by side.
    for (size_t i = 1; i < picker->shown().size(); ++i)
        EXPECT_LE(picker->shown()[i - 1]->username(), picker->shown()[i]->username());

    // Typing "An" lists the names beginning so, whatever their case.
    ASSERT_TRUE(picker->search()->focus());
    platform::KeyboardEvent typed(platform::KeyboardEvent::TEXT_INPUT, 0, "An");
    stage->dispatchEvent(typed);
    run([] { return false; }, 3);
    ASSERT_FALSE(picker->shown().empty());
    // The cast is needed because tolower is undefined for negative char values, which bytes of
    // non-ASCII names can be.
    for (const auto& item : picker->shown())
        EXPECT_EQ(std::tolower(static_cast<unsigned char>(item->username()[0])), 'a') << item->username();
    // Strictly fewer than before, which shows that the filter really left somebody out.
    EXPECT_LT(picker->shown().size(), picker->items().size());

    // Unchecking one unchecks select-all; select-all checks them again.
    picker->shown()[0]->onTap();
    EXPECT_FALSE(picker->selectAllButton()->isSelected());
    picker->shown()[0]->onTap();
    EXPECT_TRUE(picker->selectAllButton()->isSelected());
    // The state is set by hand and the handler called after it, standing in for a tap on
    // select-all.
    picker->selectAllButton()->setSelected(false);
    picker->onSelectAll();
    EXPECT_FALSE(picker->actionButton()->isEnabled());
    picker->shown()[0]->onTap();
    // Kept to check later that this mark survives the changes of the search text.
    const std::vector<std::string> ids = picker->checkedIds();
    ASSERT_EQ(ids.size(), 1u);

    // Backspace refreshes the list for the shorter text; focusing again shows everybody.
    platform::KeyboardEvent back(platform::KeyboardEvent::KEY_DOWN, platform::KeyboardEvent::BACKSPACE);
    stage->dispatchEvent(back);
    run([] { return false; }, 3);
    EXPECT_EQ(picker->search()->text(), "A");
    // The field still has the focus from the typing, so it is released first to make the next
    // focus a new one.
    picker->search()->unfocus();
    picker->search()->focus();
    EXPECT_EQ(picker->shown().size(), picker->items().size());

    // Hidden friends keep their marks; the action sends the checked ones now shown.
    const std::vector<std::string> sent = picker->checkedIds();
    EXPECT_NE(std::find(sent.begin(), sent.end(), ids[0]), sent.end());
    picker->onAction();
    ASSERT_EQ(social.invitations().size(), 1u);
    // One invitation call carries the whole list, with the same ids in the same order as
    // checkedIds gave.
    EXPECT_EQ(social.invitations()[0], sent);
}

TEST_F(SocialViewsAppTest, AGiftIsAcceptedOnceAndStaysAcceptedAfterARestart)
{
    startLoggedIn();
    game::HelpersModel& helpers = *game::Context::helpersModel();
    ASSERT_FALSE(helpers.messages().empty());
    open(game::OpenPanelEvent::GIFTS_PANEL);
    auto panel = game::Context::popUpManager()->getPanel<game::GiftsPanel>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->sendTabSelected());
    EXPECT_FALSE(panel->gifts().empty());
    // The starting count for the checks below: if it is 3, it has to be 2 after one gift is
    // accepted, and still 2 after the reload.
    const int unaccepted = panel->badgeCount();
    EXPECT_EQ(unaccepted, helpers.notAcceptedMessagesNum());
    game::spMessageItem row;
    // The loop runs on after a match, so the row used is the last one still to be accepted.
    for (const auto& r : panel->rows())
        if (r->state() == game::MessageItem::State::Accept)
            row = r;
    ASSERT_TRUE(row);
    // Copied out now, since the id is still needed after the panel is closed.
    const std::string requestId = row->message()->requestId.value_or("");
    row->button()->action({});
    EXPECT_EQ(row->state(), game::MessageItem::State::SendBack);
    EXPECT_EQ(panel->badgeCount(), unaccepted - 1);
    // The deletion reaches the server some frames after the tap, so it is waited for.
    ASSERT_TRUE(run([&] { return server->posts("/deleteApprequests").dump().find(requestId) != std::string::npos; }, 300));
    panel->close();
    run([] { return false; }, 15);

    // The accepted request is kept in the account record for the next run, and the social data
    // loaded again (as the next run loads it) no longer brings it.
    EXPECT_NE(platform::toJson(storage->getUserData()).find(requestId), std::string::npos);
    auto* loader = game::Context::loadController();
    // Cleared first, so that the wait below is for the new load and is not met by the old one.
    loader->clearFBData();
    loader->loadFBData();
    ASSERT_TRUE(run([&] { return loader->FBDataLoaded(); }));
    for (const auto& m : game::Context::helpersModel()->messages())
        EXPECT_NE(m->requestId.value_or(""), requestId);
    EXPECT_EQ(game::Context::helpersModel()->notAcceptedMessagesNum(), unaccepted - 1);
    open(game::OpenPanelEvent::GIFTS_PANEL);
    panel = game::Context::popUpManager()->getPanel<game::GiftsPanel>();
    ASSERT_TRUE(panel);
    for (const auto& r : panel->rows())
        EXPECT_NE(r->message()->requestId.value_or(""), requestId);
}

TEST_F(SocialViewsAppTest, PassedFriendCardsSwapPlacesInTwoLegs)
{
    startLoggedIn();
    platform::Value init = platform::Value::object();
    init.set("friendName", "Anna Berg");
    init.set("friendId", "2000");
    init.set("level", 3);
    init.set("myScore", 1200);
    init.set("opponentScore", 900);
    platform::Value data = platform::Value::object();
    data.set("initObj", init);
    // Dispatched by hand, because open() would let 15 frames pass before the cards' starting
    // places and times could be taken.
    game::OpenPanelEvent e(game::OpenPanelEvent::PASSED_FRIEND_PANEL, data);
    game::Context::dispatcher()->dispatchEvent(e);
    auto panel = game::Context::popUpManager()->getPanel<game::PassedFriendPanel>();
    ASSERT_TRUE(panel);
    // Both starting places are kept before any time passes, as each card has to end where the
    // other began.
    const float mx = panel->myCard()->x(), ox = panel->opponentCard()->x();
    const float my = panel->myCard()->y(), oy = panel->opponentCard()->y();
    step(0.97);
    EXPECT_FLOAT_EQ(panel->myCard()->x(), mx) << "nothing moves in the first second";
    // Now 1.77 seconds in, between the two legs: the player's card has grown and the opponent's
    // has shrunk.
    step(0.8);
    EXPECT_NEAR(panel->myCard()->scaleX(), 1.25, 0.05);
    EXPECT_NEAR(panel->opponentCard()->scaleX(), 0.55, 0.05);
    // At 2.77 seconds the swap is over, and the player's card is back at its normal size.
    step(1.0);
    EXPECT_NEAR(panel->myCard()->x(), ox, 0.5);
    EXPECT_NEAR(panel->myCard()->y(), oy, 0.5);
    EXPECT_NEAR(panel->opponentCard()->x(), mx, 0.5);
    EXPECT_NEAR(panel->opponentCard()->y(), my, 0.5);
    EXPECT_NEAR(panel->myCard()->scaleX(), 1, 1e-3);
}

TEST_F(SocialViewsAppTest, TheMapShowsFriendsWhereTheyStoppedSendsThemLivesAndCountsTheGifts)
{
    startLoggedIn();
    platform::Value data = platform::Value::object();
    data.set("screenName", game::GameApp::MAP_SCREEN);
    core::ScreenEvent toMap(core::ScreenEvent::CHANGE_SCREEN, data);
    game::Context::dispatcher()->dispatchEvent(toMap);
    // Asks the root anew on every call, since the map screen may not exist yet when the wait
    // begins.
    auto mapScreen = [] { return game::Context::root()->mapScreen(); };
    // The chain may still be making the screens when the friends' data is in.
    ASSERT_TRUE(run([&] { return mapScreen() && mapScreen()->built() && mapScreen()->map()->visible(); }));
    const game::Map& map = *mapScreen()->map();
    game::FriendsModel& friends = *game::Context::friendsModel();

    // One picture beside each level a friend stopped on, right of its button, with a send-life button.
    std::vector<game::spMapFriend> pictures;
    // The index is the level number handed to getLevelFriends, so the count starts at 1.
    for (size_t n = 1; n < map.mapLevels().size(); ++n) {
        const game::spMapLevel& level = map.mapLevels()[n];
        if (!level)
            continue;
        const auto stopped = friends.getLevelFriends(static_cast<int>(n));
        // However many friends stopped on a level, one picture stands for them: 3 friends give 1,
        // none give 0.
        ASSERT_EQ(level->friends().size(), std::min<size_t>(stopped.size(), 1)) << "level " << n;
        for (const auto& picture : level->friends()) {
            const std::string id = picture->friendVO()->userId.value_or("");
            // Which of the friends gets the picture is left open; it has to be one who stopped on
            // this level.
            EXPECT_TRUE(std::any_of(stopped.begin(), stopped.end(), [&](const auto& f) { return f->userId == id; })) << id;
            EXPECT_GT(picture->x(), level->x());
            EXPECT_TRUE(picture->parent()) << "on the map's friends layer";
            ASSERT_TRUE(picture->sendLifeButton());
            EXPECT_TRUE(picture->sendLifeButton()->visible());
            pictures.push_back(picture);
        }
        if (level->myself()) {
            EXPECT_FALSE(level->myself()->sendLifeButton()) << "the player's own marker";
        }
    }
    ASSERT_FALSE(pictures.empty()) << "the fake network's friends have played";

    // A life to the first friend shown: its button goes, the others keep theirs, the server hears it.
    const std::string to = pictures[0]->friendVO()->userId.value_or("");
    pictures[0]->sendLifeButton()->action({});
    EXPECT_FALSE(pictures[0]->sendLifeButton()->visible());
    const int cooldown = friends.getFriendById(to)->sendLifeCooldown;
    EXPECT_GT(cooldown, 0);
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_TRUE(pictures[i]->sendLifeButton()->visible()) << i;
    const std::string me = game::Context::userModel()->userId().value_or("");
    // The call is looked up under the player's own id and may take some frames to arrive.
    EXPECT_TRUE(run([&] { return server->calls(me).dump().find("sendLives") != std::string::npos; }, 300));
    EXPECT_NE(server->calls(me).dump().find(to), std::string::npos);
    // A second tap while the friend cools down sends nothing.
    const size_t callsBefore = server->calls(me).size();
    // The button is hidden by now, so its action is called directly: the cooldown has to hold even
    // without the hiding.
    pictures[0]->sendLifeButton()->action({});
    // Long enough for an unwanted call to show up before the counts are compared.
    run([] { return false; }, 30);
    EXPECT_EQ(server->calls(me).size(), callsBefore);

    // The gifts button carries the count of gifts not yet accepted, and follows an accepted one.
    game::HelpersModel& helpers = *game::Context::helpersModel();
    const int unaccepted = helpers.notAcceptedMessagesNum();
    ASSERT_GT(unaccepted, 0);
    const core::spButton& gifts = mapScreen()->giftsButton();
    ASSERT_TRUE(gifts);
    EXPECT_TRUE(gifts->visible());
    // Looks the bubble up among the button's children each time and gives null when there is none.
    auto badge = [&]() -> game::NotificationBubble* {
        for (const auto& c : gifts->container()->children())
            if (auto* b = dynamic_cast<game::NotificationBubble*>(c.get()))
                return b;
        return nullptr;
    };
    ASSERT_TRUE(badge());
    EXPECT_EQ(badge()->label()->text(), std::to_string(unaccepted));
    // Accepts the first open gift and stops there, so the loop does not go on over messages that
    // accepting may have changed.
    for (const auto& m : helpers.messages())
        if (!m->accepted) {
            helpers.acceptGift(m->gift.value_or(""), m->requestId.value_or(""));
            break;
        }
    // The bubble has to follow the model by itself; nothing is reopened or refreshed in between.
    EXPECT_EQ(badge()->label()->text(), std::to_string(helpers.notAcceptedMessagesNum()));
    EXPECT_LT(helpers.notAcceptedMessagesNum(), unaccepted);
    // Opened from its button, the gifts panel.
    gifts->action({});
    run([] { return false; }, 15);
    EXPECT_TRUE(game::Context::popUpManager()->getPanel<game::GiftsPanel>());
}
