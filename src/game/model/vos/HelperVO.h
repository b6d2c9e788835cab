#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

// What the game reads of a booster's params, read whenever its record is filled.
struct HelperParams {
    int coolDown = 0;   // seconds before another gift of it may be accepted
    int extraMoves = 0; // moves the moves boosters add
    int extraTime = 0;  // seconds the time boosters add
    int tilesNo = 0;    // tiles a pre-level tile booster changes
    int locksNo = 0;    // locks the lock remover opens
    std::vector<std::string> types{}; // the tile kinds the bonus-tile booster makes, in the order written

    // Counts are whole numbers from 0 up (a number or its text, the fraction cut off); "types" is
    // comma-separated text or a list of texts. A value of another kind reads as none, and a line
    // of problems says which and why.
    static HelperParams read(const platform::Value& params, std::vector<std::string>& problems);
    // A whole number from 0 up as the counts are read; none for anything else.
    static std::optional<int> wholeCount(const platform::Value& v);
};

// One booster of the catalogue with the player's holding of it. Its name is also the key of its
// texts ("helper_" + name) and pictures ("helpers/" + name, "helpers/" + name + "2x").
class HelperVO : public core::GenericVO {
public:
    static constexpr const char* PRE_LEVEL_TYPE = "preLevel";
    static constexpr const char* IN_GAME_TYPE = "inGame";
    static constexpr const char* FIXED_GAME_TYPE = "fixed";

    explicit HelperVO(const platform::Value& source = {}) { fromObject(source); }

    core::OptString name;
    core::OptString type;
    int32_t minLevel = 0;
    int32_t cost = 0;
    core::OptString currency;
    bool allowAsGift = false;
    int32_t amount = 0;
    int32_t cooldown = 0;
    platform::Value params = nullptr;
    platform::Value modes = nullptr;
    int32_t unlockLevel = 0;

    // `params` as read at the last fill, and what in them could not be read.
    HelperParams settings{};
    std::vector<std::string> paramProblems{};

    void fromObject(const platform::Value& source) override;

    std::string id() const { return name.value_or(""); }
    bool isType(const char* t) const { return type && *type == t; }

    CORE_FIELDS(HelperVO, core::GenericVO, name, type, minLevel, cost, currency, allowAsGift, amount, cooldown,
                params, modes, unlockLevel)
};

} // namespace game
