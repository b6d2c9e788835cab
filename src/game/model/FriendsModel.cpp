/*
 * Keeps two friend lists sorted by name and answers the per-level questions by scanning the game
 * friends. Loading a game friend takes the same id out of the invited list, and registering
 * invitable friends skips ids already playing, so the two loads may come in either order. Records
 * are shared, so the cooldown that sendLife sets is the one tickCooldowns counts down and
 * canSendLife reads. A finished send and a cooldown running out both go out as the same event.
 */
#include "game/model/FriendsModel.h"

#include "game/events/UserEvent.h"
#include "game/model/ServerCalls.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timer.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Value;

namespace {

// Levels count from 1 and scores from index 0, so level 3 reads entry 2. A negative score counts
// as 0.
int scoreOn(const FriendVO& f, int level)
{
    if (level < 1 || !f.highScores.isArray())
        return 0;
    return std::max(0, f.highScores.get(static_cast<size_t>(level - 1)).toInt32());
}

// The number of score entries stands for the furthest level: 12 entries give level 12.
size_t furthestLevel(const FriendVO& f) { return f.highScores.isArray() ? f.highScores.length() : 0; }

// A record without a name sorts as an empty one, so it comes first.
void byName(std::vector<spFriendVO>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const spFriendVO& a, const spFriendVO& b) { return a->username.value_or("") < b->username.value_or(""); });
}

void byScore(std::vector<spFriendVO>& list, const std::function<int(const FriendVO&)>& score)
{
    std::stable_sort(list.begin(), list.end(),
                     [&](const spFriendVO& a, const spFriendVO& b) { return score(*a) > score(*b); });
}

// A record without an id matches nothing, not even an empty id.
bool hasId(const FriendVO& f, const std::string& id) { return f.userId && *f.userId == id; }

} // namespace

FriendsModel::FriendsModel(FriendsServices services) { setServices(std::move(services)); }

FriendsModel::~FriendsModel() = default;

// Replaces a running ticker too. Clearing ticked_ makes the next tick count as one second instead
// of measuring from the old clock.
void FriendsModel::setServices(FriendsServices services)
{
    s_ = std::move(services);
    ticker_.reset();
    lastTickMs_ = 0;
    ticked_ = false;
    if (!s_.juggler)
        return;
    ticker_ = std::make_unique<platform::Timer>(*s_.juggler, TICK_MS, 0, this);
    ticker_->onTimer([this] { tickCooldowns(); });
    ticker_->start();
}

void FriendsModel::loadGameFriends(const Value& list)
{
    if (!list.isArray())
        return;
    gameFriends_.clear();
    for (size_t i = 0; i < list.length(); ++i) {
        const Value row = list.get(i);
        if (!row.isObject())
            continue;
        auto f = std::make_shared<FriendVO>(row);
        // A friend who has started playing is no longer one to invite.
        if (f->userId)
            std::erase_if(invitedFriends_, [&](const spFriendVO& g) { return hasId(*g, *f->userId); });
        gameFriends_.push_back(std::move(f));
    }
    byName(gameFriends_);
}

void FriendsModel::registerFacebookFriends(const Value& list)
{
    invitedFriends_.clear();
    if (!list.isArray())
        return;
    for (size_t i = 0; i < list.length(); ++i) {
        const Value row = list.get(i);
        if (!row.isObject())
            continue;
        // Built field by field because these rows use other keys than the game's own. A numeric
        // uid becomes text so that it compares with the other ids.
        auto f = std::make_shared<FriendVO>();
        const Value uid = row.get("uid");
        if (uid.isString() || uid.isInt() || uid.isDouble())
            f->userId = uid.toString();
        if (row.get("first_name").isString())
            f->username = row.get("first_name").toString();
        if (row.get("pic_square").isString())
            f->photoPath = row.get("pic_square").toString();
        // isGameFriend also matches the player's own id, so the player is never listed as someone
        // to invite.
        if (!f->userId || f->userId->empty() || isGameFriend(*f->userId))
            continue;
        invitedFriends_.push_back(std::move(f));
    }
    byName(invitedFriends_);
    dispatch(UserEvent::FRIENDS_CHANGE);
}

void FriendsModel::clearAllFriends()
{
    gameFriends_.clear();
    invitedFriends_.clear();
}

std::vector<spFriendVO> FriendsModel::allFriends() const
{
    // Invited friends go in first and the sort is stable, so with equal names they stay ahead of
    // game friends.
    std::vector<spFriendVO> all = invitedFriends_;
    all.insert(all.end(), gameFriends_.begin(), gameFriends_.end());
    byName(all);
    return all;
}

spFriendVO FriendsModel::myself() const
{
    if (!s_.user || !s_.user->user())
        return nullptr;
    auto me = std::make_shared<FriendVO>(s_.user->user()->toObject());
    // The identity of the run, which a social login may have changed since the record loaded.
    if (s_.user->userId())
        me->userId = s_.user->userId();
    return me;
}

std::string FriendsModel::ownId() const
{
    return s_.user && s_.user->userId() ? *s_.user->userId() : std::string();
}

