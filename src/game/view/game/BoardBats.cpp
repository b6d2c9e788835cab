/*
 * Tops up and moves the two kinds of passenger that ride on letters: blocking bats and flying
 * letters. The add methods count what the grid's letters carry now, take that from the level's
 * maximum and send the missing number to drawn tiles; the move methods roll a chance for each
 * passenger and send the lucky ones to another tile. Bats also weigh on the lock count: placing
 * one adds a lock and its died hook takes it off again, so the two must stay paired.
 */
#include "game/view/game/Board.h"

#include "core/utils/Random.h"
#include "game/events/BoardEvent.h"
#include "game/model/GameModel.h"
#include "game/view/game/BlockingBat.h"
#include "game/view/game/FlyingLetter.h"
#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

const std::vector<Value>& letterSelectors()
{
    static const std::vector<Value> s{Value(Item::NORMAL_TYPE),       Value(Item::CROSS_BOMB_TYPE),
                                      Value(Item::WRAPPED_BOMB_TYPE), Value(Item::COLUMN_BOMB_TYPE),
                                      Value(Item::ROW_BOMB_TYPE),     Value(Item::CROSS_LINE_BOMB_TYPE)};
    return s;
}

} // namespace

// Bats are found through the letters that carry them, not through bats_. A bat whose
// passengerGone() is already true is left out, so its place counts as free when addBlockingBats
// works out the shortfall; the find keeps a bat reached from two cells from counting twice.
std::vector<LetterPassenger*> Board::getBlockingBats() const
{
    std::vector<LetterPassenger*> out;
    for (const auto& row : grid_->itemsMatrix())
        for (const auto& t : row)
            if (auto* l = letterIn(t.get()))
                if (auto* b = l->blockingBat(); b && !b->passengerGone())
                    if (std::find(out.begin(), out.end(), b) == out.end())
                        out.push_back(b);
    return out;
}

std::vector<LetterPassenger*> Board::getFlyingLetters() const
{
    std::vector<LetterPassenger*> out;
    for (const auto& row : grid_->itemsMatrix())
        for (const auto& t : row)
            if (auto* l = letterIn(t.get()))
                if (auto* f = l->flyingLetter())
                    if (std::find(out.begin(), out.end(), f) == out.end())
                        out.push_back(f);
    return out;
}

std::shared_ptr<BlockingBat> Board::makeBat()
{
    bats_.erase(std::remove_if(bats_.begin(), bats_.end(), [](const auto& b) { return b->isDisposed(); }),
                bats_.end());
    BlockingBat::Hooks hooks;
    // Gives back the lock that placeLayoutBat or addBlockingBats added for this bat. Once the
    // board is disposed the count is left alone.
    hooks.died = [this] {
        if (!disposed_)
            addLocksLeft(-1);
    };
    auto* dispatcher = services_.dispatcher;
    hooks.landed = [this, dispatcher](LetterTile* tile) {
        if (disposed_ || !dispatcher)
            return;
        BoardEvent e(BoardEvent::BLOCKING_BAT_LANDED, tile);
        dispatcher->dispatchEvent(e);
    };
    auto bat = BlockingBat::create(juggler(), layer(FOREGROUND_LAYER), std::move(hooks));
    bats_.push_back(bat);
    return bat;
}

bool Board::placeLayoutBat(LetterTile* letter)
{
    // A null letter gets no bat and adds no lock, so the caller can tell from false that the count
    // is unchanged.
    if (!letter)
        return false;
    makeBat()->updateItem(letter);
    addLocksLeft(1);
    return true;
}

void Board::addBlockingBats()
{
    if (disposed_ || levelVO_->blockingBatMax <= 0)
        return;
    // The loss of a bat buys one call without newcomers: the flag is used up here, and a
    // replacement can come with the next call at the earliest.
    if (destroyedBlockingBat_) {
        destroyedBlockingBat_ = false;
        return;
    }
    // With a maximum of 3 and one bat riding, n is 2; a board already at or over its maximum gives
    // zero or less and draws nothing.
    const int n = levelVO_->blockingBatMax - static_cast<int>(getBlockingBats().size());
    if (n <= 0)
        return;
    for (BoardTile* t : getCandidates(n, letterSelectors()))
        if (auto* l = letterIn(t)) {
            makeBat()->flyToNewItem(l);
            addLocksLeft(1);
        }
}

void Board::moveBlockingBats()
{
    if (disposed_ || !modelPlaying() || levelVO_->blockingBatMax <= 0)
        return;
    auto bats = getBlockingBats();
    auto tiles = getCandidates(static_cast<int>(bats.size()), letterSelectors());
    // The shorter list sets the limit, as fewer tiles than bats may be drawn. Each bat rolls for
    // itself, so some may leave while others stay.
    for (size_t i = 0; i < std::min(bats.size(), tiles.size()); ++i)
        if (core::Random::next() * 100 < BoardRules::BAT_MOVE_CHANCE)
            bats[i]->flyToNewItem(letterIn(tiles[i]));
}

void Board::addFlyingLetters()
{
    if (disposed_ || !modelPlaying() || levelVO_->flyingMax <= 0)
        return;
    const int n = levelVO_->flyingMax - static_cast<int>(getFlyingLetters().size());
    if (n <= 0)
        return;
    auto pool = grid_->getLettersPool();
    for (BoardTile* t : getCandidates(n, letterSelectors())) {
        auto* l = letterIn(t);
        if (!l)
            continue;
        auto fl = Item::make<FlyingLetter>(juggler(), layer(FOREGROUND_LAYER), drawLetter(pool));
        // Starts up and left of the layer's origin, so the letter comes in from there when
        // flyToNewItem sends it off.
        fl->setPosition(-200, -200);
        flyingLetters_.push_back(fl);
        fl->flyToNewItem(l);
        if (!fl->flying())
            fl->dispose(); // drawn a tile it cannot ride
    }
    // Sweeps out the letters disposed in the loop above, and with them those disposed since the
    // last sweep.
    flyingLetters_.erase(std::remove_if(flyingLetters_.begin(), flyingLetters_.end(),
                                        [](const auto& f) { return f->isDisposed(); }),
                         flyingLetters_.end());
}

void Board::moveFlyingLetters()
{
    if (disposed_ || !modelPlaying() || levelVO_->flyingMax <= 0)
        return;
    auto letters = getFlyingLetters();
    auto tiles = getCandidates(static_cast<int>(letters.size()), letterSelectors());
    for (size_t i = 0; i < letters.size(); ++i)
        if (i < tiles.size() && tiles[i] && core::Random::next() * 100 < BoardRules::FLYING_LETTER_MOVE_CHANCE)
            letters[i]->flyToNewItem(letterIn(tiles[i]));
}

void Board::onBlockingBatLanded(Event& ev)
{
    auto* e = dynamic_cast<BoardEvent*>(&ev);
    if (!e || !modelPlaying())
        return;
    if (std::find(selectedItems_.begin(), selectedItems_.end(), e->item) != selectedItems_.end())
        clearSelection();
}

} // namespace game
