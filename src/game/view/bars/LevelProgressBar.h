#pragma once

#include "game/model/LevelMode.h"
#include "game/view/bars/GoalItem.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

// The goal of every mode but collect and tasks: an objective, the mode's icon and a counter.
class LevelProgressBar : public GoalItem {
public:
    explicit LevelProgressBar(const BarServices& services);

    LevelMode mode() const { return mode_; }

    platform::spTextField txtObjective;

private:
    LevelMode mode_ = LevelMode::None;
    bool iconMade_ = false;

    void update(const std::string& type = {}, std::optional<platform::Point> from = std::nullopt);
    void updateCounter();
};

using spLevelProgressBar = std::shared_ptr<LevelProgressBar>;

} // namespace game
