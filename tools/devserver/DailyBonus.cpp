/*
 * Keeps each player's daily bonus inside that player's state JSON and draws prizes from a weighted
 * table. initRecord stores the day's visit count, and a free spin later that day reads it for the
 * return-day coins, so the init call has to come first. spin changes only the state passed in and
 * leaves saving it to the caller. mutex_ covers the forced prize and the random generator, which
 * all players share; the day offset is atomic and is read without needing it.
 */
#include "devserver/DailyBonus.h"

#include "devserver/Amounts.h"

#include "platform/value/Amf3.h"
#include "platform/value/Json.h"
#include "platform/value/Zlib.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace devserver {

using nlohmann::json;

namespace {

constexpr int kMaxReturnDay = 5;
constexpr size_t kMaxGameData = 64u << 20;

// A non-integer entry counts as 0 instead of being dropped, so the return days after it keep their
// positions.
int coinsOf(const json& v)
{
    return v.is_number_integer() ? v.get<int>() : 0;
}

} // namespace

DailyBonus::DailyBonus() : random_(std::random_device{}())
{
    // As the packaged game data has them.
    prizes_ = {{500, 1}, {250, 2}, {150, 4}, {100, 6}, {50, 10}, {20, 16}, {10, 20}};
    returnDays_ = {10, 20, 30, 40, 50};
}

void DailyBonus::loadGameData(const std::string& file)
{
    if (file.empty())
        return;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    platform::Bytes packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const json section = platform::valueToJson(
            platform::decodeAmf3(platform::zlibInflate(packed, kMaxGameData)).get("DAILY_BONUS"));
        if (!section.is_object())
            return;
        std::vector<Prize> prizes;
        for (const auto& row : section.value("payTable", json::array()))
            if (row.is_object() && row.value("prize", json()).is_number_integer()) {
                // The weight is 1000 divided by the prize, at least 1: 500 gets 2, 10 gets 100,
                // and 3000, which divides to 0, still gets 1. The inner max keeps a prize of 0
                // from dividing by zero.
                const int p = row["prize"].get<int>();
                // Small prizes come often, the big ones seldom.
                prizes.push_back({p, std::max(1, 1000 / std::max(1, p))});
            }
        if (!prizes.empty())
            prizes_ = prizes;
        std::vector<int> days;
        for (const auto& d : section.value("returnDays", json::array()))
            days.push_back(coinsOf(d));
        if (!days.empty())
            returnDays_ = days;
        if (section.value("spinCost", json()).is_number_integer())
            spinCost_ = section["spinCost"].get<int>();
        if (section.value("friendBonus", json()).is_number_integer())
            friendBonus_ = section["friendBonus"].get<int>();
    } catch (const std::exception&) {
        // A file that is no game data leaves the built-in table.
    }
}

long DailyBonus::today() const
{
    using namespace std::chrono;
    // Whole days since the epoch, so the date changes at midnight UTC whatever the local time
    // zone.
    const long days = static_cast<long>(duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24);
    return days + dayOffset_.load();
}

void DailyBonus::forcePrize(std::optional<int> prize)
{
    std::lock_guard<std::mutex> lock(mutex_);
    forced_ = prize;
}

// The caller must hold mutex_, as spin does.
int DailyBonus::draw()
{
    if (forced_)
        return *forced_;
    int total = 0;
    for (const auto& p : prizes_)
        total += p.weight;
    // The built-in weights add up to 59, so pick runs from 0 to 58. A pick of 5 passes 500 (5 - 1
    // = 4) and 250 (4 - 2 = 2), and 2 is below the next weight 4, so the prize is 150.
    int pick = std::uniform_int_distribution<int>(0, std::max(0, total - 1))(random_);
    for (const auto& p : prizes_) {
        if (pick < p.weight)
            return p.prize;
        pick -= p.weight;
    }
    return prizes_.empty() ? 0 : prizes_.back().prize;
}

int DailyBonus::returnBonus(int day) const
{
    return day >= 1 && day <= static_cast<int>(returnDays_.size()) ? returnDays_[static_cast<size_t>(day - 1)] : 0;
}

json DailyBonus::initRecord(json& state)
{
    std::lock_guard<std::mutex> lock(mutex_);
    json& bonus = state["dailyBonus"];
    if (!bonus.is_object())
        bonus = json::object();
    const long day = today();
    const long last = bonus.value("lastDay", -1L);
    int returnDay = bonus.value("returnDays", 0);
    // Back the next day: one more return day (at most five); a day left out starts again at 1.
    if (last != day)
        returnDay = last == day - 1 ? std::min(returnDay + 1, kMaxReturnDay) : 1;
    bonus["lastDay"] = day;
    bonus["returnDays"] = returnDay;
    const bool spunToday = bonus.value("spinDay", -1L) == day;
    return {{"freeSpin", !spunToday}, {"returnDays", returnDay}};
}

std::string DailyBonus::spin(json& state, bool paid, std::string& error, bool& booked, int gameFriends)
{
    booked = false;
    std::lock_guard<std::mutex> lock(mutex_);
    json& bonus = state["dailyBonus"];
    if (!bonus.is_object())
        bonus = json::object();
    json& user = state["userData"];
    const long day = today();
    if (!paid) {
        // The day's free spin is booked once; asked again, it answers the same prize.
        if (bonus.value("spinDay", -1L) == day)
            return std::to_string(bonus.value("spinPrize", 0));
        const int prize = draw();
        bonus["spinDay"] = day;
        bonus["spinPrize"] = prize;
        booked = true;
        const int returnDay = bonus.value("lastDay", -1L) == day ? bonus.value("returnDays", 0) : 0;
        // A prize of 100 on built-in return day 3 with two friends books 100 + 30 + 10 = 140
        // coins, though the reply names only the 100.
        const long long bonus = static_cast<long long>(prize) + returnBonus(returnDay) +
                                static_cast<long long>(friendBonus_) * std::max(0, gameFriends);
        user["coins"] = Amounts::add(Amounts::stored(user, "coins"), bonus);
        return std::to_string(prize);
    }
    const int coins = Amounts::stored(user, "coins");
    if (coins < spinCost_) {
        error = "not enough coins for a paid spin";
        return {};
    }
    const int prize = draw();
    // Cost and prize go in as one change: a cost of 50 and a prize of 20 pass -30. The day's free
    // spin stays untouched.
    user["coins"] = Amounts::add(coins, static_cast<long long>(prize) - spinCost_);
    booked = true;
    return std::to_string(prize);
}

} // namespace devserver
