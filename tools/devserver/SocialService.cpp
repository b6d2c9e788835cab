/*
 * Answers the social side from a generated network instead of stored friendships: a
 * FakeSocialNetwork is built from the current settings when needed, and the database adds only
 * what players have done since, namely their progress and their deleted requests. /admin/social
 * changes the settings under mutex_, which network() and forcedMergeStatus() also take, so a
 * request never reads a half-changed setting.
 */
#include "devserver/SocialService.h"

#include "devserver/Amounts.h"
#include "devserver/Gateway.h"

#include <httplib.h>

#include <algorithm>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <set>

namespace devserver {

using nlohmann::json;

namespace {

std::string param(const httplib::Request& req, const char* name)
{
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// The PNG writer may deliver its output in several pieces, so each piece is appended to the string
// passed as context.
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

SocialService::SocialService(Database& db, platform::FakeSocialConfig config, std::function<std::string()> base)
    : db_(db), base_(std::move(base)), config_(config)
{
}

platform::FakeSocialNetwork SocialService::network()
{
    // The network is built while the lock is held. std::mutex is not recursive, so code that
    // already holds mutex_ must not call this, nor profileOf or the other methods that come
    // through here.
    std::lock_guard<std::mutex> lock(mutex_);
    return platform::FakeSocialNetwork(config_);
}

int SocialService::forcedMergeStatus()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return mergeStatus_;
}

// Social ids are long numbers; a guest's id is the server's own and has no friends.
bool SocialService::isSocialId(const std::string& id)
{
    // "1234567890" passes; "123456789" is too short and "12345678a0" has a letter.
    return id.size() >= 10 && id.find_first_not_of("0123456789") == std::string::npos;
}

json SocialService::profileOf(const std::string& id)
{
    // This becomes a JSON null, which is why callers test is_object() before merging the profile
    // in.
    if (!isSocialId(id))
        return nullptr;
    const platform::FakeFriend me = platform::FakeSocialNetwork::person(id, network().config().seed);
    return {{"username", me.firstName + " " + me.lastName}, {"photoPath", pictureUrl(id)}};
}

json SocialService::newState(const std::string& id)
{
    json state = Gateway::defaultState(id);
    // update replaces just the name and picture keys and leaves the other defaults as they are.
    if (const json profile = profileOf(id); profile.is_object())
        state["userData"].update(profile);
    return state;
}

void SocialService::merge(json& account, const json& guest, const std::string& id, int bonus)
{
    // An account without "userData" counts as having no progress. It takes over the guest's whole
    // state, or a fresh one when the guest has none either.
    if (!account.contains("userData")) {
        account = guest.contains("userData") ? guest : newState(id);
        // The copied state still carries the guest's id, so it is rewritten to the account's.
        account["userData"]["userId"] = id;
        // The guest's own bookkeeping stays the guest's.
        account.erase("mergeBonus");
    }
    if (const json profile = profileOf(id); profile.is_object())
        account["userData"].update(profile);
    // The flag lives in the account's state, so the bonus is paid once only if the caller saves
    // the account after merging. A negative bonus is clamped to 0 and still sets the flag.
    if (!account.value("mergeBonus", false)) {
        json& user = account["userData"];
        user["coins"] = Amounts::add(Amounts::stored(user, "coins"), std::clamp(bonus, 0, 1000000));
        account["mergeBonus"] = true;
    }
}

std::string SocialService::pictureUrl(const std::string& id) const
{
    // The base address is asked for on each call, so it may become known after this object is
    // constructed.
    return base_() + "/social/picture/" + id + ".png";
}

json SocialService::gameFriends(const std::string& playerId)
{
    json out = json::array();
    if (!isSocialId(playerId))
        return out;
    for (const auto& f : network().friendsOf(playerId)) {
        if (!f.plays)
            continue;
        // What the friend has played since is in their own record when they have one.
        json scores = f.highScores, stars = f.levelStars;
        // Scores and stars fall back separately: a record that has only one of them keeps the
        // generated value for the other.
        if (auto own = db_.user(f.id); own && own->state.contains("userData")) {
            scores = own->state["userData"].value("highScores", scores);
            stars = own->state["userData"].value("levelStars", stars);
        }
        // The cooldown starts at 0; SentLives::applyCooldowns fills in the seconds left by looking
        // up "userId".
        out.push_back({{"userId", f.id},
                       {"username", f.firstName + " " + f.lastName},
                       {"photoPath", pictureUrl(f.id)},
                       {"xpLevel", 1},
                       {"highScores", scores},
                       {"levelStars", stars},
                       {"sendLifeCooldown", 0},
                       {"lifeSent", false}});
    }
    return out;
}

json SocialService::socialData(const std::string& playerId)
{
    json invite = json::array(), requests = json::array();
    if (isSocialId(playerId)) {
        // One network serves both lists, so invitations and requests agree even if /admin/social
        // changes the settings in between.
        const auto net = network();
        for (const auto& f : net.friendsOf(playerId))
            if (!f.plays)
                invite.push_back({{"uid", f.id}, {"first_name", f.firstName}, {"pic_square", pictureUrl(f.id)}});
        // A request the game has deleted (an accepted gift) never comes again.
        std::set<std::string> deleted;
        // The ids arrive as JSON text inside the post. A post without them counts as an empty
        // list, and text that does not parse is passed over.
        for (const auto& post : db_.posts("/deleteApprequests")) {
            auto ids = json::parse(post.value("requestIdsJSON", std::string("[]")), nullptr, false);
            if (ids.is_array())
                for (const auto& id : ids)
                    deleted.insert(id.is_string() ? id.get<std::string>() : id.dump());
        }
        for (const auto& r : net.requestsTo(playerId)) {
            if (deleted.count(r.requestId))
                continue;
            // The player's profile cannot be null here, because isSocialId was checked above.
            requests.push_back({{"id", r.requestId},
                                {"to", {{"id", playerId}, {"name", profileOf(playerId)["username"]}}},
                                {"from", {{"id", r.senderId}, {"name", r.senderName}}},
                                {"data", {{"gift", r.gift}, {"qty", 1}}}});
        }
    }
    // A guest gets the same structure with both lists empty.
    return {{"userQuery", {{"inviteFriends", invite}}}, {"appQuery", {{"appRequests", requests}}}};
}

std::string SocialService::picturePng(const std::string& id)
{
    constexpr int size = 64;
    const auto rgba = platform::FakeSocialNetwork::pictureRgba(id, size);
    std::string png;
    // Each pixel has four bytes, so a row of 64 pixels is 256 bytes long.
    stbi_write_png_to_func(appendBytes, &png, size, size, 4, rgba.data(), size * 4);
    return png;
}

void SocialService::routes(httplib::Server& s)
{
    s.Get(R"(/social/picture/([0-9]{1,20})\.png)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(picturePng(req.matches[1]), "image/png");
    });
    // friends=playing,invitable,gifts[,seed]; mergeStatus=N forces the merges' answer (0: normal).
    s.Post("/admin/social", [this](const httplib::Request& req, httplib::Response& res) {
        // The lock covers the reply too, so it reports the settings as this request left them.
        // Leaving out both parameters just reads them.
        std::lock_guard<std::mutex> lock(mutex_);
        if (req.has_param("friends"))
            config_ = platform::FakeSocialConfig::parse(param(req, "friends"), config_);
        if (req.has_param("mergeStatus"))
            mergeStatus_ = std::atoi(param(req, "mergeStatus").c_str());
        json out = {{"playing", config_.playing}, {"invitable", config_.invitable}, {"gifts", config_.gifts},
                    {"mergeStatus", mergeStatus_}};
        res.set_content(out.dump(), "application/json");
    });
}

} // namespace devserver
