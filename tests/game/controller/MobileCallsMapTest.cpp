/*
 * Checks what the calls map sends out: login, merge and story posts, social dialogs, store pages
 * and feedback mail. The fixture collects posts in one list and records dialogs, pages, ratings
 * and opened links, so each test sets up state, calls a method of calls and reads the records.
 * Identity, token, connection and settings may change between calls and take effect on the next
 * one, while leaving out a service such as social or rating takes a new make(). Posts pile up in
 * call order, so tests either index them by position or clear the list first.
 */
#include "game/CallsFixture.h"

using platform::Value;

using MobileCallsMapTest = CallsFixture;

TEST_F(MobileCallsMapTest, UserLoginCarriesDeviceDetailsAndSignsIdTokenKey)
{
    settings.platform = "iOS";
    calls->initMobi({}, {});
    ASSERT_EQ(posts.size(), 1u);
    const auto& p = posts[0];
    EXPECT_EQ(p.url, "https://api.test/initMobi");
    // The signature is md5 over user id, token and secret key joined without separators, here
    // "1234", then "tok567", then the key. A change in that order gives another hash.
    std::pair<const char*, std::string> fields[] = {
        {"userId", "1234"},       {"token", "tok567"}, {"platform", "iOS"},         {"ver", "v1.2.4"},
        {"hash", md5("1234tok567" + settings.secretKey)}, {"os", "iOS 7.0.4"}, {"manufacturer", "Apple"},
        {"model", "iPhone5,2"},
    };
    for (auto& [name, value] : fields)
        EXPECT_EQ(p.field(name), value) << name;
    // The loop above looks only at the names it expects, so the key count is what catches an extra
    // field in the form.
    EXPECT_EQ(p.form.keys().size(), std::size(fields));
}

TEST_F(MobileCallsMapTest, LoginSignaturesTable)
{
    // An absent id or token takes part in the signature as the text "null", so with both missing
    // the signed text is "nullnull" followed by the key. The form's token field carries the same
    // "null".
    struct Case {
        core::OptString id, token;
        const char* formToken;
        std::string signedText;
    } cases[] = {
        {std::string("77"), std::nullopt, "null", "77null"},
        {std::string("77"), std::string("abc"), "abc", "77abc"},
        {std::nullopt, std::nullopt, "null", "nullnull"},
    };
    for (auto& c : cases) {
        // Identity and token change here without a new make(), so the calls map has to read them
        // at the time of each call and not keep copies.
        userId = c.id;
        token = c.token;
        posts.clear();
        calls->initMobi({}, {});
        calls->mergeGuestToFB("g5", {}, {});
        ASSERT_EQ(posts.size(), 2u);
        // Both posts must carry the same signature: the guest id "g5" given to the merge is not
        // part of the signed text.
        for (auto& p : posts) {
            EXPECT_EQ(p.field("token"), c.formToken) << p.url;
            EXPECT_EQ(p.field("hash"), md5(c.signedText + settings.secretKey)) << p.url;
        }
    }
}

TEST_F(MobileCallsMapTest, GuestLoginOfAnUnidentifiedDeviceSendsEmptyIdAndKeyOnlySignature)
{
    unidentified = true;
    userId = "unidentified";
    settings.platform = "Android";
    calls->initMobiGuest({}, {});
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, "https://api.test/initMobiGuest");
    // The local id is "unidentified", but that word must not reach the server as if it were an
    // account id, so the field goes out empty.
    EXPECT_EQ(posts[0].field("userId"), "");
    EXPECT_EQ(posts[0].field("hash"), md5(settings.secretKey));
    EXPECT_EQ(posts[0].field("mac"), mac);
    EXPECT_EQ(posts[0].field("ver"), "v1.2.4");
    // Some of these fields are empty in this case, so has() is used to show that they are still
    // present in the form and not dropped.
    for (const char* name : {"userId", "password", "platform", "mac", "ver", "hash", "os", "manufacturer", "model"})
        EXPECT_TRUE(posts[0].form.has(name)) << name;
    EXPECT_EQ(posts[0].field("password"), "");

    // A registered guest sends its id and, as its proof, the services password of its account
    // record (kept in the protected store); the signature stays the key's alone.
    unidentified = false;
    userId = "g77";
    // The password is written to whichever record is active, so the user has to be made active
    // before getUserData() is called.
    storage->setActiveUser("g77");
    storage->getUserData().set("password", "pw-of-g77");
    calls->initMobiGuest({}, {});
    // The list was not cleared, so the second guest login is at index 1.
    EXPECT_EQ(posts[1].field("userId"), "g77");
    EXPECT_EQ(posts[1].field("password"), "pw-of-g77");
    EXPECT_EQ(posts[1].field("hash"), md5(settings.secretKey));
}

