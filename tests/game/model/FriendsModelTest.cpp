/*
 * Feeds a friends model with rows of game friends and invitable friends, then checks the rankings
 * per level, the split between the two lists, and who may be sent a life. The fixture connects the
 * model to a dispatcher, a call queue, a manual clock and callbacks, so a test can see the events,
 * server calls and gifts that an action causes. The player takes part as well: "me" has scores and
 * shows up in rankings, but can't be invited or sent a life. Nothing moves on its own, so
 * cooldowns change only when a test advances the time.
 */
#include "game/PlayerFixture.h"

#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/UserModel.h"

#include <algorithm>

using levelrows::obj;
using platform::Value;

namespace {

// The position in the list is the level, counted from 1: in {10, 500} the score for level 2 is
// 500. The length of the list tells how far the friend has got.
Value scores(std::initializer_list<Value> s) { return Value::array(std::vector<Value>(s)); }

// The cooldown is in seconds, and the default 0 means that a life can be sent right away.
Value friendRow(const char* id, const char* name, Value highScores, int cooldown = 0)
{
    return obj({{"userId", id}, {"username", name}, {"photoPath", std::string("http://pic/") + id},
                {"highScores", highScores}, {"sendLifeCooldown", cooldown}});
}

// Invitable friends use other field names than game friends for the id, name and picture. The
// model has to bring both kinds into the same record type.
Value invitable(const char* uid, const char* name)
{
    return obj({{"uid", uid}, {"first_name", name}, {"pic_square", std::string("http://sq/") + uid}});
}

// Keeps the order of the list, so comparing the result checks the sorting too. A record without an
// id shows as "?".
std::vector<std::string> ids(const std::vector<game::spFriendVO>& list)
{
    std::vector<std::string> out;
    for (const auto& f : list)
        out.push_back(f->userId.value_or("?"));
    return out;
}

} // namespace

struct FriendsModelTest : PlayerFixture {
    game::UserModel user{services()};
    std::vector<std::pair<std::string, std::vector<std::string>>> gifts;
    bool lifeGift = true;
    double cooldownHours = 2;
    std::unique_ptr<game::FriendsModel> friends;

    FriendsModelTest()
    {
        config.set("SEND_LIFE_COOLDOWN", 2);
        user.setServices(services());
        // The id must match the userId in the player's data and the "me" used in the tests, since
        // the model tells the player from friends by it.
        user.setFacebookId("me");
        user.loadUserData(obj({{"userId", "me"}, {"username", "Me Myself"}, {"highScores", scores({100, 700})}}));
        game::FriendsServices s;
        s.dispatcher = &dispatcher;
        s.queue = queue.get();
        s.user = &user;
        s.juggler = &juggler;
        s.nowMs = [this] { return clock.now() * 1000; };
        // This callback and the next read the fixture's fields when called, so a test can change
        // lifeGift after the model has been built.
        s.sendLifeCooldownHours = [this] { return cooldownHours; };
        s.lifeGiftEnabled = [this] { return lifeGift; };
        s.sendGifts = [this](const std::string& kind, const std::vector<std::string>& to) { gifts.push_back({kind, to}); };
        friends = std::make_unique<game::FriendsModel>(s);
        for (const char* type : {game::UserEvent::FRIENDS_CHANGE, game::UserEvent::FRIENDS_LIVES_SENT})
            dispatcher.addEventListener(type, [this](platform::Event& e) { sent.push_back(e.type()); }, this);
    }

    // The model holds pointers to the dispatcher, queue, user and juggler, so it goes before them.
    ~FriendsModelTest() override { friends.reset(); }
};

