/*
 * Turns the device's logins, story posts, social dialogs, rating and feedback into form posts or
 * bridge calls. Login forms are signed and posted through the base class. Stories first gather in
 * pendingOGCalls_ and leave it once hasPublishPermissions is true. Setting that flag sends nothing
 * by itself: executePendingOGCalls must be called afterwards, or the held stories wait for the
 * next one to be queued.
 */
#include "game/controller/MobileCallsMap.h"

#include "core/managers/StorageManager.h"
#include "core/service/LogUtil.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/RatingPrompt.h"
#include "platform/device/SocialBridge.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace game {

using platform::Value;

MobileCallsMap::MobileCallsMap(CallsMapServices services, MobileCallsServices mobile)
    : CallsMap(std::move(services)), mobile_(std::move(mobile))
{
}

// The match is exact and case-sensitive: "Amazon" gives "aws", while "amazon" passes through
// unchanged.
std::string MobileCallsMap::platformName() const
{
    std::string name = settings().platform;
    return name == "Amazon" ? "aws" : name;
}

// Without the hook the three texts are empty, so the login forms still carry their os,
// manufacturer and model fields.
MobileCallsServices::Device MobileCallsMap::device() const
{
    return mobile_.deviceInfo ? mobile_.deviceInfo() : MobileCallsServices::Device{};
}

// A guest proves an id is its own with the services password kept in the protected store since
// its first login: the server answers a known guest's login or merge only to that.
std::string MobileCallsMap::passwordOf(const std::string& id) const
{
    if (id.empty() || !services_.storage)
        return {};
    // Anything but a string counts as no password: a stored number 123 gives an empty text, not
    // "123".
    const Value password = services_.storage->data().get("users").get(id).get("password");
    return password.isString() ? password.toString() : std::string();
}

// The id and token are read once and used for both the form and the hash, so the signed values are
// the ones sent. The order id, token, secret key is part of the signature and must not change on
// this side alone.
void MobileCallsMap::initMobi(core::ScriptCaller::Completion onReply, core::ScriptCaller::Failure onFail)
{
    auto url = apiAddress("/initMobi");
    if (!url) {
        // With no address the failure is reported at once, so onFail can run before this method
        // has returned.
        if (onFail)
            onFail();
        return;
    }
    auto s = settings();
    auto id = userId();
    auto tok = token();
    auto d = device();
    Value form = Value::object();
    form.set("userId", textOrNull(id));
    form.set("token", textOrNull(tok));
    form.set("platform", platformName());
    form.set("ver", s.version);
    form.set("hash", sign({id, tok, s.secretKey}));
    form.set("os", d.os);
    form.set("manufacturer", d.manufacturer);
    form.set("model", d.model);
    post(*url, std::move(onReply), std::move(onFail), form);
}

void MobileCallsMap::initMobiGuest(core::ScriptCaller::Completion onReply, core::ScriptCaller::Failure onFail)
{
    auto url = apiAddress("/initMobiGuest");
    if (!url) {
        if (onFail)
            onFail();
        return;
    }
    auto s = settings();
    bool unidentified = services_.isUnidentified && services_.isUnidentified();
    // An unidentified player sends an empty id, and passwordOf then returns an empty password
    // without looking in the storage. An identified one sends its id with the password stored
    // under that id.
    std::string id = unidentified ? std::string() : userId().value_or("");
    // The hardware address is read only when the settings allow it and the device has the hook;
    // otherwise the field is sent empty.
    std::string mac = s.skipMacSending || !mobile_.macAddress ? std::string() : mobile_.macAddress();
    auto d = device();
    Value form = Value::object();
    form.set("userId", id);
    form.set("password", passwordOf(id));
    form.set("platform", platformName());
    form.set("mac", mac);
    form.set("ver", s.version);
    form.set("hash", sign({s.secretKey}));
    form.set("os", d.os);
    form.set("manufacturer", d.manufacturer);
    form.set("model", d.model);
    post(*url, std::move(onReply), std::move(onFail), form);
}