TEST_F(MobileCallsMapTest, HardwareAddressIsLeftOutOnIosAndWhenThereIsNone)
{
    settings.skipMacSending = true;
    calls->initMobiGuest({}, {});
    EXPECT_EQ(posts.back().field("mac"), "");
    // The flag is turned off again so that the second half depends on the missing address alone;
    // left on, it would give an empty field whatever the address was.
    settings.skipMacSending = false;
    mac.clear();
    calls->initMobiGuest({}, {});
    EXPECT_EQ(posts.back().field("mac"), "");
}

TEST_F(MobileCallsMapTest, AmazonIsSentAsAws)
{
    // The rename applies to the user login, the guest login and the merge alike. Other platform
    // names are not touched by it: "iOS" goes out as it is in the first test.
    settings.platform = "Amazon";
    calls->initMobi({}, {});
    calls->initMobiGuest({}, {});
    calls->mergeGuestToFB("g1", {}, {});
    for (auto& p : posts)
        EXPECT_EQ(p.field("platform"), "aws") << p.url;
}

TEST_F(MobileCallsMapTest, MergeFormNamesBothAccounts)
{
    // By the merge the social account is the active one; the guest's proof is its own record's
    // password, never the active account's.
    storage->setActiveUser("g42");
    // This password belongs to g42's record. Making another user active below must leave it there,
    // as the merge looks it up by the guest id it is given.
    storage->getUserData().set("password", "pw-of-g42");
    userId = "100000000000001";
    storage->setActiveUser("100000000000001");
    storage->getUserData().set("password", "pw-of-the-social-account");
    calls->mergeGuestToFB("g42", {}, {});
    calls->mergeGuestToFB("g43", {}, {});
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].url, "https://api.test/mergeGuestToFb");
    EXPECT_EQ(posts[0].field("userId"), "100000000000001");
    EXPECT_EQ(posts[0].field("guestId"), "g42");
    EXPECT_EQ(posts[0].field("password"), "pw-of-g42");
    // The six are userId, guestId, password, token, hash and platform. Unlike the logins, the
    // merge sends no device details.
    EXPECT_EQ(posts[0].form.keys().size(), 6u);
    EXPECT_EQ(posts[1].field("password"), "") << "a guest of no stored record has nothing to prove";
}

TEST_F(MobileCallsMapTest, LoginWithoutAnEndpointBaseFailsAtOnce)
{
    // With no base address there is no URL to post to. The failure callbacks run before each call
    // returns, so the count can be checked without waiting for anything.
    settings.apiPath.reset();
    int failures = 0;
    calls->initMobi({}, [&] { ++failures; });
    calls->initMobiGuest({}, [&] { ++failures; });
    calls->mergeGuestToFB("g", {}, [&] { ++failures; });
    EXPECT_EQ(failures, 3);
    EXPECT_TRUE(posts.empty());
}

TEST_F(MobileCallsMapTest, StoryPostsCarryTheirFormsAndTheTokenOfTheMoment)
{
    connected = true;
    calls->hasPublishPermissions = true;
    calls->shareLevelComplete(7, 5400, 2);
    calls->shareHighscore("1234", 9000);
    calls->shareUnlockZone(3);
    calls->shareUnlockBooster("switch");
    calls->shareBeatABoss(20);
    calls->sharePassFriend("555", 12);
    // The token changes between the sixth and the seventh post, so only win_bonus may carry
    // "newer". A token read once and kept would fail that row.
    token = "newer";
    calls->shareWinBonus(250);
    struct Case {
        const char* action;
        std::vector<std::pair<const char*, const char*>> fields;
    } cases[] = {
        {"complete_level", {{"level_id", "7"}, {"score", "5400"}, {"stars", "2"}, {"token", "tok567"}}},
        {"post_highscore", {{"user_id", "1234"}, {"score", "9000"}, {"token", "tok567"}}},
        {"unlock_zone", {{"zone_id", "3"}, {"token", "tok567"}}},
        {"unlock_booster", {{"booster_id", "switch"}, {"token", "tok567"}}},
        {"defeat_boss", {{"level_id", "20"}, {"token", "tok567"}}},
        {"surpass_profile", {{"user_id", "555"}, {"level_id", "12"}, {"token", "tok567"}}},
        {"win_bonus", {{"bonus_amt", "250"}, {"token", "newer"}}},
    };
    ASSERT_EQ(posts.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(posts[i].url, std::string("https://api.test/service_og_post.php/") + cases[i].action);
        // The count includes the token, so complete_level has four fields and unlock_zone two.
        EXPECT_EQ(posts[i].form.keys().size(), cases[i].fields.size()) << cases[i].action;
        for (auto& [name, value] : cases[i].fields)
            EXPECT_EQ(posts[i].field(name), value) << cases[i].action << " " << name;
    }
    // The list exists once a story has been posted, even if permission was already there, and it
    // is empty because each entry was sent at once.
    ASSERT_TRUE(calls->pendingOGCalls());
    EXPECT_TRUE(calls->pendingOGCalls()->empty());
    EXPECT_EQ(permissionRequests, 0);
}

