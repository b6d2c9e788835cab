#pragma once

#include "game/model/LetterTile.h"

#include <memory>

namespace game {

class DoubleLetterTile;
using spDoubleLetterTile = std::shared_ptr<DoubleLetterTile>;

// One half of a double-letter pair: two tiles in neighbouring cells, each with its own letter,
// that fall, go and join chains together; the upper or left half is the origin.
class DoubleLetterTile : public LetterTile {
public:
    static spDoubleLetterTile create(std::string type, int row, int column, spLetterModel letter, bool isOrigin,
                                     const spDoubleLetterTile& mate = nullptr);

    DoubleLetterTile* mate() const { return mate_.lock().get(); }
    spDoubleLetterTile matePtr() const { return mate_.lock(); }
    void setMate(const spDoubleLetterTile& mate) { mate_ = mate; }

    bool isMovable() const override { return true; }
    const BoardModel::Tile* pairMate() const override { return mate(); }
    DoubleLetterTile* asPairHalf() override { return this; }

protected:
    friend class BoardTile;
    DoubleLetterTile(std::string type, int row, int column, spLetterModel letter, bool isOrigin,
                     const spDoubleLetterTile& mate);
    void onDispose() override;

private:
    std::weak_ptr<DoubleLetterTile> mate_;
};

} // namespace game
