/*
 * Keeps the player's helpers (amounts, prices and cooldowns) and the inbox of gifts from friends.
 * loadHelpers builds the list from the game data and has to run before loadUserHelpers, which lays
 * the player's own numbers over it by name. Using a helper or accepting a gift then changes that
 * list, saves it through updateSO, announces it through send and queues a server call. Accepted
 * request ids are remembered both in memory and in storage, so one gift is credited once even if
 * the inbox is rebuilt.
 */
#include "game/model/HelpersModel.h"

#include "core/managers/StorageManager.h"
#include "game/events/GiftEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/ServerCalls.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using platform::Value;

namespace {

// A whole number from outside, bounded to [0, int max]; anything else is 0.
int wholeCount(const Value& v) { return HelperParams::wholeCount(v).value_or(0); }

std::string text(const Value& v) { return v.isNullish() ? std::string() : v.toString(); }

} // namespace

HelpersModel::HelpersModel(platform::Juggler& juggler)
    : ticker_(juggler, 1000, 0, this)
{
    // Each tick takes one off every running cooldown, so cooldown values are counted in ticks of
    // this timer.
    ticker_.onTimer([this] { onTick(); });
    ticker_.start();
}

// Replaces the whole list. Input that is not a list leaves it empty, and a bad row is skipped with
// a warning while the others still load.
void HelpersModel::loadHelpers(const Value& rows)
{
    helpers_.clear();
    if (!rows.isArray())
        return;
    // The order here is the order of cells in a row, so a new column must be added at the same
    // position in both. A row shorter than this list leaves its missing fields unset.
    static constexpr const char* columns[] = {"name",     "type",   "cost",  "currency",   "allowAsGift",
                                              "minLevel", "params", "modes", "unlockLevel"};
    for (size_t i = 0; i < rows.length(); ++i) {
        const Value row = rows.get(i);
        if (!row.isArray() || !row.get(size_t{0}).isString()) {
            services_.warn("HELPERS: row " + std::to_string(i) + " skipped: not a list starting with a name");
            continue;
        }
        Value record = Value::object();
        for (size_t c = 0; c < std::size(columns); ++c)
            if (c < row.length())
                record.set(columns[c], row.get(c));
        auto vo = std::make_shared<HelperVO>(record);
        // Amounts and cooldowns are the player's, never the game data's.
        vo->amount = 0;
        vo->cooldown = 0;
        // A negative price becomes 0, which useHelper treats as free; passed on as it was, it
        // would reach the coin removal with the wrong sign.
        vo->cost = std::max(0, vo->cost);
        for (const auto& problem : vo->paramProblems)
            services_.warn("HELPERS: row " + std::to_string(i) + " (" + vo->id() + "): " + problem + ", read as none");
        // This is the full cooldown length, kept apart from vo->cooldown, which holds what is left
        // of a running one. Zero is not stored, since cooldownFor already returns 0 for a name it
        // does not find.
        if (const int cd = vo->settings.coolDown; cd != 0)
            cooldowns_[vo->id()] = cd;
        helpers_.push_back(std::move(vo));
    }
}

void HelpersModel::loadUserHelpers(const Value& list)
{
    // With no helpers loaded yet there is nothing to lay the records over. Going on would reach
    // updateSO and replace the stored amounts with an empty list.
    if (!list.isArray() || helpers_.empty())
        return;
    for (size_t i = 0; i < list.length(); ++i) {
        const Value record = list.get(i);
        if (!record.isObject() || !record.has("name"))
            continue;
        const std::string name = text(record.get("name"));
        for (auto& h : helpers_) {
            if (h->id() != name)
                continue;
            // Prices come from the game data alone: a stored or sent price (a tutorial's zero,
            // an old catalogue's) never replaces the current one.
            Value fields = Value::object();
            for (const auto& key : record.keys())
                if (key != "cost" && key != "name")
                    fields.set(key, record.get(key));
            // The price is put back after fromObject as well, so it stays the game data's whatever
            // that call does with a missing field.
            const int32_t cost = h->cost;
            h->fromObject(fields);
            h->cost = cost;
            // Reported only when the record brought its own params; otherwise the list could still
            // hold the problems loadHelpers has already logged.
            if (fields.has("params"))
                for (const auto& problem : h->paramProblems)
                    services_.warn("helpers record of " + name + ": " + problem + ", read as none");
            // Read again after fromObject to bound the numbers: an amount of -3 becomes 0. A
            // record without the field keeps the helper's present value.
            h->amount = wholeCount(record.has("amount") ? record.get("amount") : Value(h->amount));
            h->cooldown = wholeCount(record.has("cooldown") ? record.get("cooldown") : Value(h->cooldown));
        }
    }
    updateSO();
    send(HelperEvent::HELPERS_DATA_CHANGE);
}

