/*
 * Keeps the daily bonus for the panel: the tables of the game data, the player's free spin and
 * return days, and the outcome of the last spin. setTables fills the tables and loadDailyBonus the
 * state; spinSlots then sends the one server call, and onSpinResult stores the prize that
 * winningSlot looks up in the pay table. The spin is decided by the server, so nothing here draws
 * a prize. The bonus getters work from whatever was set last and give 0 where the data has no
 * answer.
 */
#include "game/model/DailyBonusModel.h"

#include "game/model/GameSettings.h"
#include "core/service/LogUtil.h"

#include "core/service/RemoteService.h"
#include "game/events/SlotsEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/ServerCalls.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace game {

const std::string& DailyBonusModel::SPIN_COST_CURRENCY() { return GameSettings::current().spinCostCurrency; }

using platform::Value;

namespace {

// Leaves out untouched on failure, so a caller's default survives. 3.0 passes as 3; 2.5, NaN and a
// number beyond int are refused, and the range test comes before the cast because an out-of-range
// cast is undefined.
bool wholeNumber(const Value& v, int& out)
{
    if (!v.isNumber())
        return false;
    const double d = v.toNumber();
    if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX)
        return false;
    out = static_cast<int>(d);
    return true;
}

} // namespace

void DailyBonusModel::setTables(const Value& section)
{
    // Emptied before the section is looked at, so a bad section leaves no rows of an earlier one.
    PAY_TABLE.clear();
    RETURN_DAYS.clear();
    FRIEND_BONUS = 0;
    SPIN_COST = 0;
    if (!section.isObject())
        return;
    const Value rows = section.get("payTable");
    for (size_t i = 0; rows.isArray() && i < rows.length(); ++i) {
        const Value r = rows.get(i);
        PayTableRow row;
        const Value combination = r.get("combination");
        bool ok = wholeNumber(r.get("prize"), row.prize) && combination.isArray() && combination.length() >= REELS;
        // The first three symbols are kept of a longer combination. The loop ends at the first bad
        // symbol, and the half-filled row is then dropped.
        for (size_t k = 0; ok && k < static_cast<size_t>(REELS); ++k) {
            int symbol = 0;
            ok = wholeNumber(combination.get(k), symbol) && symbol >= 0;
            row.combination.push_back(symbol);
        }
        if (!ok) {
            // A short combination would leave a reel without a symbol to stop on.
            core::LogUtil::debugLine("DAILY_BONUS: pay-table row " + std::to_string(i) + " refused (prize and three symbols needed)");
            continue;
        }
        PAY_TABLE.push_back(std::move(row));
    }
    const Value days = section.get("returnDays");
    for (size_t i = 0; days.isArray() && i < days.length(); ++i) {
        int coins = 0;
        // An unreadable day becomes 0 instead of being left out: returnBonus finds a day by its
        // position, and a gap would shift all later days.
        RETURN_DAYS.push_back(wholeNumber(days.get(i), coins) ? coins : 0);
    }
    wholeNumber(section.get("friendBonus"), FRIEND_BONUS);
    wholeNumber(section.get("spinCost"), SPIN_COST);
}

// The pointer leads into PAY_TABLE and is good only until the table changes, as setTables does.
const PayTableRow* DailyBonusModel::rowOfPrize(int prize) const
{
    for (const auto& row : PAY_TABLE)
        if (row.prize == prize)
            return &row;
    return nullptr;
}

int DailyBonusModel::parsePrize(const Value& reply)
{
    int n = 0;
    if (wholeNumber(reply, n))
        return n;
    if (!reply.isString())
        return 0;
    const std::string text = reply.toString();
    // strtol reports overflow only through errno and never clears it, so an old error has to be
    // wiped first. Parsing stops at the first character that is no digit: "250 coins" gives 250,
    // "coins" gives 0.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return 0;
    return static_cast<int>(v);
}

// self_ is a shared cell with the address of this model. Reply handlers hold it weakly and look
// into it before they call back.
DailyBonusModel::DailyBonusModel() : self_(std::make_shared<DailyBonusModel*>(this)) {}

