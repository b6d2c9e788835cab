#pragma once

#include "game/model/BoardTile.h"

namespace platform {
class EventDispatcher;
}

namespace game {

// What the picture of a poison vial follows beyond what every tile's does.
class MovesBombView {
public:
    virtual ~MovesBombView() = default;
    virtual void tileMovesChanged() {}
    // A hit breaks it.
    virtual void tileBroken() {}
};

// A poison vial: it falls like a letter and counts down with every change of the moves left.
class MovesBombTile : public BoardTile {
public:
    static std::shared_ptr<MovesBombTile> create(int row, int column, int moves)
    {
        return make<MovesBombTile>(row, column, moves);
    }

    int moves() const { return moves_; }
    void setMoves(int n);
    bool clearedByNeighbourWord() const override { return true; }
    bool clearedByUnlocker() const override { return true; }
    // Out of moves: the poison goes off.
    bool spent() const override { return !removed_ && moves_ <= 0; }
    void destroyOn(TileHost& board, bool exploded) override;
    void uncount(TileHost& board) override { board.vialGone(); }
    // Follows "movesLeftChange" on the dispatcher until it leaves or goes.
    void listenTo(platform::EventDispatcher* dispatcher);
    void remove(bool exploded = false) override;

protected:
    friend class BoardTile;
    MovesBombTile(int row, int column, int moves) : BoardTile(MOVES_BOMB_TYPE, row, column), moves_(moves) {}
    void onDispose() override { stopListening(); }

private:
    int moves_;
    platform::EventDispatcher* dispatcher_ = nullptr;
    void stopListening();
    MovesBombView* picture() const { return dynamic_cast<MovesBombView*>(view_); }
};

} // namespace game
