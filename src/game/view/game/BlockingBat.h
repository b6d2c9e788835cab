/*
 * Declares a sprite that is also a letter's passenger: the board's code drives it through the
 * LetterPassenger overrides, and it reports back through two hooks. Instances come from create,
 * and the tie to a tile exists only between landing and disposal.
 */
#pragma once

#include "game/model/LetterTile.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <functional>

namespace game {

class BlockingBat;
using spBlockingBat = std::shared_ptr<BlockingBat>;

// A bat that sits on a letter and keeps it out of words until it is driven off.
class BlockingBat : public platform::Sprite, public LetterPassenger {
public:
    // Either hook may be left empty; each is tested before it is called.
    struct Hooks {
        std::function<void()> died;            // its lock is taken back
        std::function<void(LetterTile*)> landed; // it has bound itself to the tile
    };
    static spBlockingBat create(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, Hooks hooks);

    void flyToNewItem(LetterTile* tile) override;
    void updateItem(LetterTile* tile);
    // The delay is in seconds and holds back the move only: row() and column() change at once.
    void addDestination(int row, int column, double delay = 0) override;
    void remove() override;
    void dispose() override;

    // Null while flying in, and once the tile is gone or has taken another passenger.
    LetterTile* currentTile() const;
    bool removed() const { return removed_; }
    bool passengerGone() const override { return removed_; }
    bool flying() const { return flying_; }
    int row() const { return row_; }
    int column() const { return column_; }
    const std::string& passengerChar() const override;
    int passengerPoints() const override { return 0; }

private:
    BlockingBat(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, Hooks hooks);
    // Held by reference, so the juggler must outlive the bat.
    platform::Juggler& juggler_;
    spGameAssets assets_;
    platform::DisplayObjectContainer* container_;
    Hooks hooks_;
    std::weak_ptr<BoardTile> tile_;
    // The cell last landed on or ordered, -1 before the first landing.
    int row_ = -1, column_ = -1;
    bool removed_ = false, flying_ = false, moved_ = false;
    platform::spMovieClip picture_;
    platform::DelayedCallPtr idleCall_;

    void showClip(const std::string& prefix, bool loop);
    void unbind();
    void scheduleIdle();
    void idle();
};

} // namespace game
