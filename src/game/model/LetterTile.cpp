/*
 * Holds a tile's letter, layers and riders, and its setters tell the picture of a change after the
 * new value is stored. unlock() and unfreeze() take one layer through setLocks() and setIce(),
 * then call the layer handler, which the plain setters do not. The riders are raw pointers that
 * follow the tile's moves; removal sends the bat off first, and disposal ends the flying letter.
 */
#include "game/model/LetterTile.h"

#include <algorithm>

namespace game {

namespace {

// One shared record stands for no letter, so letter_ is not null and can be read unchecked.
const spLetterModel& blankLetter()
{
    static const spLetterModel blank = std::make_shared<LetterModel>();
    return blank;
}

} // namespace

LetterTile::LetterTile(std::string type, int row, int column, spLetterModel letter, int locks)
    : BoardTile(std::move(type), row, column), letter_(letter ? std::move(letter) : blankLetter()),
      locks_(std::max(0, locks))
{
}

std::shared_ptr<LetterTile> LetterTile::create(std::string type, int row, int column, spLetterModel letter,
                                               int locks)
{
    return make<LetterTile>(std::move(type), row, column, std::move(letter), locks);
}

void LetterTile::setLetter(spLetterModel letter)
{
    // The characters alone are compared, so a record with the same character but other points is
    // ignored.
    if (letter && letter->getChar() == letter_->getChar())
        return;
    if (!letter && letter_->isBlank())
        return;
    letter_ = letter ? std::move(letter) : blankLetter();
    if (auto* v = picture())
        v->tileLetterChanged();
}

const std::string& LetterTile::charRef() const
{
    static const std::string none;
    if (flyingLetter_)
        return flyingLetter_->passengerChar();
    if (isWildcard())
        return none;
    return letter_->getChar();
}

int LetterTile::points() const
{
    if (flyingLetter_)
        return flyingLetter_->passengerPoints();
    // Unlike charRef(), a wildcard gives the points of the letter it shows.
    return letter_->getPoints();
}

void LetterTile::setLocks(int n)
{
    n = std::max(0, n);
    if (n == locks_)
        return;
    locks_ = n;
    if (auto* v = picture())
        v->tileLayersChanged(false);
}

void LetterTile::setIce(int n)
{
    n = std::max(0, n);
    if (n == ice_)
        return;
    ice_ = n;
    if (auto* v = picture())
        v->tileLayersChanged(true);
}

void LetterTile::unlock()
{
    if (locks_ <= 0)
        return;
    // The picture hears of the layer before the count drops: from 2 locks it is told 2, then
    // setLocks(1) reports the change, and the handler runs last with 1 left.
    if (auto* v = picture())
        v->tileLayerTaken(false, locks_);
    setLocks(locks_ - 1);
    if (onLayerTaken_)
        onLayerTaken_();
}

void LetterTile::unfreeze()
{
    if (ice_ <= 0)
        return;
    if (auto* v = picture())
        v->tileLayerTaken(true, ice_);
    setIce(ice_ - 1);
    if (onLayerTaken_)
        onLayerTaken_();
}

void LetterTile::setSelected(bool s)
{
    if (s == selected_)
        return;
    selected_ = s;
    if (!s && suitable_)
        setSuitable(false);
    if (view_)
        view_->tileSelectedChanged();
}

void LetterTile::setBlockingBat(LetterPassenger* bat)
{
    blockingBat_ = bat;
    if (bat) {
        setSelected(false);
        // Needed on its own: setSelected(false) returns early on a tile that was not selected and
        // would leave this mark standing.
        setSuitable(false);
    }
}

void LetterTile::addDestination(int row, int column, double delay)
{
    BoardTile::addDestination(row, column, delay);
    if (flyingLetter_)
        flyingLetter_->addDestination(row, column, delay);
    if (blockingBat_)
        blockingBat_->addDestination(row, column, delay);
}

void LetterTile::remove(bool exploded)
{
    if (removed_)
        return;
    if (blockingBat_) {
        LetterPassenger* bat = blockingBat_;
        // Let go before the call, so code reached from bat->remove() finds no bat here.
        blockingBat_ = nullptr;
        bat->remove();
    }
    if (isExplosive()) {
        // Set before dispose(), so a second remove() returns at once.
        removed_ = true;
        dispose();
        return;
    }
    BoardTile::remove(exploded);
}

void LetterTile::onDispose()
{
    if (flyingLetter_) {
        LetterPassenger* f = flyingLetter_;
        flyingLetter_ = nullptr;
        f->dispose();
    }
    blockingBat_ = nullptr;
    onLayerTaken_ = nullptr;
}

void LetterTile::uncount(TileHost& board)
{
    BoardTile::uncount(board);
    if (blockingBat_) {
        // The bat's lock is not part of locksHeld(), so it is taken off separately.
        board.addLocksLeft(-1);
        blockingBat_->dispose();
    }
}

void LetterTile::setHinted(bool hinted, double delaySeconds)
{
    if (view_)
        view_->tileHinted(hinted, delaySeconds);
}

} // namespace game
