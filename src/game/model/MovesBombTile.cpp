/*
 * Counts a tile down by one on each MOVES_LEFT_CHANGE event while it listens, with setMoves
 * stopping at zero and telling the picture. Both remove and onDispose end the listening, because
 * the listener captures this and must not outlive the tile.
 */
#include "game/model/MovesBombTile.h"

#include "game/events/ScoreEvent.h"
#include "platform/event/EventDispatcher.h"

namespace game {

void MovesBombTile::setMoves(int n)
{
    moves_ = n < 0 ? 0 : n;
    if (auto* v = picture())
        v->tileMovesChanged();
}

void MovesBombTile::listenTo(platform::EventDispatcher* dispatcher)
{
    // Leaving the earlier dispatcher first means a second call cannot make one event count twice;
    // a null dispatcher just ends the listening.
    stopListening();
    dispatcher_ = dispatcher;
    if (dispatcher_)
        dispatcher_->addEventListener(ScoreEvent::MOVES_LEFT_CHANGE, [this](platform::Event&) { setMoves(moves_ - 1); },
                                      this);
}

void MovesBombTile::stopListening()
{
    if (dispatcher_)
        dispatcher_->removeEventListener(ScoreEvent::MOVES_LEFT_CHANGE, this);
    dispatcher_ = nullptr;
}

void MovesBombTile::remove(bool exploded)
{
    stopListening();
    BoardTile::remove(exploded);
}

void MovesBombTile::destroyOn(TileHost& board, bool exploded)
{
    board.takeTile(this, exploded);
    board.vialGone();
    if (auto* v = picture())
        v->tileBroken();
    board.addLetterBudget(1);
}

} // namespace game