DailyBonusModel::DailyBonusModel(Services services) : DailyBonusModel() { s_ = std::move(services); }

// The cell is emptied before the service is disposed, so a reply delivered during disposal no
// longer reaches the model.
DailyBonusModel::~DailyBonusModel()
{
    *self_ = nullptr;
    if (service_)
        service_->dispose();
}

// Anything but an object leaves the earlier state as it was, loaded_ included.
void DailyBonusModel::loadDailyBonus(const Value& state)
{
    if (!state.isObject())
        return;
    loaded_ = true;
    freeSpin_ = state.get("freeSpin").toBoolean();
    int days = 0;
    returnDays_ = wholeNumber(state.get("returnDays"), days) ? days : 0;
}

void DailyBonusModel::spinSlots(core::Responder::Handler onResult, core::Responder::Handler onFault)
{
    // Whether the spin is paid is settled before the call, from the free spin held at that moment.
    const bool paid = !freeSpin_;
    core::AsyncTokenPtr token;
    if (s_.callSpin) {
        token = s_.callSpin(paid);
    } else {
        token = ServerCalls::spin(service_, paid);
    }
    if (!token)
        return;
    std::weak_ptr<DailyBonusModel*> weak = self_;
    core::Responder::Handler own = [weak](const Value& reply) {
        if (auto self = weak.lock(); self && *self)
            (*self)->onSpinResult(reply);
    };
    core::AsyncToken::multiWatch(token, {own, std::move(onResult)}, {std::move(onFault)});
}

// An unreadable reply counts as a prize of 0 and still uses up the free spin. The flag falls
// before the event goes out, so listeners already read freeSpin() as false.
void DailyBonusModel::onSpinResult(const Value& reply)
{
    spinBonus_ = parsePrize(reply);
    if (freeSpin_) {
        freeSpin_ = false;
        if (s_.dispatcher) {
            SlotsEvent e(SlotsEvent::FREE_SPIN_USED);
            s_.dispatcher->dispatchEvent(e);
        }
    } else if (s_.user) {
        // Only the balance shown changes: the server charged the spin itself.
        s_.user->alterCurrency(-SPIN_COST, SPIN_COST_CURRENCY());
    }
}

// An unset enabled hook keeps the panel shut, while an unset isOnline does not block it. Once this
// has returned true it refuses until setShownAutomatically(false).
bool DailyBonusModel::tryDailyBonus()
{
    auto holds = [](const std::function<bool()>& f) { return f && f(); };
    if (!holds(s_.enabled))
        return false;
    if (s_.user && s_.user->isNew())
        return false;
    if (s_.isOnline && !s_.isOnline())
        return false;
    if (holds(s_.isUnidentified))
        return false;
    if (!freeSpin_ || shownAutomatically_)
        return false;
    if (holds(s_.tutorialDisplayed))
        return false;
    if (s_.openPanel)
        s_.openPanel();
    shownAutomatically_ = true;
    return true;
}

int DailyBonusModel::returnBonus() const
{
    // Day 1 reads entry 0. Day 0, or a day past the end of the table, gives 0.
    const int i = returnDays_ - 1;
    return i >= 0 && i < static_cast<int>(RETURN_DAYS.size()) ? RETURN_DAYS[static_cast<size_t>(i)] : 0;
}

int DailyBonusModel::friendsBonus() const
{
    // Without a friends model the count is 0. A bonus of 50 with 3 friends gives 150.
    const long n = s_.friends ? static_cast<long>(s_.friends->gameFriends().size()) : 0;
    const long total = static_cast<long>(FRIEND_BONUS) * n;
    return total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : static_cast<int>(total);
}

// The index counts the rows setTables kept, not those of the section; with equal prizes the first
// row wins, and -1 means that no row pays the last prize.
int DailyBonusModel::winningSlot() const
{
    for (size_t i = 0; i < PAY_TABLE.size(); ++i)
        if (PAY_TABLE[i].prize == spinBonus_)
            return static_cast<int>(i);
    return -1;
}

} // namespace game
