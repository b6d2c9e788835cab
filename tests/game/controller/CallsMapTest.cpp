/*
 * Exercises the requests CallsMap builds: signed web calls, booster and funnel logs, and buffered
 * statistics. Posts are caught in a list, and a test answers them by hand with ok or fail, so it
 * decides when and in what order replies arrive. Statistics take a longer path: addStatsEvent puts
 * an item in the stored account data, sendStatsEvents posts what isn't already under way, and an
 * item leaves storage once its post succeeds. The restart calls check that this record survives
 * from one run to the next.
 */
#include "game/CallsFixture.h"

using game::CallsMap;
using platform::Value;

// The signature is the MD5 of the parts joined with no separator. An absent part counts as the
// text "null" and an empty one as nothing, so 12, absent, key hashes "12nullkey" while 12, empty,
// key hashes "12key".
TEST(CallsMapSignature, JoinsThePartsAndWritesNullForAbsentOnes)
{
    struct Case {
        std::vector<core::OptString> parts;
        std::string text;
    } cases[] = {
        {{std::string("12"), std::string("tok"), std::string("key")}, "12tokkey"},
        {{std::string("12"), std::nullopt, std::string("key")}, "12nullkey"},
        {{std::nullopt, std::nullopt, std::string("key")}, "nullnullkey"},
        {{std::string("12"), std::string(""), std::string("key")}, "12key"},
        {{std::string("key")}, "key"},
        {{std::string("J\xc3\xb6rg"), std::string("t"), std::string("k")}, "J\xc3\xb6rgtk"},
    };
    for (auto& c : cases)
        EXPECT_EQ(CallsMap::sign(c.parts), platform::Md5::hex(c.text)) << c.text;
    // A known digest, so the hex form and the byte order are pinned too.
    EXPECT_EQ(platform::Md5::hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Empty input still yields a full digest, not an empty string.
    EXPECT_EQ(platform::Md5::hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(CallsMapStars, NamesOneToThreeStarsOnly)
{
    // Counts outside 1 to 3, here 0, 4 and -1, give an empty string instead of reading past the
    // names.
    std::pair<int, const char*> cases[] = {{0, ""}, {1, "one_star"}, {2, "two_stars"}, {3, "three_stars"}, {4, ""}, {-1, ""}};
    for (auto& [n, text] : cases)
        EXPECT_EQ(CallsMap::starsAchieved(n), text) << n;
}

using CallsMapTest = CallsFixture;

TEST_F(CallsMapTest, SocialDataRequestIsSignedWithTheSocialDataKey)
{
    std::string reply;
    calls->getFBData([&](const std::string& r) { reply = r; });
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, "https://api.test/getFBData");
    EXPECT_EQ(posts[0].field("userId"), "1234");
    EXPECT_EQ(posts[0].field("token"), "tok567");
    EXPECT_EQ(posts[0].field("hash"), md5("1234tok567" + settings.fbDataSecretKey));
    // The three fields are userId, token and hash; the key itself goes into the hash and is not
    // sent.
    EXPECT_EQ(posts[0].form.keys().size(), 3u);
    posts[0].ok("{\"x\":1}");
    EXPECT_EQ(reply, "{\"x\":1}");

    // Without a token the field carries the text "null", and the hash is taken over that same
    // text, so the two still agree.
    token.reset();
    calls->getFBData({});
    EXPECT_EQ(posts[1].field("token"), "null");
    EXPECT_EQ(posts[1].field("hash"), md5("1234null" + settings.fbDataSecretKey));
}

TEST_F(CallsMapTest, WebEndpointFormsCarryTheirFields)
{
    calls->deleteApprequests(std::vector<std::string>{"555_1"});
    calls->changeLocale("de");
    // The address has to be set before the call, because sendXpromoStats posts nothing without it.
    settings.crossPromotionStatsEndpoint = "https://x.test/xstats";
    calls->sendXpromoStats("otherGame");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].url, "https://api.test/deleteApprequests");
    EXPECT_EQ(posts[0].field("requestIdsJSON"), "[\"555_1\"]");
    EXPECT_EQ(posts[1].url, "https://api.test/changeLocale");
    EXPECT_EQ(posts[1].field("uid"), "1234");
    EXPECT_EQ(posts[1].field("lang_code"), "de");
    EXPECT_EQ(posts[1].field("isGuest"), "0");
    EXPECT_EQ(posts[2].url, "https://x.test/xstats");
    EXPECT_EQ(posts[2].field("from"), "tl");
    EXPECT_EQ(posts[2].field("to"), "otherGame");
}

