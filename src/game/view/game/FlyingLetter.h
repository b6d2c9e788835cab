#pragma once

#include "game/view/game/Letter.h"

namespace game {

class FlyingLetter;
using spFlyingLetter = std::shared_ptr<FlyingLetter>;

// An extra letter that rides on a plain letter tile and stands for the tile's own letter.
class FlyingLetter : public Letter, public LetterPassenger {
public:
    // Sends it to the tile; only a plain letter tile is taken.
    void flyToNewItem(Letter* tile) override;
    Letter* currentTile() const;
    bool flying() const { return flying_; }
    const std::string& passengerChar() const override { return letter_->getChar(); }
    int passengerPoints() const override { return letter_->getPoints(); }
    void addDestination(int row, int column, double delay = 0) override;
    void remove() override;
    void remove(bool exploded) override { Letter::remove(exploded); }
    void dispose() override;

protected:
    friend class Item;
    FlyingLetter(platform::Juggler& juggler, platform::DisplayObjectContainer* container, spLetterModel letter = nullptr);
    std::string backingName() const override { return "gems/flyingLetter"; }

private:
    std::weak_ptr<Item> tile_;
    bool flying_ = false;
    void unbind();
};

} // namespace game
