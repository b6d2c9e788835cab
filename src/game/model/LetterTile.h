#pragma once

#include "game/model/BoardModel.h"
#include "game/model/BoardTile.h"
#include "game/model/LetterModel.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// Something riding or sitting on a letter tile (a flying letter, a bat): it travels with the tile.
class LetterPassenger {
public:
    virtual ~LetterPassenger() = default;
    virtual const std::string& passengerChar() const = 0;
    virtual int passengerPoints() const = 0;
    virtual void addDestination(int row, int column, double delay) = 0;
    // The bat's own removal; the flying letter's release.
    virtual void remove() = 0;
    virtual void dispose() = 0;
    // Off to another letter tile (the board moves its bats and flying letters after a word).
    virtual void flyToNewItem(LetterTile*) {}
    // Driven off: it rides nothing any more, though its going may still play.
    virtual bool passengerGone() const { return false; }
};

// What the picture of a letter tile follows beyond what every tile's does.
class LetterView {
public:
    virtual ~LetterView() = default;
    virtual void tileLetterChanged() {}
    // The ribbons or the ice layers now on the tile.
    virtual void tileLayersChanged(bool /*ice*/) {}
    // One ribbon or ice layer comes off, of the count there were.
    virtual void tileLayerTaken(bool /*ice*/, int /*before*/) {}
};

// The tile the player spells with: a letter, of one kind by its type (plain, bomb, wildcard,
// double-letter half), with ribbon or ice layers taken off one at a time, and what rides on it.
class LetterTile : public BoardTile, public BoardModel::Tile {
public:
    static std::shared_ptr<LetterTile> create(std::string type, int row, int column, spLetterModel letter = nullptr,
                                              int locks = 0);

    const spLetterModel& letter() const { return letter_; }
    // A letter of the same character changes nothing; none leaves the tile blank.
    void setLetter(spLetterModel letter);
    // A wildcard reads "", whatever it shows; a riding flying letter gives its own.
    const std::string& charRef() const;
    std::string getChar() const { return charRef(); }
    int points() const;

    int locks() const { return locks_; }
    void setLocks(int n);
    int ice() const { return ice_; }
    void setIce(int n);
    void unlock();
    void unfreeze();
    // Called once for every ribbon or ice layer taken off (the game model's lock count).
    void setLayerTakenHandler(std::function<void()> fn) { onLayerTaken_ = std::move(fn); }

    void setSelected(bool s) override;
    LetterPassenger* blockingBat() const { return blockingBat_; }
    // A bat on it takes it out of the chain and its marks.
    void setBlockingBat(LetterPassenger* bat);
    LetterPassenger* flyingLetter() const { return flyingLetter_; }
    void setFlyingLetter(LetterPassenger* letter) { flyingLetter_ = letter; }
    const std::string& removeSound() const { return removeSound_; }
    void setRemoveSound(std::string id) { removeSound_ = std::move(id); }
    bool isOrigin() const { return origin_; }

    bool isMovable() const override { return ice_ == 0; }
    bool isLetter() const override { return true; }
    LetterTile* asLetter() override { return this; }
    const LetterTile* asLetter() const override { return this; }
    // Ribbons and ice count as locks of the level.
    int locksHeld() const override { return locks_ + ice_; }
    // A bat on it counts as a lock too, and goes with it.
    void uncount(TileHost& board) override;
    bool isWildcard() const { return type_ == WILDCARD_LETTER_TYPE; }
    bool isDoubleLetter() const { return type_ == VERTICAL_DBL_LETTER_TYPE || type_ == HORIZONTAL_DBL_LETTER_TYPE; }
    // Its passengers move with it, whatever the tile does.
    void addDestination(int row, int column, double delay = 0) override;
    // A bat on it goes first; a bomb letter goes at once, without its leaving.
    void remove(bool exploded = false) override;

    // The hint finder's view of the tile.
    std::string_view hintChar() const override { return charRef(); }
    bool isBlank() const override { return letter_->isBlank() && !isWildcard(); }
    bool hasBat() const override { return blockingBat_ != nullptr; }
    const BoardModel::Tile* pairMate() const override { return nullptr; }
    void setHinted(bool hinted, double delaySeconds) override;

protected:
    friend class BoardTile;
    LetterTile(std::string type, int row, int column, spLetterModel letter, int locks);
    void onDispose() override;
    LetterView* picture() const { return dynamic_cast<LetterView*>(view_); }

    spLetterModel letter_;
    int locks_ = 0;
    int ice_ = 0;
    LetterPassenger* flyingLetter_ = nullptr;
    LetterPassenger* blockingBat_ = nullptr;
    bool origin_ = false;
    std::string removeSound_;
    std::function<void()> onLayerTaken_;
};

using spLetterTile = std::shared_ptr<LetterTile>;

} // namespace game
