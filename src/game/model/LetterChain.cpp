/*
 * Keeps the traced tiles in order and sets the selection flags on the tiles themselves as they
 * join or leave. add() grows the chain or cuts it back, and read() turns its current order into a
 * word and a score. Reading is not passive: it gives wildcards their letters while tracing and
 * changes their type on commit. The tiles are raw pointers, so they must outlive their stay in the
 * chain.
 */
#include "game/model/LetterChain.h"

#include "game/model/BoardModel.h"
#include "game/model/DictionaryModel.h"
#include "game/model/DoubleLetterTile.h"

#include <algorithm>

namespace game {

namespace {

LetterTile* mateOf(LetterTile* tile)
{
    auto* half = pairHalfIn(tile);
    return half ? half->mate() : nullptr;
}

} // namespace

bool LetterChain::contains(const BoardTile* tile) const
{
    return std::find(tiles_.begin(), tiles_.end(), tile) != tiles_.end();
}

int LetterChain::add(LetterTile* tile)
{
    if (!tile)
        return 0;
    if (tiles_.empty()) {
        tiles_.push_back(tile);
        tile->setSelected(true);
        if (LetterTile* m = mateOf(tile)) {
            tiles_.push_back(m);
            m->setSelected(true);
            return 2;
        }
        return 1;
    }
    if (!contains(tile)) {
        // After a pair the last tile is the mate, so the next tile must touch the mate, not the
        // half that was traced.
        if (!tile->isNeighbor(tiles_.back()))
            return 0;
        tiles_.push_back(tile);
        tile->setSelected(true);
        if (LetterTile* m = mateOf(tile); m && !contains(m)) {
            tiles_.push_back(m);
            m->setSelected(true);
            return 2;
        }
        return 1;
    }
    // Stopping at the mate as well keeps a pair whole: with A, L, R, C, where R is L's mate, going
    // back to L drops just C.
    while (tiles_.back() != tile && tiles_.back() != mateOf(tile)) {
        LetterTile* last = tiles_.back();
        tiles_.pop_back();
        last->setSelected(false);
        if (last->isWildcard())
            last->setLetter(nullptr);
    }
    return 0;
}

void LetterChain::pick(LetterTile* tile)
{
    tile->setSelected(true);
    tile->setSuitable(true);
    tiles_.push_back(tile);
}

void LetterChain::clear()
{
    for (LetterTile* t : tiles_) {
        t->setSelected(false);
        if (t->isWildcard())
            t->setLetter(nullptr);
    }
    tiles_.clear();
}

LetterChain::Reading LetterChain::read(const DictionaryModel* dictionary, bool commit, bool tutorial)
{
    Reading r;
    for (LetterTile* t : tiles_) {
        if (!t->isWildcard()) {
            r.word += t->charRef();
            r.score += t->points();
        } else if (!commit) {
            // Cleared first, so the search meets an open place and not the last reading's choice;
            // wildcards further on still hold theirs.
            t->setLetter(nullptr);
            // The letters the word is made of: a riding flying letter stands for its tile, a blank
            // tile adds nothing, and the letter is chosen against the list the word is checked in.
            std::vector<spLetterModel> letters;
            size_t gap = 0;
            for (LetterTile* s : tiles_) {
                // An index into letters, not into the chain: with one blank tile before this
                // wildcard, gap is 0 though the wildcard stands second.
                if (s == t)
                    gap = letters.size();
                if (s->flyingLetter())
                    letters.push_back(std::make_shared<const LetterModel>(s->charRef(), s->points()));
                else if (s->isWildcard() || !s->letter()->isBlank())
                    letters.push_back(s->letter());
            }
            spLetterModel found = dictionary ? dictionary->wildcardSubstitution(letters, tutorial, gap) : nullptr;
            if (found && !found->isBlank()) {
                t->setLetter(found);
                r.word += found->getChar();
                r.score += found->getPoints();
            } else {
                r.word += "*";
            }
        } else if (!t->letter()->isBlank()) {
            r.word += t->letter()->getChar();
            r.score += t->letter()->getPoints();
            // Changed before the word is checked below, so commit belongs to a chain already known
            // to be a word.
            t->setType(BoardTile::NORMAL_TYPE);
            t->setRemoveSound("jokerRemove");
        } else {
            r.word += "*";
        }
    }
    if (static_cast<int>(tiles_.size()) < BoardModel::MIN_LETTERS || !dictionary ||
        !dictionary->isWordExists(r.word, tutorial))
        r.score = 0;
    return r;
}

} // namespace game