TEST_F(FriendsModelTest, PerLevelAnswersOnTheGameFriends)
{
    // The empty value among the rows is skipped, while f5, whose scores are missing, is kept as a
    // friend who has played nothing.
    friends->loadGameFriends(Value::array({
        friendRow("f1", "zed", scores({10, 500})),
        friendRow("f2", "Bob", scores({10, 900, 30})),
        friendRow("f3", "amy", scores({10, 0})),
        friendRow("f4", "Cat", scores({10, 900})),
        Value(),
        friendRow("f5", "Dan", Value()),
    }));
    // Plain character order: capitals first.
    EXPECT_EQ(ids(friends->gameFriends()), (std::vector<std::string>{"f2", "f4", "f5", "f3", "f1"}));

    // Level 2: 900, 900 (by name on ties), the player's 700, then 500; no zero scores.
    EXPECT_EQ(ids(friends->getTopScoresProvider(2)), (std::vector<std::string>{"f2", "f4", "me", "f1"}));
    EXPECT_EQ(friends->getLevelOpponent(2)->userId, core::OptString("f2"));
    // Furthest level exactly 2, best first; f2 reached level 3, f5 has no scores.
    EXPECT_EQ(ids(friends->getLevelFriends(2)), (std::vector<std::string>{"f4", "f1", "f3"}));
    EXPECT_EQ(ids(friends->getLevelFriends(3)), std::vector<std::string>{"f2"});
    EXPECT_TRUE(friends->getLevelFriends(4).empty());

    // A level with no score gives 0 and not an error: past the end of the list (f2 at 4), below
    // the first level (f1 at 0), no scores at all (f5) or an unknown id. The player's own 700 is
    // found by id like a friend's.
    struct Case {
        const char* id;
        int level;
        int score;
    } cases[] = {{"f2", 2, 900}, {"f2", 3, 30}, {"f2", 4, 0}, {"f3", 2, 0}, {"f5", 1, 0},
                 {"me", 2, 700}, {"nobody", 1, 0}, {"f1", 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(friends->getBestScore(c.id, c.level), c.score) << c.id << " " << c.level;
    EXPECT_EQ(friends->getFriendPhoto("f4"), "http://pic/f4");
    EXPECT_EQ(friends->getFriendPhoto("stranger"), "");
    EXPECT_TRUE(friends->isGameFriend("me"));
    EXPECT_EQ(friends->myself()->username, core::OptString("Me Myself"));
    // Only f2 has a third score; the player's own list ends at level 2.
    EXPECT_EQ(friends->getTopScoresProvider(3), std::vector<game::spFriendVO>{friends->getFriendById("f2")});
    EXPECT_FALSE(friends->getLevelOpponent(5));
}

TEST_F(FriendsModelTest, TheTwoListsStayApartAndThePlayerIsNeverInvitable)
{
    friends->loadGameFriends(Value::array({friendRow("f1", "Ann", scores({5}))}));
    // Of five entries two remain: "me" is the player, f1 is a game friend already and the number
    // is not a friend record. Loading the game friends first lets the model drop f1 here.
    friends->registerFacebookFriends(Value::array(
        {invitable("me", "Me"), invitable("f1", "Ann"), invitable("i2", "joe"), invitable("i1", "Eve"), Value(3)}));
    EXPECT_EQ(ids(friends->invitedFriends()), (std::vector<std::string>{"i1", "i2"}));
    EXPECT_EQ(friends->invitedFriends()[0]->photoPath, core::OptString("http://sq/i1"));
    EXPECT_EQ(count(game::UserEvent::FRIENDS_CHANGE), 1u);
    // Game friends come first, then the invitable ones, with each part in its own order.
    EXPECT_EQ(ids(friends->allFriends()), (std::vector<std::string>{"f1", "i1", "i2"}));

    // Eve starts playing: she leaves the invitable list.
    friends->loadGameFriends(Value::array({friendRow("f1", "Ann", scores({5})), friendRow("i1", "Eve", scores({1}))}));
    EXPECT_EQ(ids(friends->invitedFriends()), std::vector<std::string>{"i2"});
    EXPECT_TRUE(friends->getInvitedFriendById("i2"));
    EXPECT_FALSE(friends->getInvitedFriendById("i1"));

    // A logout's clearing sends nothing; not-a-list game friends change nothing.
    friends->registerFacebookFriends(Value());
    EXPECT_TRUE(friends->invitedFriends().empty());
    EXPECT_EQ(count(game::UserEvent::FRIENDS_CHANGE), 1u);
    friends->loadGameFriends(Value());
    EXPECT_EQ(friends->gameFriends().size(), 2u);
    friends->clearAllFriends();
    EXPECT_TRUE(friends->gameFriends().empty());
    EXPECT_TRUE(friends->getTopScoresProvider(1).size() <= 1);
}

TEST_F(FriendsModelTest, SendLifeKeepsOnlyFriendsOffCooldownAndNeverThePlayer)
{
    friends->loadGameFriends(Value::array({friendRow("f1", "Ann", scores({5}), 30), friendRow("f2", "Bob", scores({5}))}));
    std::vector<std::string> to{"f1", "me", "stranger", "f2"};
    // The list is edited in place, so the caller can read from it who really got a life. Here f1
    // has 30 seconds left, "me" is the player and "stranger" is unknown, which leaves f2 for the
    // server call and the gift.
    friends->sendLife(to);
    EXPECT_EQ(to, std::vector<std::string>{"f2"});
    EXPECT_EQ(calls(), std::vector<std::string>{"FriendsService.sendLives [[\"f2\"]]"});
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].first, "life");
    EXPECT_EQ(gifts[0].second, std::vector<std::string>{"f2"});
    // The configured 2 hours become 2 × 3600 = 7200 seconds, and they start at once, without
    // waiting for the server's answer.
    EXPECT_EQ(friends->getFriendById("f2")->sendLifeCooldown, 7200);
    EXPECT_FALSE(friends->canSendLife(*friends->getFriendById("f2")));
    EXPECT_EQ(count(game::UserEvent::FRIENDS_LIVES_SENT), 1u);

    // Every id dropped: only the event. An empty list: nothing at all.
    std::vector<std::string> again{"f2"};
    friends->sendLife(again);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(count(game::UserEvent::FRIENDS_LIVES_SENT), 2u);
    std::vector<std::string> none;
    friends->sendLife(none);
    EXPECT_EQ(count(game::UserEvent::FRIENDS_LIVES_SENT), 2u);

    // The life-gift switch off: nobody may get a life.
    lifeGift = false;
    std::vector<std::string> off{"f1"};
    // Takes f1 off cooldown, so the switch is the only reason left to drop it.
    friends->getFriendById("f1")->sendLifeCooldown = 0;
    friends->sendLife(off);
    EXPECT_TRUE(off.empty());
    EXPECT_EQ(gifts.size(), 1u);
}

