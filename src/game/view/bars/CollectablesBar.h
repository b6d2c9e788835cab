#pragma once

#include "game/view/bars/GoalItem.h"

#include <memory>

namespace game {

// The goal of a collect-mode level: the quills still to bring down.
class CollectablesBar : public GoalItem {
public:
    explicit CollectablesBar(const BarServices& services);

    platform::spTextField txtObjective;

private:
    void updateCounter();
};

using spCollectablesBar = std::shared_ptr<CollectablesBar>;

} // namespace game
