#pragma once

#include "game/model/DoubleLetterTile.h"
#include "game/view/game/Letter.h"

#include <memory>

namespace game {

class DoubleLetter;
using spDoubleLetter = std::shared_ptr<DoubleLetter>;

// The picture of one half of a double-letter pair: its own letter, on one backing that the upper
// or left half (the origin) draws over both cells.
class DoubleLetter : public Letter {
public:
    DoubleLetterTile& pairTile() const { return static_cast<DoubleLetterTile&>(*tile_); }

    // A half never redraws for a change of type.
    void tileTypeChanged(const std::string&) override {}
    void tileLeaving(bool exploded) override;

protected:
    friend class Item;
    DoubleLetter(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container,
                 std::shared_ptr<DoubleLetterTile> tile);

    std::string backingName() const override;
    platform::Rectangle backingFrame() const override;
    platform::DisplayObject* wobbleTarget() override { return letterView_.get(); }
    void updatePosition(int row, int column, double delay) override;
};

} // namespace game