// Takes one from the player's stock if there is one, otherwise buys the helper at its price and
// uses it at once. qnt only tells whether the stock may be used; one piece is taken however large
// it is. Returns true only if the helper was carried out.
bool HelpersModel::useHelper(const std::string& name, int qnt)
{
    const auto h = getHelper(name);
    if (!h)
        return false;
    // Read before any payment, so the log gets the balance from before the purchase.
    const int balanceBefore = links_.user ? links_.user->coins() : 0;
    // Only the two in-game types can be used here, and a life gift is refused whatever its type.
    const bool usable = (h->isType(HelperVO::IN_GAME_TYPE) || h->isType(HelperVO::FIXED_GAME_TYPE)) && name != LIFE_GIFT;
    if (!usable)
        return false;
    if (qnt > 0 && h->amount > 0) {
        --h->amount;
        // The stock is lowered, announced and saved before carryOut, so whoever handles
        // EXECUTE_HELPER already sees the new amount.
        send(HelperEvent::HELPERS_DATA_CHANGE, name);
        updateSO();
        ServerCalls(services_.queue).removeHelper(name);
        carryOut(name, balanceBefore);
        return true;
    }
    const std::string currency = h->currency.value_or(UserModel::COINS_CURRENCY);
    // A price of 0 needs no user and no removal. With a price but no user linked, nothing can be
    // paid and the call ends in the no-currency alert.
    bool paid = h->cost == 0;
    if (!paid && links_.user)
        paid = currency == UserModel::CASH_CURRENCY ? links_.user->removeCash(h->cost) : links_.user->removeCoins(h->cost);
    if (!paid) {
        if (links_.openAlert)
            links_.openAlert(OpenAlertEvent::noCurrency(currency));
        return false;
    }
    if (links_.markBuyer)
        links_.markBuyer();
    carryOut(name, balanceBefore);
    return true;
}

// Shared last step of both ways to use a helper. The event goes first and the reports after it;
// each link is optional and skipped when unset.
void HelpersModel::carryOut(const std::string& name, int balanceBefore)
{
    send(HelperEvent::EXECUTE_HELPER, name);
    if (links_.addStatsEvent) {
        Value data = Value::object();
        data.set("level_id", links_.user ? links_.user->currentLevel() : 0);
        data.set("helper_id", name);
        links_.addStatsEvent("helper", data);
    }
    if (links_.sendStatsEvents)
        links_.sendStatsEvents();
    if (links_.sendLog)
        links_.sendLog(name, balanceBefore);
}

void HelpersModel::acceptGift(const std::string& gift, const std::string& requestId)
{
    // Taken before rememberAccepted below; afterwards the list would hold this very id and every
    // gift would look credited.
    const std::vector<std::string> before = acceptedIds();
    // A request already credited (a second tap, a rebuilt inbox) adds nothing again.
    const bool credited = !requestId.empty() && std::find(before.begin(), before.end(), requestId) != before.end();
    for (auto& m : messages_)
        if (m->requestId.value_or("") == requestId)
            m->accepted = true;
    if (!credited) {
        // Remembered before the gift is credited, because crediting sends events: a listener that
        // accepts the same request again then finds its id and adds nothing.
        rememberAccepted(requestId);
        if (gift == LIFE_GIFT && links_.lives)
            links_.lives->addLife();
        if (const auto h = getHelper(gift)) {
            // Stops at the largest int, since adding one more would be signed overflow.
            h->amount = h->amount < std::numeric_limits<int32_t>::max() ? h->amount + 1 : h->amount;
            h->cooldown = cooldownFor(gift);
            send(HelperEvent::HELPERS_DATA_CHANGE, gift);
            updateSO();
            ServerCalls(services_.queue).addHelper(gift);
        }
    }
    // Runs for an already credited request too, so the panels refresh and the leftover request is
    // still deleted.
    send(GiftEvent::ACCEPT_GIFT);
    send(HelperEvent::COOLDOWN_TICK);
    if (links_.deleteRequests)
        links_.deleteRequests({requestId});
}

// Life gifts and other gifts go out by different links. If the link needed is unset, nothing is
// sent and the message stays.
void HelpersModel::sendGiftBack(const std::shared_ptr<MessageVO>& message)
{
    if (!message)
        return;
    const std::string gift = message->gift.value_or("");
    const std::vector<std::string> ids{message->senderId.value_or("")};
    // The message stays in the inbox until the gift really went back, so a refused or failed
    // send can be tried again.
    std::weak_ptr<MessageVO> weak = message;
    // The message is held weakly because the inbox may be rebuilt before the answer comes; if it
    // is gone by then, there is nothing to drop.
    SendDone done = [this, weak](bool sent) {
        if (auto m = weak.lock(); m && sent)
            dropMessage(m);
    };
    if (gift == LIFE_GIFT) {
        if (links_.sendLife)
            links_.sendLife(ids, std::move(done));
    } else if (links_.sendGifts) {
        links_.sendGifts(gift, ids, std::move(done));
    }
}

