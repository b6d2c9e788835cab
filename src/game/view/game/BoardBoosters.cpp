/*
 * Carries out the player's boosters and draws the random tiles that they work on. A booster passes
 * its checks, changes the grid or starts an effect whose callback does so, and then reports back
 * through the host: a drop where one is needed, and helperDone to say that the work is finished.
 * The effect callbacks hold shared pointers and ask host_.live() first, since a tile or the board
 * itself may go while the picture plays. The moving flag and the touch mode belong to the host and
 * are shared with the rest of the board.
 */
#include "game/view/game/BoardBoosters.h"

#include "core/utils/ArrayUtil.h"
#include "core/utils/Random.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/DoubleLetterTile.h"
#include "game/model/GameModel.h"
#include "game/view/effects/AnimatedEffect.h"
#include "game/view/effects/DroppedLetter.h"
#include "game/view/game/BoardTimings.h"
#include "game/view/game/GameAssets.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace game {

using namespace platform;

namespace {

// One selector list mixes tile types, held as strings, with layout codes, held as numbers. This
// looks only at the strings and hasCode only at the numbers, so neither kind can match the other
// by accident.
bool hasSelector(const std::vector<Value>& selectors, const std::string& name)
{
    for (const Value& s : selectors)
        if (s.isString() && s.toString() == name)
            return true;
    return false;
}

bool hasCode(const std::vector<Value>& selectors, std::initializer_list<int> codes)
{
    for (const Value& s : selectors)
        if (s.isNumber())
            for (int c : codes)
                if (s.toInt32() == c)
                    return true;
    return false;
}

} // namespace

BoardBoosters::BoardBoosters(BoardGrid& grid, const LevelVO& level, BoardClearing& clearing, Host host)
    : grid_(grid), level_(level), clearing_(clearing), host_(std::move(host))
{
}