spFriendVO FriendsModel::getFriendById(const std::string& id) const
{
    for (const auto& f : gameFriends_)
        if (hasId(*f, id))
            return f;
    // ownId is empty when the player is unknown; without the first test an empty id would pass for
    // the player's.
    if (!id.empty() && id == ownId())
        return myself();
    return nullptr;
}

spFriendVO FriendsModel::getInvitedFriendById(const std::string& id) const
{
    for (const auto& f : invitedFriends_)
        if (hasId(*f, id))
            return f;
    return nullptr;
}

std::string FriendsModel::getFriendPhoto(const std::string& id) const
{
    auto f = getFriendById(id);
    return f ? f->photoPath.value_or("") : std::string();
}

int FriendsModel::getBestScore(const std::string& friendId, int level) const
{
    auto f = getFriendById(friendId);
    return f ? scoreOn(*f, level) : 0;
}

std::vector<spFriendVO> FriendsModel::getTopScoresProvider(int level) const
{
    std::vector<spFriendVO> out;
    for (const auto& f : gameFriends_)
        if (scoreOn(*f, level) > 0)
            out.push_back(f);
    if (auto me = myself(); me && scoreOn(*me, level) > 0)
        out.push_back(me);
    // The player was added last and the sort is stable, so on equal scores friends come before the
    // player.
    byScore(out, [level](const FriendVO& f) { return scoreOn(f, level); });
    return out;
}

std::vector<spFriendVO> FriendsModel::getLevelFriends(int level) const
{
    std::vector<spFriendVO> out;
    for (const auto& f : gameFriends_)
        if (level >= 1 && furthestLevel(*f) == static_cast<size_t>(level))
            out.push_back(f);
    byScore(out, [level](const FriendVO& f) { return scoreOn(f, level); });
    return out;
}

spFriendVO FriendsModel::getLevelOpponent(int level) const
{
    spFriendVO best;
    int bestScore = 0;
    for (const auto& f : gameFriends_) {
        const int s = scoreOn(*f, level);
        // Strictly greater: on a tie the first friend in name order stays, and when nobody scored
        // above 0 the result is null.
        if (s > bestScore) {
            best = f;
            bestScore = s;
        }
    }
    return best;
}

bool FriendsModel::canSendLife(const FriendVO& f) const
{
    const bool enabled = !s_.lifeGiftEnabled || s_.lifeGiftEnabled();
    return f.sendLifeCooldown <= 0 && enabled;
}

void FriendsModel::sendLife(std::vector<std::string>& ids)
{
    if (ids.empty())
        return;
    const double hours = s_.sendLifeCooldownHours ? s_.sendLifeCooldownHours() : 0;
    // Hours become whole seconds, 24 giving 86400, capped at the largest 32-bit value; an infinite
    // or NaN setting gives no cooldown.
    const double seconds = std::isfinite(hours) ? std::clamp(hours * 3600, 0.0, 2147483647.0) : 0;
    const std::string own = ownId();
    // With a cooldown above 0 an id given twice is sent once: the first pass starts the friend's
    // cooldown, so the second fails canSendLife and is erased.
    for (auto it = ids.begin(); it != ids.end();) {
        // The player's own entry is never a recipient, whatever a view hands in.
        auto f = *it == own ? nullptr : getFriendById(*it);
        if (f && canSendLife(*f)) {
            f->sendLifeCooldown = static_cast<int32_t>(std::lround(seconds));
            ++it;
        } else {
            it = ids.erase(it);
        }
    }
    if (!ids.empty()) {
        ServerCalls(s_.queue).sendLives(ids);
        if (s_.sendGifts)
            s_.sendGifts(LIFE_GIFT, ids);
    }
    // Goes out even when every id was refused, but not for a list that came in empty.
    dispatch(UserEvent::FRIENDS_LIVES_SENT);
}

void FriendsModel::tickCooldowns()
{
    const double now = s_.nowMs ? s_.nowMs() : s_.juggler ? s_.juggler->elapsedTime() * 1000 : 0;
    // Counts real time rather than ticks, rounded to the nearest second: 2600 ms since the last
    // tick takes off 3. The first tick has nothing to measure from and counts 1.
    const int elapsed = ticked_ ? static_cast<int>(std::floor((now - lastTickMs_) / 1000 + 0.5)) : 1;
    ticked_ = true;
    lastTickMs_ = now;
    bool ranOut = false;
    for (const auto& f : gameFriends_) {
        // Finished cooldowns are skipped, so each one raises ranOut just once, on the tick that
        // brings it to 0 or below.
        if (f->sendLifeCooldown <= 0)
            continue;
        f->sendLifeCooldown -= elapsed;
        if (f->sendLifeCooldown <= 0)
            ranOut = true;
    }
    // One event covers all cooldowns that ended on this tick. It is sent after the loop, so a
    // listener that reloads the friends does not change the list while it is being walked.
    if (ranOut)
        dispatch(UserEvent::FRIENDS_LIVES_SENT);
}

void FriendsModel::dispatch(const char* type)
{
    if (!s_.dispatcher)
        return;
    UserEvent e(type);
    s_.dispatcher->dispatchEvent(e);
}

} // namespace game
