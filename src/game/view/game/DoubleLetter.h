#pragma once

#include "game/view/game/Letter.h"

#include <memory>

namespace game {

class DoubleLetter;
using spDoubleLetter = std::shared_ptr<DoubleLetter>;

// One half of a double-letter pair: two tiles in neighbouring cells, each with its own letter,
// on one backing that the upper or left half (the origin) draws.
class DoubleLetter : public Letter {
public:
    DoubleLetter* mate() const { return mate_.lock().get(); }
    spDoubleLetter matePtr() const { return mate_.lock(); }
    void setMate(const spDoubleLetter& mate) { mate_ = mate; }

    void setType(const std::string& type) override { type_ = type; }
    bool isMovable() const override { return true; }
    void remove(bool exploded = false) override;
    void dispose() override;
    const BoardModel::Tile* pairMate() const override { return mate(); }
    DoubleLetter* asPairHalf() override { return this; }

protected:
    friend class Item;
    DoubleLetter(platform::Juggler& juggler, platform::DisplayObjectContainer* container,
                 std::string type = HORIZONTAL_DBL_LETTER_TYPE, int row = 0, int column = 0,
                 spLetterModel letter = nullptr, bool isOrigin = false, const spDoubleLetter& mate = nullptr);

    std::string backingName() const override;
    platform::Rectangle backingFrame() const override;
    platform::DisplayObject* wobbleTarget() override { return letterView_.get(); }
    void updatePosition(int row, int column, double delay) override;

private:
    std::weak_ptr<DoubleLetter> mate_;
};

} // namespace game