void HelpersModel::dropMessage(const std::shared_ptr<MessageVO>& message)
{
    // Finds the message by identity, not by request id. One that is no longer in the inbox changes
    // nothing and sends no event.
    auto it = std::find(messages_.begin(), messages_.end(), message);
    if (it == messages_.end())
        return;
    messages_.erase(it);
    send(HelperEvent::MESSAGES_CHANGE);
}

// Puts the real price aside in normalCosts_ for restoreNormalCost. Prices are not part of what
// updateSO saves, so the zero lasts at most for this run.
void HelpersModel::makeZeroCost(const std::string& name)
{
    const auto h = getHelper(name);
    if (!h)
        return;
    normalCosts_[name] = h->cost;
    h->cost = 0;
    send(HelperEvent::HELPERS_DATA_CHANGE, name);
}

// Does nothing when no price was put aside. Unlike makeZeroCost it sends no event.
void HelpersModel::restoreNormalCost(const std::string& name)
{
    const auto h = getHelper(name);
    auto it = normalCosts_.find(name);
    if (h && it != normalCosts_.end() && it->second != 0)
        h->cost = it->second;
}

// Returns the shared object itself, so a change made through it changes the list. The first match
// wins, and an unknown name gives null, which callers must check.
std::shared_ptr<HelperVO> HelpersModel::getHelper(const std::string& name) const
{
    for (const auto& h : helpers_)
        if (h->id() == name)
            return h;
    return nullptr;
}

// What is left of the running cooldown; cooldownFor gives the full length that a newly accepted
// gift sets.
int HelpersModel::getCooldown(const std::string& name) const
{
    const auto h = getHelper(name);
    return h ? h->cooldown : 0;
}

int HelpersModel::cooldownFor(const std::string& name) const
{
    auto it = cooldowns_.find(name);
    return it == cooldowns_.end() ? 0 : it->second;
}

// For lives the limit is the number of slots, and unlimited lives count as full. Other gifts use
// MAX_GIFT_AMOUNT: with a cap of 5, an amount of 5 is already at the limit. Without a numeric cap,
// or for an unknown gift, the limit is never reached.
bool HelpersModel::maxReached(const std::string& gift) const
{
    if (gift == LIFE_GIFT) {
        const LivesModel* lives = links_.lives;
        return lives && (lives->fullLives() >= lives->lifeSlots() || lives->hasUnlimitedLives());
    }
    const auto h = getHelper(gift);
    if (!h)
        return false;
    const Value cap = services_.configValue().get("MAX_GIFT_AMOUNT");
    return cap.isNumber() && h->amount >= cap.toNumber();
}

// Keeps the order of the given list and drops any id named neither here nor in the list below.
// Without level data the mode is None, which still offers "moves" but not "time".
HelpersModel::HelperList HelpersModel::filterByMode(const HelperList& helpers, int levelNo) const
{
    const LevelMode mode = services_.levels ? services_.levels->getMode(levelNo) : LevelMode::None;
    static constexpr const char* always[] = {"bonusTile", "wildcardTile", "addVowel", "shuffle",
                                             "smash",     "detonator",    "switch",   "removeLocker"};
    HelperList out;
    for (const auto& h : helpers) {
        if (!h)
            continue;
        const std::string id = h->id();
        bool keep = id == "moves" ? mode != LevelMode::Time : id == "time" ? mode == LevelMode::Time : false;
        for (const char* a : always)
            keep = keep || id == a;
        if (keep)
            out.push_back(h);
    }
    return out;
}

void HelpersModel::registerMessages(const Value& requests)
{
    messages_.clear();
    // Anything but a list marks the inbox as not built and sends no event, while an empty list is
    // a valid, empty inbox and is announced.
    if (!requests.isArray()) {
        inboxBuilt_ = false;
        return;
    }
    inboxBuilt_ = true;
    const std::vector<std::string> accepted = acceptedIds();
    for (size_t i = 0; i < requests.length(); ++i) {
        const Value r = requests.get(i);
        if (!r.isObject())
            continue;
        Value m = Value::object();
        m.set("requestId", r.get("id"));
        m.set("targetId", r.get("to").get("id"));
        m.set("targetName", r.get("to").get("name"));
        m.set("senderId", r.get("from").get("id"));
        m.set("senderName", r.get("from").get("name"));
        m.set("gift", r.get("data").get("gift"));
        m.set("quantity", wholeCount(r.get("data").get("qty")));
        auto vo = std::make_shared<MessageVO>(m);
        // The server may still list a request that was credited earlier, so the mark is restored
        // from the remembered ids.
        vo->accepted = vo->requestId && std::find(accepted.begin(), accepted.end(), *vo->requestId) != accepted.end();
        if (vo->gift.value_or("") == LIFE_GIFT && !lifeGiftEnabled_)
            continue;
        messages_.push_back(std::move(vo));
    }
    send(GiftEvent::RECEIVE_GIFTS);
}