// Two accounts meet here: userId() is the current one, which signs the request with its token, and
// guestId is the one to be merged. The password is looked up under guestId, since it has to prove
// that account and not the current one.
void MobileCallsMap::mergeGuestToFB(const std::string& guestId, core::ScriptCaller::Completion onReply,
                                    core::ScriptCaller::Failure onFail)
{
    auto url = apiAddress("/mergeGuestToFb");
    if (!url) {
        if (onFail)
            onFail();
        return;
    }
    auto id = userId();
    auto tok = token();
    Value form = Value::object();
    form.set("userId", textOrNull(id));
    form.set("guestId", guestId);
    form.set("password", passwordOf(guestId));
    form.set("token", textOrNull(tok));
    form.set("hash", sign({id, tok, settings().secretKey}));
    form.set("platform", platformName());
    post(*url, std::move(onReply), std::move(onFail), form);
}

// A story is dropped, not held, when there is no social connection or no address. Otherwise it
// joins the list first and the permission is looked at after, so a story queued without it is
// kept. Two stories queued without the permission make two requests for it; if a third comes once
// the flag is set, all three are posted in the order they were queued.
void MobileCallsMap::queueStory(const std::string& action, Value form)
{
    if (!isFBConnected())
        return;
    auto url = apiAddress("/service_og_post.php/" + action);
    if (!url)
        return;
    form.set("token", textOrNull(token()));
    // Created with the first story and never reset, so "none" means that no story has been queued
    // yet, and an empty list that none is waiting.
    if (!pendingOGCalls_)
        pendingOGCalls_.emplace();
    pendingOGCalls_->push_back({*url, form});
    if (hasPublishPermissions)
        executePendingOGCalls();
    else if (mobile_.requestPublishPermissions)
        mobile_.requestPublishPermissions();
}

// The share methods only gather their fields and name the action, which becomes the end of the
// path, here "/service_og_post.php/complete_level". queueStory adds the token, so it is not set in
// them.
void MobileCallsMap::shareLevelComplete(int level, int score, int stars)
{
    Value f = Value::object();
    f.set("level_id", level);
    f.set("score", score);
    f.set("stars", stars);
    queueStory("complete_level", f);
}

void MobileCallsMap::shareHighscore(const std::string& playerId, int score)
{
    Value f = Value::object();
    f.set("user_id", playerId);
    f.set("score", score);
    queueStory("post_highscore", f);
}

void MobileCallsMap::shareUnlockZone(int zone)
{
    Value f = Value::object();
    f.set("zone_id", zone);
    queueStory("unlock_zone", f);
}

void MobileCallsMap::shareUnlockBooster(const std::string& booster)
{
    Value f = Value::object();
    f.set("booster_id", booster);
    queueStory("unlock_booster", f);
}

void MobileCallsMap::shareBeatABoss(int level)
{
    Value f = Value::object();
    f.set("level_id", level);
    queueStory("defeat_boss", f);
}

// The "user_id" field carries the friend's id here, not the current player's.
void MobileCallsMap::sharePassFriend(const std::string& friendId, int level)
{
    Value f = Value::object();
    f.set("user_id", friendId);
    f.set("level_id", level);
    queueStory("surpass_profile", f);
}

void MobileCallsMap::shareWinBonus(int amount)
{
    Value f = Value::object();
    f.set("bonus_amt", amount);
    queueStory("win_bonus", f);
}

void MobileCallsMap::executePendingOGCalls()
{
    if (!hasPublishPermissions || !pendingOGCalls_)
        return;
    // Taken out first: a post that fails at once must not see itself still waiting.
    std::vector<PendingOGCall> calls = std::move(*pendingOGCalls_);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before any post
    // can lead back here.
    pendingOGCalls_->clear();
    for (auto& c : calls)
        post(c.endpoint, &CallsMap::onPostComplete, &CallsMap::onPostError, c.data);
}

// Asked before every dialog, as a login can end at any time; it also covers a device without the
// bridge, so callers may use mobile_.social after a true answer.
bool MobileCallsMap::socialReady() const
{
    return mobile_.social && mobile_.social->isAuthenticated();
}