// The flag is "0" in just one of the four combinations, when neither condition holds.
TEST_F(CallsMapTest, LanguageChangeCountsGuestsAndUnidentifiedPlayersAsGuests)
{
    struct Case {
        bool guest, unidentified;
        const char* isGuest;
    } cases[] = {{false, false, "0"}, {true, false, "1"}, {false, true, "1"}, {true, true, "1"}};
    for (auto& c : cases) {
        registeredGuest = c.guest;
        unidentified = c.unidentified;
        calls->changeLocale("fr");
        // The list grows by one post per case, so the newest is at the back.
        EXPECT_EQ(posts.back().field("isGuest"), c.isGuest) << c.guest << c.unidentified;
    }
}

TEST_F(CallsMapTest, NothingIsPostedWithoutTheAddressesItNeeds)
{
    settings.apiPath.reset();
    calls->getFBData({});
    calls->deleteApprequests(std::vector<std::string>{"1"});
    calls->changeLocale("de");
    calls->sendXpromoStats("g");   // no promotion statistics address
    calls->sendLog("hammer", 100); // no booster log address
    calls->sendFunnelStats("loadingStart");
    EXPECT_TRUE(posts.empty());
}

TEST_F(CallsMapTest, BoosterUseLogCarriesBalancesAndLevels)
{
    settings.boosterLogEndpoint = "https://log.test/wordGameStats/index.php/stats/test";
    // The caller gives the booster and the balance before its use, 150; CallsMap fills in the 120
    // left afterwards, the player and the levels. Current level 4 and highest level 3 differ, so
    // swapping the two fields would show.
    calls->sendLog("detonator", 150);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, settings.boosterLogEndpoint);
    EXPECT_EQ(posts[0].field("user_id"), "1234");
    EXPECT_EQ(posts[0].field("booster_id"), "detonator");
    EXPECT_EQ(posts[0].field("balance_before"), "150");
    EXPECT_EQ(posts[0].field("balance_after"), "120");
    EXPECT_EQ(posts[0].field("level_id"), "4");
    EXPECT_EQ(posts[0].field("max_level"), "3");
}

TEST_F(CallsMapTest, FunnelStepsLeaveOnlyForNewPlayersWithAnEndpoint)
{
    // With the endpoint set, the first call is held back because the player isn't new. Once the
    // player is new, the empty step name is still dropped, which leaves one post for the two later
    // calls.
    settings.funnelEndpoint = "https://f.test";
    calls->sendFunnelStats("loadingStart");
    EXPECT_TRUE(posts.empty()) << "not a new player";
    user.setIsNew(true);
    calls->sendFunnelStats("");
    calls->sendFunnelStats("level3Won");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, "https://f.test/level3Won/tallowind");
}

TEST_F(CallsMapTest, StatisticItemGetsTheCommonMembers)
{
    Value data = Value::object();
    data.set("level_id", 7);
    calls->addStatsEvent("attempts", data);
    // The caller's own object is completed.
    EXPECT_EQ(data.get("gameId").toString(), "tallowind");
    EXPECT_EQ(data.get("uid").toString(), "1234");
    EXPECT_EQ(data.get("platform").toString(), "guest_OtherOS");
    // An exact match is possible because the time comes from a fixed clock, not the real one.
    EXPECT_EQ(data.get("timestamp"), Value(1800000000));
    Value stats = storedStats();
    // Both categories are present even though one item was added, in a fixed order: appStats at
    // index 0, userStats at index 1. The tests below rely on these positions.
    ASSERT_TRUE(stats.isArray());
    EXPECT_EQ(stats.get(size_t(0)).get("category").toString(), "appStats");
    EXPECT_EQ(stats.get(size_t(1)).get("category").toString(), "userStats");
    Value item = stats.get(size_t(0)).get("items").get(size_t(0));
    EXPECT_EQ(item.get("type").toString(), "attempts");
    EXPECT_EQ(item.get("data").get("level_id"), Value(7));
}

TEST_F(CallsMapTest, PlatformMemberNamesConnectionAndStorePlatform)
{
    struct Case {
        const char* platform;
        bool connected;
        const char* tag;
    } cases[] = {
        {"Amazon", true, "facebook_aws"}, {"Amazon", false, "guest_aws"}, {"iOS", true, "facebook_iOS"},
        {"Android", false, "guest_Android"}, {"OtherOS", true, "facebook_OtherOS"},
    };
    // The tag is the connection, then an underscore, then the platform name, with Amazon shortened
    // to aws.
    for (auto& c : cases) {
        settings.platform = c.platform;
        connected = c.connected;
        // A fresh object for each case keeps the previous tag from being carried over.
        Value data = Value::object();
        calls->addStatsEvent("score", data);
        EXPECT_EQ(data.get("platform").toString(), c.tag);
    }
}

