#pragma once

#include "game/view/game/Letter.h"

namespace game {

class FlyingLetter;
using spFlyingLetter = std::shared_ptr<FlyingLetter>;

// An extra letter that rides on a plain letter tile and stands for the tile's own letter.
class FlyingLetter : public Letter, public LetterPassenger {
public:
    // Sends it to the tile; only a plain letter tile is taken.
    void flyToNewItem(LetterTile* tile) override;
    LetterTile* currentTile() const;
    bool flying() const { return flying_; }
    const std::string& passengerChar() const override { return letterTile().letter()->getChar(); }
    int passengerPoints() const override { return letterTile().letter()->getPoints(); }
    void addDestination(int row, int column, double delay = 0) override { tile_->addDestination(row, column, delay); }
    void remove() override { dispose(); }
    void dispose() override;

protected:
    friend class Item;
    // The letter it carries rides as a tile of its own, off the grid.
    FlyingLetter(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, spLetterModel letter = nullptr);
    std::string backingName() const override { return "gems/flyingLetter"; }

private:
    std::weak_ptr<BoardTile> riding_;
    bool flying_ = false;
    void unbind();
};

} // namespace game
