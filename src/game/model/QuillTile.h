#pragma once

#include "game/model/BoardTile.h"

namespace game {

// The collectable of "collect" levels: it falls with the tiles and is taken at the bottom.
class QuillTile : public BoardTile {
public:
    static std::shared_ptr<QuillTile> create(int row, int column) { return make<QuillTile>(row, column); }

    bool isCollectable() const override { return true; }
    bool resistsHammer() const override { return true; }
    // Taken at the bottom: it goes at once.
    void remove(bool = false) override
    {
        removed_ = true;
        dispose();
    }

protected:
    friend class BoardTile;
    QuillTile(int row, int column) : BoardTile(QUILL_COLLECTABLE_TYPE, row, column) {}
};

} // namespace game