std::string MobileCallsMap::text(const std::string& key) const
{
    return mobile_.getLang ? mobile_.getLang(key) : key;
}

std::vector<std::string> MobileCallsMap::firstFriends(const std::vector<std::string>& ids)
{
    // The cut is worked out before the iterators are moved: a list shorter than MAX_FRIENDS is
    // taken whole, a longer one loses its tail, and nothing past the end is read.
    size_t n = std::min(ids.size(), static_cast<size_t>(MAX_FRIENDS));
    return std::vector<std::string>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n));
}

// The comma goes before each id but the first: "7" and "9" give "7,9", and an empty list gives an
// empty text.
std::string MobileCallsMap::joined(const std::vector<std::string>& ids)
{
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i)
        out += (i ? "," : "") + ids[i];
    return out;
}

std::string MobileCallsMap::giftData(const std::string& giftType)
{
    // dump() adds the quotes and escapes the gift type, so "life" gives {"data": {"gift": "life",
    // "qty": 1}}. It throws if the text is not valid UTF-8.
    return "{\"data\": {\"gift\": " + nlohmann::json(giftType).dump() + ", \"qty\": 1}}";
}

void MobileCallsMap::inviteFriends(const std::vector<std::string>& ids)
{
    auto to = firstFriends(ids);
    if (!socialReady())
        return;
    platform::SocialRequestDialog d;
    d.message = text("fbDialog_invite_message");
    d.title = text("fbDialog_invite_title");
    d.to = joined(to);
    d.option = true;
    mobile_.social->showRequestDialog(d);
}

void MobileCallsMap::sendGifts(const std::string& giftType, const std::vector<std::string>& ids)
{
    auto to = firstFriends(ids);
    if (!socialReady())
        return;
    auto s = settings();
    platform::SocialRequestDialog d;
    d.message = text("fbDialog_sendGift_message");
    d.title = text("fbDialog_sendGift_title");
    d.data = giftData(giftType);
    d.to = joined(to);
    d.option = true;
    d.actionType = "send";
    // A gift type outside these three leaves the object id empty; the dialog is still shown, with
    // the type named in its data.
    d.objectId = giftType == "life"        ? s.lifeObjectId
               : giftType == "detonator" ? s.detonatorObjectId
               : giftType == "switch"    ? s.switchObjectId
                                         : std::string();
    mobile_.social->showRequestDialog(d);
}

void MobileCallsMap::likeMe()
{
    if (socialReady())
        mobile_.social->presentPage(settings().facebookPageId);
}

// "rated" records that the page was asked for, not that the player left a rating. The event is
// sent right away instead of waiting for a later batch.
void MobileCallsMap::rateGame()
{
    if (!mobile_.rating)
        return;
    mobile_.rating->openRatingPage();
    Value data = Value::object();
    data.set("rated", 1);
    addStatsEvent("rating", data);
    sendStatsEvents();
}

std::string MobileCallsMap::contactUsAddress(const std::string& name, const std::string& id) const
{
    auto d = device();
    std::string subject = "Mobile App feedback from " + name + " (" + id + ") [" + d.os + ", " + d.manufacturer +
                          " " + d.model + "]";
    std::string mail = settings().contactUsMail.value_or("");
    // The subject is encoded so that a space or "&" in the player's name cannot break the link or
    // start another mail field. With no address set the result begins "mailto:?subject=", which is
    // why contactUs checks the address before calling this.
    return "mailto:" + platform::LinkOpener::percentEncode(mail, "@+") +
           "?subject=" + platform::LinkOpener::percentEncode(subject);
}

// A device without a link opener ends this silently, while a missing address or a refused link
// leaves a debug line.
void MobileCallsMap::contactUs(const std::string& name, const std::string& id)
{
    if (!mobile_.links)
        return;
    auto mail = settings().contactUsMail;
    if (!mail || mail->empty()) {
        core::LogUtil::debugLine("No contact mail address");
        return;
    }
    if (!mobile_.links->open(contactUsAddress(name, id)))
        core::LogUtil::debugLine("Unable to open the mail composer");
}

} // namespace game
