#pragma once

// The board's own view of its clearing; only the board's files include it.
#include "game/view/effects/FlyingScore.h"
#include "game/view/effects/MatchLetterEffect.h"
#include "game/view/game/Board.h"
#include "game/view/game/BoardPassengers.h"
#include "game/view/game/GameAssets.h"

namespace game {

// What the clearing shows on the board: the spelled letters' sparkle, the points rising, the
// blasts, and the tiles that go over the others.
class Board::ClearingView : public BoardClearing::Host {
public:
    explicit ClearingView(Board& b) : board_(b) {}
    bool live() const override { return !board_.disposed_; }
    bool animating() const override { return board_.playing_; }
    platform::Point placeOf(const BoardTile* tile) const override { return posOf(tile); }
    void batDestroyed() override { board_.passengers_->batDestroyed(); }
    void hideHint() override { board_.hideHint(); }
    void letterSpelled(const BoardTile& t) override
    {
        MatchLetterEffect::create(board_.juggler(), board_.layer(EFFECTS_LAYER), t.row(), t.column())->play();
    }
    void letterScored(platform::Point at, int points, int m) override
    {
        FlyingScore::create(board_.juggler(), board_.layer(EFFECTS_LAYER), board_.toEffects(at), points,
                            {.isLetterScore = true, .duration = 1.2, .scale = m == 2 ? 1.2 : 1, .multiplier = m})
            ->play();
    }
    void bossKilled(platform::Point at, int points) override
    {
        // The boss covers 2 x 2 cells: its points rise from its middle.
        const platform::Point corner = board_.toEffects(at);
        FlyingScore::create(board_.juggler(), board_.layer(EFFECTS_LAYER),
                            {corner.x + Item::SLOT_SIZE, corner.y + Item::SLOT_SIZE}, points)
            ->play();
    }
    void bombWentOff(const BoardTile& bomb, BombKind k) override { board_.bombs_->showBlast(bomb, k); }
    void raise(BoardTile& tile) override
    {
        if (Item* v = viewOf(&tile))
            v->setContainer(board_.layer(EFFECTS_LAYER));
    }

private:
    Board& board_;
};

} // namespace game
