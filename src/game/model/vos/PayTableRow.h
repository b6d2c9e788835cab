#pragma once

#include <vector>

namespace game {

// One prize of the slot machine: the coins and the symbol each reel stops on, left to right.
struct PayTableRow {
    int prize = 0;
    std::vector<int> combination;
};

// The init reply's daily-bonus record.
struct DailyBonusState {
    bool freeSpin = false;
    int returnDays = 0;
};

} // namespace game