TEST_F(CallsMapTest, ItemsGoToTheirCategoryAndPostTogether)
{
    calls->addStatsEvent("helper_pre", Value::object());
    calls->addStatsEvent("log_online_users", Value::object(), CallsMap::USER_STATS_CATEGORY);
    // A category name that isn't known falls to userStats, so that list ends up with two items;
    // leaving the argument out, as the first call does, means appStats.
    calls->addStatsEvent("attempts", Value::object(), "anything else");
    calls->sendStatsEvents();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, "https://stats.test/stats");
    EXPECT_EQ(posts[0].form.keys(), std::vector<std::string>{"data"});
    Value cats = statsOf(posts[0]);
    ASSERT_EQ(cats.length(), 2u);
    EXPECT_EQ(cats.get(size_t(0)).get("items").length(), 1u);
    EXPECT_EQ(cats.get(size_t(0)).get("items").get(size_t(0)).get("type").toString(), "helper_pre");
    EXPECT_EQ(cats.get(size_t(1)).get("items").length(), 2u);
    EXPECT_EQ(cats.get(size_t(1)).get("items").get(size_t(1)).get("type").toString(), "attempts");
}

TEST_F(CallsMapTest, StatisticsStayStoredUntilThePostSucceeds)
{
    calls->addStatsEvent("stars_num", Value::object());
    calls->addStatsEvent("score", Value::object());
    calls->sendStatsEvents();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(storedItems(), 2u) << "still stored while the post is under way";

    // Sent again while under way: nothing twice.
    calls->sendStatsEvents();
    // Both items belong to the unanswered post, so the second send finds nothing to post.
    EXPECT_EQ(posts.size(), 1u);

    posts[0].fail();
    EXPECT_EQ(storedItems(), 2u);
    // Failure releases the items from their post without removing them, which makes them eligible
    // for the next send.
    EXPECT_EQ(calls->statsInFlight(), 0u);

    // The app stops; the next run sends the same items.
    restart();
    EXPECT_EQ(storedItems(), 2u);
    calls->addStatsEvent("bubble_delta", Value::object());
    calls->sendStatsEvents();
    ASSERT_EQ(posts.size(), 1u);
    // Two items read back after the restart plus the one just added make three.
    EXPECT_EQ(statsOf(posts[0]).get(size_t(0)).get("items").length(), 3u);

    // An item added while the post is under way is kept after it succeeds, and goes next time.
    calls->addStatsEvent("rating", Value::object());
    posts[0].ok("ok");
    EXPECT_EQ(storedItems(), 1u);
    EXPECT_EQ(storedStats().get(size_t(0)).get("items").get(size_t(0)).get("type").toString(), "rating");
    calls->sendStatsEvents();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(statsOf(posts[1]).get(size_t(0)).get("items").length(), 1u);
    posts[1].ok("ok");
    // Once the last item is confirmed the stored value becomes null, not a list of empty
    // categories.
    EXPECT_TRUE(storedStats().isNull());

    restart();
    EXPECT_EQ(storedItems(), 0u) << "the confirmed removal reached the file";
}

TEST_F(CallsMapTest, EmptyBufferWritesStorageAndPostsNothing)
{
    // The file is removed first so that its existence afterwards proves the send wrote it.
    std::filesystem::remove(storage->file());
    calls->sendStatsEvents();
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(std::filesystem::exists(storage->file()));
}

TEST_F(CallsMapTest, StatisticsAreDroppedWhileOffOrWithoutEndpoint)
{
    // Items are refused when they are added, not merely held back at the send, so nothing is left
    // to go out later. The endpoint is then restored so that the second half depends on sendStats
    // alone.
    calls->STATS_ENDPOINT.reset();
    calls->addStatsEvent("attempts", Value::object());
    calls->sendStatsEvents();
    EXPECT_EQ(storedItems(), 0u);
    calls->STATS_ENDPOINT = "https://stats.test/stats";
    settings.sendStats = false;
    calls->addStatsEvent("attempts", Value::object());
    calls->sendStatsEvents();
    EXPECT_EQ(storedItems(), 0u);
    EXPECT_TRUE(posts.empty());
}

TEST_F(CallsMapTest, BufferOfTheWrongShapeIsReplacedNotCrashedOn)
{
    // A string stands where the list of categories belongs. Sending tolerates it, and the next
    // added item starts a proper list.
    account().set("stats", Value("garbage"));
    calls->sendStatsEvents();
    EXPECT_TRUE(posts.empty());
    calls->addStatsEvent("attempts", Value::object());
    EXPECT_EQ(storedItems(), 1u);
}

