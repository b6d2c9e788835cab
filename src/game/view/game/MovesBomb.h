#pragma once

#include "game/view/game/ObstacleTile.h"
#include "platform/display/TextField.h"

namespace platform {
class EventDispatcher;
}

namespace game {

// A poison vial: it falls like a letter and counts down with every change of the moves left.
class MovesBomb : public ObstacleTile {
public:
    static constexpr const char* MOVES_BOMB_TYPE = Item::MOVES_BOMB_TYPE;

    int moves() const { return moves_; }
    bool clearedByNeighbourWord() const override { return true; }
    bool clearedByUnlocker() const override { return true; }
    // Out of moves: the poison goes off.
    bool spent() const override { return !removed_ && moves_ <= 0; }
    void destroyOn(TileHost& board, bool exploded) override;
    void uncount(TileHost& board) override;
    void setMoves(int n);
    // Follows "movesLeftChange" on the dispatcher until it leaves or is disposed.
    void listenTo(platform::EventDispatcher* dispatcher);
    void setSuitable(bool s) override;
    void remove(bool exploded = false) override;
    void dispose() override;

protected:
    friend class Item;
    MovesBomb(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row = 0, int column = 0,
              int moves = 10);
    void createChildren() override;
    std::string leaveSound() const override { return ""; }

private:
    int moves_;
    platform::spTextField label_;
    platform::EventDispatcher* dispatcher_ = nullptr;
    void stopListening();
};

using spMovesBomb = std::shared_ptr<MovesBomb>;

} // namespace game