TEST_F(MobileCallsMapTest, StoryPostsWaitForThePublishPermission)
{
    connected = true;
    // A grant before any post sends nothing and makes no list.
    calls->hasPublishPermissions = true;
    calls->executePendingOGCalls();
    EXPECT_FALSE(calls->pendingOGCalls());
    calls->hasPublishPermissions = false;

    calls->shareLevelComplete(1, 100, 1);
    calls->shareUnlockZone(2);
    EXPECT_TRUE(posts.empty());
    // Each post that has to wait asks for the permission itself, so two posts give two requests.
    EXPECT_EQ(permissionRequests, 2);
    // A refusal keeps them waiting.
    calls->hasPublishPermissions = false;
    // Running the list without the permission must neither send nor drop entries; both are still
    // there for a later grant.
    calls->executePendingOGCalls();
    EXPECT_TRUE(posts.empty());
    ASSERT_EQ(calls->pendingOGCalls()->size(), 2u);

    calls->hasPublishPermissions = true;
    calls->executePendingOGCalls();
    ASSERT_EQ(posts.size(), 2u);
    // Waiting posts go out in the order they were made.
    EXPECT_EQ(posts[0].url, "https://api.test/service_og_post.php/complete_level");
    EXPECT_EQ(posts[1].url, "https://api.test/service_og_post.php/unlock_zone");
    EXPECT_TRUE(calls->pendingOGCalls()->empty());
    // Sent once: a failure is not repeated.
    posts[0].fail();
    // The list was emptied when its posts were sent, so a second run finds nothing even though the
    // first post failed.
    calls->executePendingOGCalls();
    EXPECT_EQ(posts.size(), 2u);
}

TEST_F(MobileCallsMapTest, StoryPostsNeedTheSocialConnection)
{
    connected = false;
    calls->hasPublishPermissions = true;
    calls->shareBeatABoss(5);
    EXPECT_TRUE(posts.empty());
    // Without a connection the post is dropped, not queued: no list is made, so a later grant has
    // nothing to send.
    EXPECT_FALSE(calls->pendingOGCalls());
}

TEST_F(MobileCallsMapTest, InvitationOpensOneDialogForTheFirstFifty)
{
    std::vector<std::string> ids;
    // Sixty ids, 1000 to 1059, go in; the dialog may name 1000 to 1049 only, and no second dialog
    // opens for the other ten.
    for (int i = 0; i < 60; ++i)
        ids.push_back(std::to_string(1000 + i));
    calls->inviteFriends(ids);
    EXPECT_TRUE(social.dialogs().empty()) << "not authenticated";
    socialLogin();
    calls->inviteFriends(ids);
    ASSERT_EQ(social.dialogs().size(), 1u);
    const auto& d = social.dialogs()[0];
    EXPECT_EQ(d.message, "text:fbDialog_invite_message");
    EXPECT_EQ(d.title, "text:fbDialog_invite_title");
    // An invitation leaves these three unset, in contrast to a gift, which fills all of them.
    EXPECT_FALSE(d.data);
    EXPECT_FALSE(d.actionType);
    EXPECT_FALSE(d.objectId);
    EXPECT_TRUE(d.option);
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += (i ? "," : "") + std::to_string(1000 + i);
    EXPECT_EQ(d.to, expected);
}

