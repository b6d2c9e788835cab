#pragma once

#include "game/model/Serializer.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace game {

// The ink under the cells of an ink level, without a display: one or two layers a cell, laid from
// the layout and taken off a layer or more at a time. Its pictures follow each change.
class BoardInk {
public:
    using Cell = std::pair<int, int>; // row, column
    // The layers of a cell went from before to after (0 when laid; 0 after when it is clean).
    using Changed = std::function<void(Cell cell, int before, int after)>;

    void setChanged(Changed changed) { changed_ = std::move(changed); }
    // The layout's single and double ink, on the cells that are not holes.
    void lay(const std::vector<std::vector<Serializer::LayoutCell>>& layout);
    // The layers at a cell: 0, 1 or 2.
    int at(int row, int column) const;
    // Takes up to that many layers off the cell; returns the layers it took.
    int take(int row, int column, int layers);
    const std::map<Cell, int>& cells() const { return layers_; }

private:
    std::map<Cell, int> layers_;
    Changed changed_;
};

} // namespace game