// Works in two passes: first it gathers the tiles that match, then it draws from them without
// putting any back. An empty result means that nothing was asked for or the board is gone; a
// single null means that nothing matched, so callers must be ready for that entry.
std::vector<BoardTile*> BoardBoosters::candidates(int count, const std::vector<Value>& selectors) const
{
    std::vector<BoardTile*> out;
    if (!host_.live() || selectors.empty() || count <= 0)
        return out;
    const bool jelly = level_.levelMode() == GameModel::JELLY_MODE;
    std::vector<BoardTile*> eligible;
    for (int r = 0; r < static_cast<int>(grid_.itemsMatrix().size()); ++r)
        for (int c = 0; c < static_cast<int>(grid_.itemsMatrix()[r].size()); ++c) {
            BoardTile* t = grid_.itemsMatrix()[r][c].get();
            if (!t || t->removed() || t->isDisposed() || t->row() != r || t->column() != c)
                continue; // a boss counts once, by its top-left cell
            auto* l = letterIn(t);
            // The first case that fits decides, so what covers a tile hides what lies below. A
            // bomb under a bat matches only the bat's type, and a locked or frozen letter only the
            // ribbon and ice codes, never its own type. This keeps a draw for plain letters or
            // bombs from returning covered ones.
            bool ok;
            if (l && l->hasBat())
                ok = hasSelector(selectors, BoardTile::BLOCKING_BAT_TYPE);
            else if (l && (l->locks() > 0 || l->ice() > 0))
                ok = hasCode(selectors, {Serializer::SINGLE_RIBBON, Serializer::DOUBLE_RIBBON, Serializer::SINGLE_ICE,
                                         Serializer::DOUBLE_ICE});
            else if (jelly && hasCode(selectors, {Serializer::SINGLE_INK, Serializer::DOUBLE_INK}) &&
                     grid_.ink().at(t->row(), t->column()) > 0)
                ok = true;
            else if (l && hasSelector(selectors, BoardTile::NORMAL_CONSONTANT_TYPE) &&
                     l->type() == BoardTile::NORMAL_TYPE && !l->letter()->isBlank() && !l->letter()->isVowel())
                ok = true;
            else
                ok = hasSelector(selectors, t->type());
            if (ok)
                eligible.push_back(t);
        }
    if (eligible.empty()) {
        out.push_back(nullptr);
        return out;
    }
    // With five eligible tiles and a count of 3, three different ones come out; with two eligible
    // tiles both come out, in random order, and the loop ends early.
    while (static_cast<int>(out.size()) < count && !eligible.empty()) {
        size_t i = static_cast<size_t>(std::floor(core::Random::next() * static_cast<double>(eligible.size())));
        // Keeps the index in range should the product reach the list's size.
        if (i >= eligible.size())
            i = eligible.size() - 1;
        out.push_back(eligible[i]);
        eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

// The two changes are independent: an empty type leaves the type as it is, and a null letter
// leaves the letter.
void BoardBoosters::transform(BoardTile* tile, const std::string& type, spLetterModel letter)
{
    if (!tile || !host_.live())
        return;
    host_.assets->playSound("batLand");
    auto* l = letterIn(tile);
    if (!type.empty()) {
        // Must be read before setType, which can change the answer. A plain tile made into a bomb
        // gives 1 - 0, one more bomb; a bomb turned into another kind of bomb gives 1 - 1, no
        // change.
        const bool wasBomb = tile->isExplosive();
        if (type == BoardTile::WILDCARD_LETTER_TYPE && l)
            l->setLetter(nullptr);
        tile->setType(type);
        // The count follows the bombs on the board, also when a bomb turns into something else.
        clearing_.addBombsLeft((tile->isExplosive() ? 1 : 0) - (wasBomb ? 1 : 0));
    }
    if (letter && l) {
        // The falling picture shows the old letter, so it is made before setLetter replaces it.
        DroppedLetter::create(*host_.juggler, *host_.assets, host_.effects, tile->row(), tile->column(), l->letter())->play();
        l->setLetter(std::move(letter));
    }
    if (type != BoardTile::WILDCARD_LETTER_TYPE)
        host_.highlight(tile);
}

void BoardBoosters::closeTutorial()
{
    if (!host_.dispatcher || !host_.live())
        return;
    TutorialEvent e(TutorialEvent::CLOSE_TUTORIAL);
    host_.dispatcher->dispatchEvent(e);
}

void BoardBoosters::smash(BoardTile* tile)
{
    if (host_.moving() || !tile || tile->removed())
        return;
    // A refused tile costs nothing: the mode stays as it is and helperDone is not called, so the
    // player can aim again.
    if (tile->resistsHammer()) {
        host_.assets->playSound("select");
        return;
    }
    // Blocks a second blow while the hammer plays, as smash returns at once when the host says it
    // is moving.
    host_.setMoving(true);
    spBoardTile keep = BoardGrid::shared(tile);
    AnimatedEffect::create(host_.assets, host_.effects, tile->row(), tile->column(), "hammerAnim",
                           [this, keep] {
                               if (host_.live())
                                   smashed(keep.get());
                           },
                           "smash")
        ->play();
    closeTutorial();
}

void BoardBoosters::smashed(BoardTile* tile)
{
    spBoardTile keep = BoardGrid::shared(tile);
    // The tile may have gone while the hammer played. The blow is then skipped, but the mode, the
    // drop and helperDone below still follow, so the booster does not hang.
    if (!tile->removed() && !tile->isDisposed()) {
        auto* half = pairHalfIn(tile);
        DoubleLetterTile* mate = half ? half->mate() : nullptr;
        if (level_.levelMode() == GameModel::JELLY_MODE) {
            Point P = host_.placeOf(tile);
            // For a pair, the place reported is that of its origin half, whichever half was hit.
            if (half && !half->isOrigin() && mate)
                P = host_.placeOf(mate);
            std::vector<BoardTile*> cells{tile};
            if (mate)
                cells.push_back(mate);
            // The hammer takes every layer at once.
            for (BoardTile* c : cells)
                clearing_.cleanInk(*c, grid_.ink().at(c->row(), c->column()), ScoreEvent::point(P.x, P.y));
        }
        std::vector<BoardTile*> list{tile};
        clearing_.webCleared();
        if (tile->crackLock())
            clearing_.addLocksLeft(-1);
        // The other half goes in the same removal, so half a pair is not left on the board.
        if (mate)
            list.push_back(mate);
        if (auto* l = letterIn(tile)) {
            // The hammer strips every lock and then all ice in one blow, where the unlocker in
            // freeNext makes a single unlock or unfreeze call. The letter is bare by the time
            // remove gets it.
            while (l->locks() > 0)
                l->unlock();
            while (l->ice() > 0)
                l->unfreeze();
        }
        clearing_.remove(list, {.hitBosses = true});
    }
    if (!host_.live())
        return;
    host_.setMode(TouchMode::Normal);
    host_.scheduleDrop(BoardTimings::DROP_DELAY);
    host_.helperDone("smash");
    closeTutorial();
}

void BoardBoosters::switchTouch(BoardTile* tile)
{
    auto* l = letterIn(tile);
    // A pair's halves stay side by side, so they are not swapped.
    if (!l || l->removed() || !l->isMovable() || l->locks() > 0 || l->ice() > 0 || l->isDoubleLetter()) {
        host_.assets->playSound("select");
        return;
    }
    LetterTile* chosen = host_.picked();
    // The first touch only picks. The second swaps, unless it falls on the same letter, in which
    // case the pick is simply dropped. The selection is cleared even when swap turns the pair
    // down.
    if (!chosen) {
        host_.pick(l);
        host_.assets->playSound("select");
        return;
    }
    if (chosen != l)
        swap(chosen, l);
    chosen->setSuitable(false);
    host_.clearSelection();
}

void BoardBoosters::swap(BoardTile* a, BoardTile* b)
{
    if (!a || !b || a == b || host_.mode() != TouchMode::Switch || !host_.live())
        return;
    // A tile still on its way or already removed must not change cells, so nothing has been
    // touched when this returns.
    if (host_.tweening(a) || host_.tweening(b) || a->removed() || b->removed())
        return;
    host_.setMoving(true);
    // Both places are noted before the grid is written, so each tile is sent to the cell the other
    // one had at the start.
    const int ra = a->row(), ca = a->column(), rb = b->row(), cb = b->column();
    spBoardTile ka = BoardGrid::shared(a), kb = BoardGrid::shared(b);
    grid_.setItemAt(ra, ca, kb);
    grid_.setItemAt(rb, cb, ka);
    // The grid already holds the new order; the pictures catch up through these destinations, and
    // swapped() runs after SWAP_TIME.
    a->addDestination(rb, cb);
    b->addDestination(ra, ca);
    host_.startHint();
    host_.assets->playSound("swap");
    host_.later(BoardTimings::SWAP_TIME, [this] { swapped(); });
}

// Ends the switch. A swap empties no cell, so no drop is scheduled; the moving flag and the mode
// are reset first, and settled() is told last, when the board is ready for touches again.
void BoardBoosters::swapped()
{
    host_.setMoving(false);
    host_.setMode(TouchMode::Normal);
    host_.helperDone("switch");
    closeTutorial();
    host_.settled();
}

void BoardBoosters::shuffle()
{
    if (!host_.live())
        return;
    host_.assets->playSound("shuffle");
    // Only loose single letters take part. Locked, frozen, collectable and paired letters keep
    // their cells, as do tiles that are not letters.
    std::vector<BoardTile*> free;
    for (auto& row : grid_.itemsMatrix())
        for (auto& t : row) {
            auto* l = letterIn(t.get());
            if (l && !l->removed() && l->isMovable() && l->locks() == 0 && l->ice() == 0 && !l->isCollectable() &&
                !l->isDoubleLetter())
                free.push_back(l);
        }
    std::vector<BoardTile*> order = core::ArrayUtil::shuffle(free);
    std::vector<std::tuple<int, int, spBoardTile>> moves;
    for (int r = 0; r < static_cast<int>(grid_.levelData().size()); ++r)
        for (int c = 0; c < static_cast<int>(grid_.levelData()[r].size()); ++c) {
            if (grid_.levelData()[r][c].type == Serializer::NOTHING || order.empty())
                continue;
            // A cell is refilled only if its present tile is one of the free ones, so the tiles
            // leaving and the cells to fill are the same set.
            BoardTile* here = grid_.itemAt(r, c);
            if (!here || std::find(free.begin(), free.end(), here) == free.end())
                continue;
            moves.emplace_back(r, c, BoardGrid::shared(order.back()));
            order.pop_back();
        }
    // The grid is written only after the whole scan. Writing during the scan would let itemAt
    // return tiles already moved, and could drop a tile's last owner before it had its new cell;
    // the shares in moves prevent that.
    for (auto& [r, c, t] : moves)
        grid_.setItemAt(r, c, t);
    // Lower rows get a longer delay: row 0 one SHUFFLE_ROW_DELAY, row 4 five of them.
    for (auto& [r, c, t] : moves)
        t->addDestination(r, c, BoardTimings::SHUFFLE_ROW_DELAY * (r + 1));
    host_.scheduleDrop(BoardTimings::LONG_DROP_DELAY);
    host_.helperDone("shuffle");
}

void BoardBoosters::freeLocks(int count)
{
    if (!host_.live())
        return;
    std::vector<BoardTile*> drawn =
        candidates(count, {Value(Serializer::SINGLE_RIBBON), Value(Serializer::DOUBLE_RIBBON),
                           Value(Serializer::SINGLE_ICE), Value(Serializer::DOUBLE_ICE),
                           Value(BoardTile::AMULET_OBSTACLE_TYPE), Value(BoardTile::LOCKED_AMULET_OBSTACLE_TYPE),
                           Value(BoardTile::VIRUS_TYPE), Value(BoardTile::BLOCKING_BAT_TYPE),
                           Value(BoardTile::MOVES_BOMB_TYPE), Value(BoardTile::HORIZONTAL_DBL_LETTER_TYPE),
                           Value(BoardTile::VERTICAL_DBL_LETTER_TYPE)});
    // candidates marks "no match" with one null entry, which must go because freeNext uses its
    // tiles without checking them.
    drawn.erase(std::remove(drawn.begin(), drawn.end(), nullptr), drawn.end());
    // Nothing to free still completes, or the boosters bar would stay disabled.
    freeNext(std::move(drawn), 0, false);
}

// Handles one tile per call: the effect's callback frees the tile and then calls this again with
// the next index. dropNeeded gathers along the way whether any step calls for a drop, so at most
// one is scheduled, at the end.
void BoardBoosters::freeNext(std::vector<BoardTile*> tiles, size_t index, bool dropNeeded)
{
    if (!host_.live())
        return;
    if (index >= tiles.size()) {
        if (dropNeeded)
            host_.scheduleDrop(BoardTimings::DROP_DELAY);
        host_.helperDone("removeLocker");
        return;
    }
    std::vector<spBoardTile> keep;
    for (BoardTile* t : tiles)
        keep.push_back(BoardGrid::shared(t));
    // Read out here because the list is moved into the callback within the call below, after which
    // it can no longer be used.
    BoardTile* t = tiles[index];
    AnimatedEffect::create(host_.assets, host_.effects, t->row(), t->column(), "arrowAnim",
                           [this, keep = std::move(keep), tiles = std::move(tiles), index, dropNeeded]() mutable {
                               if (!host_.live())
                                   return;
                               BoardTile* t = tiles[index];
                               bool drop = dropNeeded;
                               if (!t->removed() && !t->isDisposed()) {
                                   auto* l = letterIn(t);
                                   auto* half = pairHalfIn(t);
                                   // One arrow takes off one thing, the outermost first: a locked
                                   // letter under a bat loses the bat and keeps its lock. Removing
                                   // a bat or a lock asks for no drop, while thawing and
                                   // destroying do.
                                   if (l && l->hasBat()) {
                                       l->blockingBat()->remove();
                                   } else if (l && l->locks() > 0) {
                                       l->unlock();
                                   } else if (l && l->ice() > 0) {
                                       l->unfreeze();
                                       drop = true;
                                   } else if (half) {
                                       if (DoubleLetterTile* m = half->mate())
                                           clearing_.destroy(m);
                                       clearing_.destroy(half);
                                       drop = true;
                                   } else if (t->clearedByUnlocker()) {
                                       clearing_.destroy(t);
                                       drop = true;
                                   }
                               }
                               // Goes on even when this tile had already gone, so the run still
                               // reaches helperDone.
                               freeNext(std::move(tiles), index + 1, drop);
                           },
                           "unlocker")
        ->play();
}

} // namespace game