TEST_F(MobileCallsMapTest, GiftDialogNamesTheGiftAndItsObject)
{
    socialLogin();
    // "hammer" has no object id. The dialog still opens, with an objectId that is present but
    // empty, which is not the same as an unset one.
    std::pair<const char*, const char*> cases[] = {{"life", "901"}, {"detonator", "902"}, {"switch", "903"}, {"hammer", ""}};
    for (auto& [gift, object] : cases) {
        calls->sendGifts(gift, {"1", "2"});
        const auto& d = social.dialogs().back();
        EXPECT_EQ(d.message, "text:fbDialog_sendGift_message");
        EXPECT_EQ(d.title, "text:fbDialog_sendGift_title");
        EXPECT_EQ(d.to, "1,2");
        EXPECT_EQ(d.actionType, std::optional<std::string>("send"));
        EXPECT_EQ(d.objectId, std::optional<std::string>(object));
        // The data is JSON text with the gift name put in, for "life": {"data": {"gift": "life",
        // "qty": 1}}.
        EXPECT_EQ(d.data, std::optional<std::string>(std::string("{\"data\": {\"gift\": \"") + gift + "\", \"qty\": 1}}"));
    }
}

TEST_F(MobileCallsMapTest, DialogsAndPageDoNothingWithoutTheBridge)
{
    withSocial = false;
    // The calls map has to be built again, since withSocial decides what make() gives it.
    make();
    calls->inviteFriends({"1"});
    calls->sendGifts("life", {"1"});
    calls->likeMe();
    EXPECT_TRUE(social.dialogs().empty());
    EXPECT_TRUE(social.log().empty());
}

TEST_F(MobileCallsMapTest, LikePresentsTheProductPageWhenAuthenticated)
{
    calls->likeMe();
    socialLogin();
    calls->likeMe();
    EXPECT_EQ(social.log().back(), "page 1600000000000000");
    // The call made before the login must leave no trace. Checking the last entry alone would not
    // show that, hence the count of one.
    EXPECT_EQ(std::count(social.log().begin(), social.log().end(), "page 1600000000000000"), 1);
}

TEST_F(MobileCallsMapTest, RatingOpensTheStorePageAndSendsTheStatistic)
{
    calls->rateGame();
    EXPECT_EQ(rating.log(), std::vector<std::string>{"rate 123456789"});
    ASSERT_EQ(posts.size(), 1u);
    // A statistics post holds a list of categories, each with its own list of items; the rating is
    // the first item of the first category.
    Value item = statsOf(posts[0]).get(size_t(0)).get("items").get(size_t(0));
    EXPECT_EQ(item.get("type").toString(), "rating");
    EXPECT_EQ(item.get("data").get("rated"), Value(1));

    withRating = false;
    make();
    posts.clear();
    calls->rateGame();
    // With no rating service the statistic is left out too, so a rating that could not be offered
    // is not counted.
    EXPECT_TRUE(posts.empty());
}

TEST_F(MobileCallsMapTest, FeedbackMailSubjectIsPercentEncoded)
{
    calls->contactUs("Ann", "12");
    ASSERT_EQ(links.opened.size(), 1u);
    // Decoded, the subject reads "Mobile App feedback from Ann (12) [iOS 7.0.4, Apple iPhone5,2]".
    // Spaces, commas and brackets are all encoded, the comma inside the model name included.
    EXPECT_EQ(links.opened[0],
              "mailto:help@example.com?subject=Mobile%20App%20feedback%20from%20Ann%20%2812%29%20%5BiOS%207.0.4%2C%20Apple%20iPhone5%2C2%5D");
    // A name that would start a second header or a second recipient stays inside the subject.
    calls->contactUs("Eve&cc=x@y.z?body=hi\r\nBcc: z", "1");
    const std::string& url = links.opened.back();
    EXPECT_EQ(url.find('&'), std::string::npos);
    EXPECT_EQ(url.find('\n'), std::string::npos);
    // The first and the last question mark are the same one, so the only one left is the one that
    // starts the query part.
    EXPECT_EQ(url.find('?'), url.rfind('?'));
    EXPECT_NE(url.find("Eve%26cc%3Dx%40y.z%3Fbody%3Dhi%0D%0ABcc%3A%20z"), std::string::npos);
}

TEST_F(MobileCallsMapTest, FeedbackMailNeedsAnAddress)
{
    settings.contactUsMail.reset();
    calls->contactUs("Ann", "12");
    // Without an address no link is opened at all, not even a mailto with an empty recipient.
    EXPECT_TRUE(links.opened.empty());
}
