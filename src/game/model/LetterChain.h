#pragma once

#include "game/model/LetterTile.h"

#include <string>
#include <vector>

namespace game {

class DictionaryModel;

// The chain of letter tiles the player traces, without a display: each next tile touches the last
// one, a double-letter half brings its mate along, and going back onto a tile of the chain drops
// what came after it. It reads the chain as a word, wildcards and riding letters included.
class LetterChain {
public:
    const std::vector<LetterTile*>& tiles() const { return tiles_; }
    bool empty() const { return tiles_.empty(); }
    size_t size() const { return tiles_.size(); }
    LetterTile* front() const { return tiles_.front(); }
    LetterTile* back() const { return tiles_.back(); }
    bool contains(const BoardTile* tile) const;

    // How many tiles joined (0 when the tile is no neighbour of the last one, or when it was in
    // the chain already and the chain went back to it).
    int add(LetterTile* tile);
    // A single tile picked on its own, marked as chosen (the switch booster's first tile).
    void pick(LetterTile* tile);
    // Every tile leaves the chain unselected, and wildcards lose the letter they were standing for.
    void clear();
    // The tiles are gone with the board: the chain forgets them without touching them.
    void forget() { tiles_.clear(); }

    struct Reading {
        std::string word; // "*" for each tile that gives no letter
        int score = 0;    // the letters' points; 0 when the chain is no word
    };
    // While tracing, each wildcard takes the letter that makes a word with the others; once the
    // word is committed the wildcards it used turn into plain letters. Words are checked in the
    // dictionary's lists (without one, the chain is no word).
    Reading read(const DictionaryModel* dictionary, bool commit, bool tutorial);

private:
    std::vector<LetterTile*> tiles_;
};

} // namespace game
