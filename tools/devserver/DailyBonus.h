#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace devserver {

// The daily bonus on the server: the return-day count kept per player, one free spin a day and
// the prize draw. A free spin asked for again on the same day (its reply was lost) gets the
// prize already booked and books nothing more.
class DailyBonus {
public:
    struct Prize {
        int prize = 0;
        int weight = 1;
    };

    DailyBonus();
    // The pay table and return days of the served game data file; built-in values without one.
    void loadGameData(const std::string& gameDataFile);

    // The player's "dailyBonus" record for the init reply; counts the return day. state is the
    // player's whole state (its "dailyBonus" key is ours).
    nlohmann::json initRecord(nlohmann::json& state);
    // The prize as decimal text, or an error text in error; booked tells whether this call drew
    // and booked a spin (a repeated free spin of the day books nothing).
    // gameFriends: the player's friends who play, each worth the friend bonus with the free spin.
    std::string spin(nlohmann::json& state, bool paid, std::string& error, bool& booked, int gameFriends = 0);

    // Test controls: the days added to today's date, and the prize of every draw (none: random).
    void setDayOffset(int days) { dayOffset_ = days; }
    void forcePrize(std::optional<int> prize);
    long today() const;
    const std::vector<Prize>& prizes() const { return prizes_; }
    const std::vector<int>& returnDays() const { return returnDays_; }

private:
    std::mutex mutex_;
    std::vector<Prize> prizes_;
    std::vector<int> returnDays_;
    int spinCost_ = 50;
    int friendBonus_ = 5;
    std::atomic<int> dayOffset_{0};
    std::optional<int> forced_;
    std::mt19937 random_;

    int draw();
    int returnBonus(int returnDay) const;
};

} // namespace devserver
