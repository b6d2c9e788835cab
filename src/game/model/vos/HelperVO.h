#pragma once

#include "core/vos/GenericVO.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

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

    std::string id() const { return name.value_or(""); }
    bool isType(const char* t) const { return type && *type == t; }
    // A whole number of the booster's params; fallback when missing or not a number.
    int param(const std::string& key, int fallback = 0) const;

    CORE_FIELDS(HelperVO, core::GenericVO, name, type, minLevel, cost, currency, allowAsGift, amount, cooldown,
                params, modes, unlockLevel)
};

} // namespace game
