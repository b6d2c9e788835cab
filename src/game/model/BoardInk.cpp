/*
 * Tracks how many ink layers lie under each cell in a sparse map: lay fills it from the layout,
 * take wears it down, and a missing entry means no ink. Both report changes through the changed_
 * callback, which must be set before lay if the first layers are to be seen.
 */
#include "game/model/BoardInk.h"

#include <algorithm>

namespace game {

void BoardInk::lay(const std::vector<std::vector<Serializer::LayoutCell>>& layout)
{
    for (int r = 0; r < static_cast<int>(layout.size()); ++r)
        for (int c = 0; c < static_cast<int>(layout[r].size()); ++c) {
            const auto& cell = layout[r][c];
            if (cell.type == Serializer::NOTHING || !cell.jelly)
                continue;
            const int layers = *cell.jelly == Serializer::DOUBLE_INK ? 2 : *cell.jelly == Serializer::SINGLE_INK ? 1 : 0;
            if (layers == 0)
                continue;
            const int before = at(r, c);
            layers_[{r, c}] = layers;
            if (changed_)
                changed_({r, c}, before, layers);
        }
}

int BoardInk::at(int row, int column) const
{
    auto it = layers_.find({row, column});
    return it == layers_.end() ? 0 : it->second;
}

int BoardInk::take(int row, int column, int layers)
{
    auto it = layers_.find({row, column});
    if (it == layers_.end() || layers <= 0)
        return 0;
    const int before = it->second;
    const int taken = std::min(before, layers);
    // Erasing at zero keeps clean cells out of cells(). Asking 3 layers of a cell with 2 takes 2,
    // erases it and reports 2 to 0.
    if (taken == before)
        layers_.erase(it);
    else
        it->second = before - taken;
    if (changed_)
        changed_({row, column}, before, before - taken);
    return taken;
}

} // namespace game
