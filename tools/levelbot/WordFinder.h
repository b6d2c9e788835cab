#pragma once

#include "game/model/DictionaryModel.h"
#include "game/view/game/Board.h"
#include "game/view/game/Letter.h"
#include "platform/display/TouchProcessor.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace levelbot {

using Path = std::vector<std::pair<int, int>>;

// A word of the dictionary traceable on the board now, read from its tiles: plain letter tiles
// only (no wildcard, bat or double letter), 3 to maxLength letters; the measure is the letters'
// points times the word's length, as longer words score more. `better(a, b)` says whether a
// word of measure a is preferred to one of measure b; `allowed`, when given, passes over paths.
using PathFilter = std::function<bool(const Path&)>;
// The main list's words in order: a walk goes on from a path only while some word begins with its
// letters. Sorted again when another list (or none) has come in since.
inline const std::vector<std::string>& sortedWords(const game::DictionaryModel& dictionary)
{
    static std::tuple<const game::DictionaryModel*, uint64_t, size_t> madeFor{nullptr, ~uint64_t(0), 0};
    static std::vector<std::string> words;
    const game::WordSet& set = dictionary.words();
    const std::tuple<const game::DictionaryModel*, uint64_t, size_t> now{&dictionary, dictionary.loadGeneration(),
                                                                       set.size()};
    if (now != madeFor) {
        madeFor = now;
        words.clear();
        words.reserve(set.size());
        set.forEach([](std::string_view w) { words.emplace_back(w); });
        std::sort(words.begin(), words.end());
    }
    return words;
}

inline Path chosenWord(const game::Board& board, size_t maxLength, const std::function<bool(long, long)>& better,
                       const PathFilter& allowed = {})
{
    // The board read once: each cell's letter and points, unusable where no word may pass.
    struct Cell {
        std::string letter;
        long points = 0;
        bool usable = false, onPath = false;
    };
    const int rows = static_cast<int>(board.itemsMatrix().size());
    const int columns = rows ? static_cast<int>(board.itemsMatrix()[0].size()) : 0;
    std::vector<Cell> cells(static_cast<size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const game::LetterTile* l = game::letterIn(board.itemAt(r, c));
            if (!l || l->isBlank() || l->hasBat() || l->pairMate() || l->charRef().empty())
                continue;
            Cell& cell = cells[static_cast<size_t>(r) * columns + c];
            cell.letter = l->charRef();
            cell.points = std::max(1, l->points());
            cell.usable = true;
        }
    if (!board.dictionary())
        return {};
    const game::DictionaryModel& dictionary = *board.dictionary();
    const std::vector<std::string>& words = sortedWords(dictionary);
    auto wordsGoOn = [&](const std::string& start) {
        const auto it = std::lower_bound(words.begin(), words.end(), start);
        return it != words.end() && it->compare(0, start.size(), start) == 0;
    };
    Path best, path;
    long bestValue = 0;
    bool found = false;
    std::string word;
    long points = 0;
    std::function<void(int, int)> walk = [&](int r, int c) {
        if (r < 0 || c < 0 || r >= rows || c >= columns)
            return;
        Cell& cell = cells[static_cast<size_t>(r) * columns + c];
        if (!cell.usable || cell.onPath)
            return;
        cell.onPath = true;
        path.emplace_back(r, c);
        const size_t before = word.size();
        word += cell.letter;
        points += cell.points;
        const long value = points * static_cast<long>(path.size());
        if (path.size() >= 3 && (!found || better(value, bestValue)) && dictionary.isWordExists(word) &&
            (!allowed || allowed(path))) {
            best = path;
            bestValue = value;
            found = true;
        }
        if (path.size() < maxLength && wordsGoOn(word))
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (dr || dc)
                        walk(r + dr, c + dc);
        points -= cell.points;
        word.resize(before);
        path.pop_back();
        cell.onPath = false;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            walk(r, c);
    return best;
}

// The highest-scoring traceable word.
inline Path bestWord(const game::Board& board, size_t maxLength = 6, const PathFilter& allowed = {})
{
    return chosenWord(board, maxLength, std::greater<long>(), allowed);
}

// The lowest-scoring traceable word: a player spending moves without getting on.
inline Path leastWord(const game::Board& board, const PathFilter& allowed = {})
{
    return chosenWord(board, 3, std::less<long>(), allowed);
}

// Where a finger touches a cell of the board, in stage coordinates: the cell's middle.
inline platform::Point cellPoint(game::Board& board, int row, int column)
{
    constexpr float slot = game::Item::SLOT_SIZE;
    return board.localToGlobal({column * slot + slot / 2, row * slot + slot / 2});
}

// A finger traced along the path: down on the first cell, onto each cell in turn, up on the last;
// `between` runs after each step (the frames a finger takes).
inline void trace(game::Board& board, platform::TouchProcessor& touches, const Path& cells,
                  const std::function<void()>& between)
{
    platform::Point p = cellPoint(board, cells[0].first, cells[0].second);
    touches.down(1, p.x, p.y);
    for (const auto& [r, c] : cells) {
        p = cellPoint(board, r, c);
        touches.move(1, p.x, p.y);
        between();
    }
    touches.up(1, p.x, p.y);
}

} // namespace levelbot