HelpersModel::HelperList HelpersModel::giftHelpers() const
{
    HelperList out;
    for (const auto& h : helpers_)
        if (h->allowAsGift)
            out.push_back(h);
    return out;
}

// Counts at most the cap for each kind of gift. With a cap of 2, three "shuffle" gifts and one
// "smash" give 2 + 1 = 3.
int HelpersModel::notAcceptedMessagesNum() const
{
    const Value cap = services_.configValue().get("MAX_GIFT_AMOUNT");
    const bool capped = cap.isNumber();
    std::map<std::string, int> counted;
    int n = 0;
    for (const auto& m : messages_) {
        if (m->accepted)
            continue;
        int& c = counted[m->gift.value_or("")];
        // The c > 0 test lets the first gift of each kind count even when the cap is 0.
        if (capped && c > 0 && c >= cap.toNumber())
            continue;
        ++c;
        ++n;
    }
    return n;
}

// Sends one event for each helper still cooling down, including the tick that brings it to 0.
void HelpersModel::onTick()
{
    for (const auto& h : helpers_) {
        if (h->cooldown <= 0)
            continue;
        --h->cooldown;
        send(HelperEvent::COOLDOWN_TICK);
    }
}

HelpersModel::HelperList HelpersModel::ofType(const char* type) const
{
    HelperList out;
    for (const auto& h : helpers_)
        if (h->isType(type))
            out.push_back(h);
    return out;
}

void HelpersModel::send(const char* type, const std::optional<std::string>& helper)
{
    if (!services_.dispatcher)
        return;
    Value data = Value::object();
    if (helper)
        data.set("helper", *helper);
    // These two types have their own event class and carry no data, so a helper name passed with
    // them is not sent. The text is compared, not the pointers.
    if (std::string(type) == GiftEvent::RECEIVE_GIFTS || std::string(type) == GiftEvent::ACCEPT_GIFT) {
        GiftEvent e(type);
        services_.dispatcher->dispatchEvent(e);
        return;
    }
    HelperEvent e(type, data);
    services_.dispatcher->dispatchEvent(e);
}

// Only what is the player's goes to storage: prices and the rest come from the game data of the
// run, so a tutorial's zero price or an old catalogue's price can never come back from the file.
void HelpersModel::updateSO()
{
    if (!services_.storage)
        return;
    Value list = Value::array();
    for (const auto& h : helpers_) {
        Value r = Value::object();
        r.set("name", h->id());
        r.set("amount", h->amount);
        r.set("cooldown", h->cooldown);
        list.push(r);
    }
    // The change is made on the object userData() hands out and nothing is passed back, so this
    // relies on Value sharing its object with the storage. The same holds in rememberAccepted.
    Value account = services_.storage->userData();
    account.set(STORAGE_KEY, list);
    services_.storage->flushData();
}

// Joins this run's ids with the stored ones. The first part makes it work without storage and
// keeps ids that the stored list has since trimmed. An id may appear twice, which does no harm to
// a search.
std::vector<std::string> HelpersModel::acceptedIds() const
{
    std::vector<std::string> out = acceptedThisRun_;
    const std::vector<std::string> stored = storedAccepted();
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

std::vector<std::string> HelpersModel::storedAccepted() const
{
    std::vector<std::string> out;
    if (!services_.storage)
        return out;
    // A missing or damaged entry reads as no ids, and elements that are not strings are left out.
    const Value list = services_.storage->userData().get(ACCEPTED_GIFTS_KEY);
    for (size_t i = 0; list.isArray() && i < list.length(); ++i)
        if (list.get(i).isString())
            out.push_back(list.get(i).asString());
    return out;
}

void HelpersModel::rememberAccepted(const std::string& requestId)
{
    if (requestId.empty())
        return;
    // Noted in memory before the storage check, so a repeat is caught within the run even when
    // nothing can be saved.
    acceptedThisRun_.push_back(requestId);
    if (!services_.storage)
        return;
    std::vector<std::string> ids = storedAccepted();
    ids.push_back(requestId);
    // New ids go to the end, so trimming from the front forgets the oldest first; one id over the
    // limit removes exactly one.
    if (ids.size() > MAX_ACCEPTED_KEPT)
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(ids.size() - MAX_ACCEPTED_KEPT));
    Value list = Value::array();
    for (const auto& id : ids)
        list.push(id);
    Value account = services_.storage->userData();
    account.set(ACCEPTED_GIFTS_KEY, list);
    services_.storage->flushData();
}

} // namespace game