TEST_F(FriendsModelTest, CooldownsFollowTheManualClock)
{
    // The two cooldowns end at different times. f1 goes 3, 2, 1, 0 and the event comes only with
    // the last step, not on every tick. f2 has then lost the same three seconds, from 10 to 7.
    friends->loadGameFriends(Value::array({friendRow("f1", "Ann", scores({5}), 3), friendRow("f2", "Bob", scores({5}), 10)}));
    // The first tick takes exactly one second off, however late it is.
    advance(1.0);
    EXPECT_EQ(friends->getFriendById("f1")->sendLifeCooldown, 2);
    advance(1.0);
    EXPECT_EQ(count(game::UserEvent::FRIENDS_LIVES_SENT), 0u);
    advance(1.0);
    EXPECT_EQ(friends->getFriendById("f1")->sendLifeCooldown, 0);
    EXPECT_EQ(count(game::UserEvent::FRIENDS_LIVES_SENT), 1u);
    EXPECT_TRUE(friends->canSendLife(*friends->getFriendById("f1")));
    EXPECT_EQ(friends->getFriendById("f2")->sendLifeCooldown, 7);

    // A tick 2.6 s after the previous one takes 3 seconds off.
    const int before = friends->getFriendById("f2")->sendLifeCooldown;
    // Moves the clock alone and calls the tick directly, so one tick sees the whole 2.6 seconds.
    // They are rounded to 3, which takes f2 from 7 to 4.
    clock.advance(2.6);
    friends->tickCooldowns();
    EXPECT_EQ(friends->getFriendById("f2")->sendLifeCooldown, before - 3);
}
