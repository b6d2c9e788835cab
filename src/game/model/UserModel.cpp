/*
 * Holds the player's record in memory, answers questions about it and carries out the changes to
 * it. Loading puts a raw record into a shape the getters can rely on, then stores and announces
 * it. A lasting change such as spending, a level result or a new area follows one path: alter the
 * record, announce it through changed(), mirror it through updateSO(), then queue the matching
 * ServerCalls request. The alter methods stop after the announcement. Until loadUserData has run
 * there is no record, so getters fall back to fixed values and changes are dropped.
 */
#include "game/model/UserModel.h"

#include "game/model/GameSettings.h"

#include "game/events/OpenPanelEvent.h"

#include "core/managers/StorageManager.h"
#include "core/service/ServerQueue.h"
#include "game/events/UserEvent.h"
#include "game/model/LevelsModel.h"
#include "game/model/ServerCalls.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace game {

const std::string& UserModel::STARS_CURRECY() { return GameSettings::current().starsCurrency; }
const std::string& UserModel::RATE_GAME_CURRENCY() { return GameSettings::current().rateGameCurrency; }
const std::string& UserModel::MERGE_GUEST_CURRENCY() { return GameSettings::current().mergeGuestCurrency; }

using platform::Value;


namespace {

bool isEmptyEntry(const Value& v) { return v.isNullish(); }

// Levels count from 1 and list positions from 0, so level 3 reads position 2. The guard matters
// because level 0 minus 1, cast to size_t, would become a huge index.
Value entryOf(const Value& list, int level)
{
    if (level < 1 || !list.isArray())
        return Value();
    return list.get(static_cast<size_t>(level - 1));
}

// A list from outside: anything but a list is taken as an empty one.
Value listOrEmpty(const Value& v, const char* name, const ModelServices& services)
{
    if (v.isArray())
        return v;
    if (!v.isNullish())
        services.warn(std::string("UserModel: ") + name + " is a " + v.typeName() + ", taken as empty");
    return Value::array();
}

// Ratings arrive as a list with named entries, or from some senders as a plain object; both
// become the list form so the named entries survive every store.
Value ratingsOf(const Value& v)
{
    if (v.isArray())
        return v;
    Value out = Value::array();
    // Only the named entries are carried over, since hasRated looks a platform up by name.
    if (v.isObject())
        for (const auto& [key, value] : v.objectData().fields)
            out.arrayData().assoc.set(key, value);
    return out;
}

// Balances come from the server; a sum past the int range stops at its end instead of wrapping.
int32_t sum(int64_t a, int64_t b)
{
    // Both arguments are widened to 64 bits, so the addition itself cannot overflow before the
    // clamp: 2147483647 + 10 stays 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

} // namespace

Value UserModel::ACCOUNT_DEFAULT_DATA() { return UserVO().toObject(); }

void UserModel::loadUserData(const Value& data)
{
    if (!data.isObject() && !data.isNullish())
        services_.warn(std::string("UserModel: a player record that is a ") + data.typeName() +
                       "; the default record is taken");
    // The clone keeps later changes to the record from reaching the caller's data.
    Value source = data.isObject() ? data.clone() : ACCOUNT_DEFAULT_DATA();
    auto user = std::make_shared<UserVO>(source);
    user->highScores = listOrEmpty(user->highScores, "highScores", services_);
    user->levelStars = listOrEmpty(user->levelStars, "levelStars", services_);
    user->chests = listOrEmpty(user->chests, "chests", services_);
    user->areas = listOrEmpty(user->areas, "areas", services_);
    // With area 1 in place, lastUnlockedArea() returns 1 for a new player instead of 0.
    if (user->areas.length() == 0)
        user->areas.push(1);
    user->ratings = ratingsOf(user->ratings);
    // The record is swapped in only after its lists are in shape. Whoever still holds the pointer
    // from an earlier user() call keeps the former record, not this one.
    user_ = std::move(user);
    // Here the mirror is written before the announcement, so listeners run when storage has
    // already been given the new record.
    updateSO();
    changed();
    if (activePlay_)
        activePlay_->restart();
}

void UserModel::setActivePlay(platform::Juggler& juggler, ActivePlayServices services)
{
    // A timer set earlier is destroyed by this assignment. The restart() call comes from
    // loadUserData, not from here.
    activePlay_ = std::make_unique<ActivePlayTimer>(juggler, std::move(services));
}

void UserModel::stopActiveTimer()
{
    if (activePlay_)
        activePlay_->stop();
}

void UserModel::awardActiveTimeBonus(ActivePlayTimer::Handler onResult, ActivePlayTimer::Handler onFault)
{
    // Without a timer neither handler is called.
    if (activePlay_)
        activePlay_->awardActiveTimeBonus(std::move(onResult), std::move(onFault));
}

void UserModel::collectTimeBonus()
{
    if (activePlay_)
        activePlay_->collectTimeBonus();
}

int UserModel::getBestScore(int level) const
{
    return user_ ? entryOf(user_->highScores, level).toInt32() : 0;
}

int UserModel::getLevelStars(int level) const
{
    return user_ ? entryOf(user_->levelStars, level).toInt32() : 0;
}

bool UserModel::hasPlayed(int level) const
{
    // A stored 0 counts as played, which getBestScore cannot tell apart from a missing entry.
    return user_ && !isEmptyEntry(entryOf(user_->highScores, level));
}

int UserModel::getOverallScore() const
{
    if (!user_)
        return 0;
    int32_t total = 0;
    const Value& list = user_->highScores;
    for (size_t i = 0; i < list.length(); ++i)
        if (!isEmptyEntry(list.get(i)))
            total = sum(total, list.get(i).toInt32());
    return total;
}

int UserModel::lastCompletedLevel() const
{
    if (!user_ || !user_->levelStars.isArray())
        return 0;
    const Value& stars = user_->levelStars;
    // The index runs one above the position, which keeps the unsigned counter from passing below
    // zero and makes it the level number as well. Stars of [3, 0, 2, 0] give 3: the gap at level 2
    // does not matter.
    for (size_t i = stars.length(); i > 0; --i)
        if (stars.get(i - 1).toInt32() != 0)
            return static_cast<int>(i);
    return 0;
}

int UserModel::nextLevel() const
{
    const int last = lastCompletedLevel();
    // When the following level is not allowed, or no levels service is set, the last completed
    // level is returned, which is 0 for a player without stars.
    if (services_.levels && services_.levels->isAllowedLevel(last + 1))
        return last + 1;
    return last;
}

int UserModel::lastUnlockedArea() const
{
    if (!user_ || !user_->areas.isArray() || user_->areas.length() == 0)
        return 0;
    // This is the last entry of the list, not the largest number; unlockArea appends, so it is the
    // area opened most recently.
    return user_->areas.get(user_->areas.length() - 1).toInt32();
}

std::vector<int> UserModel::areas() const
{
    std::vector<int> out;
    if (user_ && user_->areas.isArray())
        for (size_t i = 0; i < user_->areas.length(); ++i)
            out.push_back(user_->areas.get(i).toInt32());
    return out;
}

bool UserModel::hasRated() const
{
    // Answering true without a record also makes rateGame stop before it touches the null pointer.
    if (!user_)
        return true;
    // The record can be changed from outside through user(), so the list form is restored here if
    // it was lost after loading. rateGame depends on this before it sets a named entry.
    if (!user_->ratings.isArray())
        user_->ratings = ratingsOf(user_->ratings);
    return user_->ratings.get(services_.platformName).toBoolean();
}

void UserModel::saveUserScore(int score, int stars, int prize)
{
    if (!user_)
        return;
    const int level = currentLevel_;
    // Without a valid level no best values are stored, but the prize is still paid and the call
    // still queued.
    if (level >= 1) {
        const size_t i = static_cast<size_t>(level - 1);
        // An empty entry takes the play's values even when they are 0.
        auto rise = [i](Value& list, int value) {
            const Value held = list.get(i);
            if (isEmptyEntry(held) || held.toInt32() == 0 || value > held.toInt32())
                list.set(i, value);
        };
        // Score and stars rise independently. With 500 points and 3 stars held, a play of 700
        // points and 2 stars leaves 700 and 3.
        rise(user_->highScores, score);
        rise(user_->levelStars, stars);
    }
    if (STARS_CURRECY() == COINS_CURRENCY)
        user_->coins = sum(user_->coins, prize);
    else
        user_->cash = sum(user_->cash, prize);
    changed();
    updateSO();
    ServerCalls(services_.queue).saveUserData(level, score, stars);
}

// Shared by removeCoins and removeCash, which pass the balance field to lower and the server call
// that reports it. Spending 0 succeeds even without a record and announces nothing. With a balance
// of 50, spending 50 leaves 0, while spending 80 is refused. A negative n is refused because
// subtracting it would add to the balance.
bool UserModel::spend(int32_t UserVO::*balance, int n, void (ServerCalls::*call)(int))
{
    if (n == 0)
        return true;
    if (!user_ || n < 0 || (*user_).*balance < n)
        return false;
    (*user_).*balance -= n;
    changed();
    updateSO();
    (ServerCalls(services_.queue).*call)(n);
    return true;
}

bool UserModel::removeCoins(int n) { return spend(&UserVO::coins, n, &ServerCalls::removeCoins); }

bool UserModel::removeCash(int n) { return spend(&UserVO::cash, n, &ServerCalls::removeCash); }

void UserModel::alterCoins(int delta)
{
    if (!user_)
        return;
    user_->coins = sum(user_->coins, delta);
    changed();
}

void UserModel::alterCash(int delta)
{
    if (!user_)
        return;
    user_->cash = sum(user_->cash, delta);
    changed();
}

// A currency other than these two is ignored, unlike in saveUserScore, where it falls to cash.
void UserModel::alterCurrency(int delta, const std::string& currency)
{
    if (currency == COINS_CURRENCY)
        alterCoins(delta);
    else if (currency == CASH_CURRENCY)
        alterCash(delta);
}

bool UserModel::buyValue(int n)
{
    if (n == 0)
        return true;
    if (!user_ || n < 0 || user_->coins < n)
        return false;
    user_->coins -= n;
    // The sum is made in double and clamped before the cast, because casting a double outside the
    // int range is undefined. With 100 held and a COINS_VALUE of 20, paying 5 coins gives 200; a
    // fraction is cut off.
    const double value = user_->value + n * services_.configNumber("COINS_VALUE");
    user_->value = static_cast<int32_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
    changed();
    updateSO();
    ServerCalls(services_.queue).buyValue(n);
    return true;
}

void UserModel::unlockArea(int area)
{
    if (!user_)
        return;
    // An area already held ends the call here, so it is neither listed twice nor reported to the
    // server again.
    const auto held = areas();
    if (std::find(held.begin(), held.end(), area) != held.end())
        return;
    user_->areas.push(area);
    changed();
    updateSO();
    ServerCalls(services_.queue).unlockArea(area);
}

bool UserModel::rateGame()
{
    if (hasRated())
        return false;
    const std::string& platformName = services_.platformName;
    user_->ratings.set(platformName, true);
    // The currency setting names a record field, looked up at run time. If no such field exists or
    // it is not an Int, the rating is still marked and reported, but no bonus is added.
    if (const core::Field* field = UserVO::fields().find(RATE_GAME_CURRENCY());
        field && field->type == core::FieldType::Int) {
        const int bonus = platform::doubleToInt32(services_.configNumber("RATE_PANEL_BONUS"));
        field->assign(*user_, sum(field->read(*user_).toInt32(), bonus));
    }
    changed();
    updateSO();
    ServerCalls(services_.queue).rateGame(platformName);
    return true;
}

void UserModel::setLocale(const std::string& code)
{
    if (code == locale_)
        return;
    locale_ = code;
    // The language is switched and the code stored before the event goes out, so listeners to
    // LOCALE_CHANGE find both done.
    if (services_.setLanguage)
        services_.setLanguage(code);
    if (services_.storage) {
        services_.storage->userData().set("locale", code);
        services_.storage->flushData();
    }
    if (services_.dispatcher) {
        UserEvent e(UserEvent::LOCALE_CHANGE);
        services_.dispatcher->dispatchEvent(e);
    }
}

void UserModel::changed()
{
    if (!services_.dispatcher)
        return;
    // The event carries the shared record itself, not a copy.
    UserEvent e(UserEvent::USER_DATA_CHANGE, user_);
    services_.dispatcher->dispatchEvent(e);
}

// The mirror holds its own copy, so shown-only changes reach it only with the next mirrored one.
void UserModel::updateSO()
{
    if (!services_.storage || !user_)
        return;
    services_.storage->userData().set("userData", user_->toObject().clone());
    services_.storage->flushData();
}

void UserModel::setFacebookId(const std::string& id)
{
    // The id is kept even when it is empty, but an empty one leaves the active storage account as
    // it was.
    userId_ = id;
    if (id.empty() || !services_.storage)
        return;
    // The comparison has to come before setActiveUser, since afterwards the active user would
    // already be the new id and the queue would not be switched.
    const bool switched = services_.storage->activeUser() != id;
    services_.storage->setActiveUser(id);
    // The queue follows the account: the former identity's calls stay in its own record.
    if (switched && services_.queue)
        services_.queue->switchAccount();
}

void UserModel::loginUser()
{
    if (services_.dispatcher) {
        OpenPanelEvent e(OpenPanelEvent::CONNECTING_PANEL);
        services_.dispatcher->dispatchEvent(e);
    }
    if (socialLogin)
        socialLogin();
}

void UserModel::logoutUser()
{
    if (socialLogout)
        socialLogout();
}

} // namespace game