TEST_F(CallsMapTest, GivenListIsPostedAsItIs)
{
    calls->addStatsEvent("attempts", Value::object());
    Value list = platform::parseJson(R"([{"category":"appStats","items":[{"type":"x","data":{}}]},{"category":"userStats","items":[]}])");
    calls->sendStatsEvents(list);
    ASSERT_EQ(posts.size(), 1u);
    // The list goes out unchanged: its item doesn't gain the gameId, uid or other members that
    // addStatsEvent adds.
    EXPECT_EQ(statsOf(posts[0]), list);
    EXPECT_EQ(storedItems(), 1u) << "the buffer is left alone";
}

TEST_F(CallsMapTest, LevelStartAndEndSendsOverlapWithoutLosingOrRepeatingItems)
{
    // Level 7 with one booster taken in, won with 2 stars while the start's post is still under way.
    Value pre = Value::object();
    pre.set("level_id", 7);
    pre.set("helper_id", "detonator");
    calls->addStatsEvent("helper_pre", pre);
    calls->addStatsEvent("attempts", Value::object());
    // This post claims the first two items. The send further down therefore carries just the three
    // added since, although all five are stored.
    calls->sendStatsEvents();
    calls->isBuyer = true;
    Value stars = Value::object();
    stars.set("stars_ach", CallsMap::starsAchieved(2));
    calls->addStatsEvent("stars_num", stars);
    calls->addStatsEvent("score", Value::object());
    Value bubbles = Value::object();
    bubbles.set("is_buyer", calls->isBuyer);
    calls->addStatsEvent("bubble_delta", bubbles);
    calls->sendStatsEvents();
    ASSERT_EQ(posts.size(), 2u);

    // Lists the item types of a post's first category, in the order they were added.
    auto types = [](const Post& p) {
        std::vector<std::string> out;
        Value items = statsOf(p).get(size_t(0)).get("items");
        for (size_t i = 0; i < items.length(); ++i)
            out.push_back(items.get(i).get("type").toString());
        return out;
    };
    EXPECT_EQ(types(posts[0]), (std::vector<std::string>{"helper_pre", "attempts"}));
    EXPECT_EQ(types(posts[1]), (std::vector<std::string>{"stars_num", "score", "bubble_delta"}));
    Value end = statsOf(posts[1]).get(size_t(0)).get("items");
    EXPECT_EQ(end.get(size_t(0)).get("data").get("stars_ach").toString(), "two_stars");
    EXPECT_EQ(end.get(size_t(2)).get("data").get("is_buyer"), Value(true));

    // The later post is answered first; the earlier one fails and its items go with the next send.
    posts[1].ok("ok");
    // Five stored less three confirmed leaves two. The confirmed ones are the newest, so removal
    // has to go by which items were posted, not by dropping that many from the front.
    EXPECT_EQ(storedItems(), 2u);
    posts[0].fail();
    calls->sendStatsEvents();
    ASSERT_EQ(posts.size(), 3u);
    // The failed items go out again in their original order, without the three already confirmed.
    EXPECT_EQ(types(posts[2]), (std::vector<std::string>{"helper_pre", "attempts"}));
    posts[2].ok("ok");
    EXPECT_EQ(storedItems(), 0u);
}

// An endpoint that keeps failing must not grow the stored record without bound.
TEST_F(CallsMapTest, TheStatisticsBufferKeepsTheNewestItemsUpToItsCap)
{
    maxStatsItems = 3;
    make();
    // With a cap of 3, adding levels 1 to 5 pushes out 1 and 2, so index 0 holds level 3 and index
    // 2 holds level 5.
    for (int i = 1; i <= 5; ++i) {
        Value data = Value::object();
        data.set("level_id", i);
        calls->addStatsEvent("attempts", data);
    }
    // This item goes to the other list, so it neither pushes out a level nor is refused because
    // the first list is full.
    calls->addStatsEvent("log_online_users", Value::object(), CallsMap::USER_STATS_CATEGORY);
    Value items = storedStats().get(size_t(0)).get("items");
    ASSERT_EQ(items.length(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(items.get(i).get("data").get("level_id"), Value(static_cast<int>(i) + 3));
    // The other category keeps its own count.
    EXPECT_EQ(storedStats().get(size_t(1)).get("items").length(), 1u);
    // What is kept still goes out and leaves the buffer once posted.
    calls->sendStatsEvents();
    ASSERT_EQ(posts.size(), 1u);
    // An empty reply body still counts as success.
    posts[0].ok("");
    EXPECT_EQ(storedStats().get(size_t(0)).get("items").length(), 0u);
}
