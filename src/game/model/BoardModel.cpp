/*
 * Waits on a timer, then looks for a three-letter word along touching tiles and marks it.
 * startHint arms the timer, whose callback runs hint; hint re-arms it while play is paused or a
 * tutorial runs, and otherwise calls search. search copies the grid into a flat table with
 * neighbour lists, then walks chains from random starts until isWord and pairsTogether both agree.
 * Marked tiles stay in hintedItems_ as raw pointers, so hideHint or dispose must run before those
 * tiles are destroyed.
 */
#include "game/model/BoardModel.h"

#include "core/utils/Random.h"
#include "game/model/DictionaryModel.h"

#include <algorithm>
#include <string>

namespace game {

BoardModel::BoardModel(const Grid* grid, Services services) : itemsMatrix_(grid), services_(std::move(services)) {}

// The timer callback captures this, so it must not outlive the object.
BoardModel::~BoardModel() { cancelTimer(); }

void BoardModel::cancelTimer()
{
    if (hintTimeout_ && services_.clearTimeout)
        services_.clearTimeout(hintTimeout_);
    hintTimeout_ = 0;
}

void BoardModel::startHint()
{
    cancelTimer();
    if (!services_.setTimeout)
        return;
    const double seconds = services_.hintInterval ? services_.hintInterval() : 0;
    // The id is cleared before hint runs, because it has already fired and hint may start a new
    // timer. The interval is in seconds and the timer in milliseconds, so 5 becomes 5000.
    hintTimeout_ = services_.setTimeout(seconds * 1000, [this] {
        hintTimeout_ = 0;
        hint();
    });
}

void BoardModel::hideHint()
{
    cancelTimer();
    for (Tile* t : hintedItems_)
        t->setHinted(false, 0);
    hintedItems_.clear();
}

// Forgets the marked tiles without touching them, unlike hideHint. The null grid turns any later
// hint into a no-op.
void BoardModel::dispose()
{
    cancelTimer();
    hintedItems_.clear();
    itemsMatrix_ = nullptr;
}

void BoardModel::hint()
{
    if (!itemsMatrix_)
        return;
    const bool playing = services_.isPlaying && services_.isPlaying();
    const bool tutorial = services_.isTutorialPlaying && services_.isTutorialPlaying();
    if (!playing || tutorial) {
        startHint();
        return;
    }
    // A word already found is marked again without a new search. When the search finds nothing, no
    // timer is armed, so the next try waits for another startHint.
    if (hintedItems_.empty() && !search())
        return;
    // The marks start 0.2 seconds apart, at 0, 0.2 and 0.4, in reading order of the word.
    for (size_t i = 0; i < hintedItems_.size(); ++i)
        hintedItems_[i]->setHinted(true, 0.2 * static_cast<double>(i));
}

// A pair's halves are selected together, so a half is only traceable right beside its mate.
bool BoardModel::pairsTogether(const Tile* a, const Tile* b, const Tile* c)
{
    const Tile* path[3] = {a, b, c};
    // A half must be followed at once by its mate, and the two are then skipped together. Plain,
    // half, mate passes; half, plain, mate fails at the first step, and a half in last place
    // without its mate before it fails too.
    for (int i = 0; i < 3;) {
        const Tile* mate = path[i]->pairMate();
        if (!mate) {
            ++i;
            continue;
        }
        if (i + 1 >= 3 || path[i + 1] != mate)
            return false;
        i += 2;
    }
    return true;
}

bool BoardModel::isWord(const Cell& a, const Cell& b, const Cell& c) const
{
    // Most chains have three known letters, so the index lookup comes first and builds no string.
    if (a.letter >= 0 && b.letter >= 0 && c.letter >= 0)
        return services_.dictionary->isWordOfIndices(a.letter, b.letter, c.letter);
    // A wildcard stands for any letter of the alphabet, as the word check makes it one.
    const Cell* cells[3] = {&a, &b, &c};
    bool wild = false, outside = false;
    for (const Cell* x : cells) {
        if (x->letter >= 0)
            continue;
        if (x->tile->hintChar().empty())
            wild = true;
        else
            outside = true;
    }
    if (wild && !outside) {
        const int n = services_.dictionary->letterCount();
        auto pick = [n](const Cell& x, int k) { return x.letter >= 0 ? x.letter : k; };
        // A known letter loops once and a wildcard runs over the alphabet. With 26 letters, two
        // wildcards cost up to 676 lookups.
        const int ka = a.letter >= 0 ? 1 : n, kb = b.letter >= 0 ? 1 : n, kc = c.letter >= 0 ? 1 : n;
        for (int i = 0; i < ka; ++i)
            for (int j = 0; j < kb; ++j)
                for (int k = 0; k < kc; ++k)
                    if (services_.dictionary->isWordOfIndices(pick(a, i), pick(b, j), pick(c, k)))
                        return true;
        return false;
    }
    // A character outside the alphabet: the joined text is looked up as it is.
    std::string w;
    w.reserve(16);
    w.append(a.tile->hintChar()).append(b.tile->hintChar()).append(c.tile->hintChar());
    return services_.dictionary->isWordExists(w);
}

bool BoardModel::search()
{
    // isWord uses the dictionary unchecked and relies on this test.
    if (!services_.dictionary)
        return false;
    const Grid& grid = *itemsMatrix_;
    const int rows = grid.rowCount();
    int columns = 0;
    for (int r = 0; r < rows; ++r)
        columns = std::max(columns, grid.columnCount(r));
    // The table is a full rectangle as wide as the longest row, indexed row * columns + column:
    // with 9 columns, row 2, column 3 is 21. Assigning fresh cells also clears old neighbour
    // counts, and gaps in short rows stay untraceable.
    cells_.assign(static_cast<size_t>(rows) * columns, Cell{});

    std::vector<int> candidates;
    candidates.reserve(cells_.size());
    for (int r = 0; r < rows; ++r) {
        const int cols = grid.columnCount(r);
        for (int c = 0; c < cols; ++c) {
            Tile* t = grid.letterAt(r, c);
            if (!t)
                continue;
            Cell& cell = cells_[static_cast<size_t>(r) * columns + c];
            cell.tile = t;
            cell.traceable = !t->hasBat() && !t->isBlank();
            if (!cell.traceable)
                continue;
            cell.letter = services_.dictionary->letterIndex(t->hintChar());
            candidates.push_back(r * columns + c);
        }
    }
    if (candidates.empty())
        return false;
    // Neighbours in reading order: the row above, the same row, the row below, each left to right.
    for (int idx : candidates) {
        Cell& cell = cells_[idx];
        const int r = idx / columns, c = idx % columns;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                // Columns are checked before the flat index is formed; otherwise, with 9 columns,
                // the right neighbour of index 8 would be 9, the start of the next row.
                const int nr = r + dr, nc = c + dc;
                if ((dr == 0 && dc == 0) || nr < 0 || nc < 0 || nr >= rows || nc >= columns)
                    continue;
                const int n = nr * columns + nc;
                if (cells_[n].traceable)
                    cell.neighbours[cell.neighbourCount++] = n;
            }
    }

    // Each start is removed once picked, so none is tried twice and the loop ends. A random start
    // varies which word is offered.
    while (!candidates.empty()) {
        const double r = services_.random ? services_.random() : core::Random::next();
        // Clamped to the list even if the random source leaves its range: 0.5 of 10 candidates
        // picks index 5, and 1.0 picks 9.
        const size_t pick = std::min(static_cast<size_t>(std::max(r, 0.0) * candidates.size()), candidates.size() - 1);
        const int s = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        const Cell& start = cells_[s];
        for (int i = 0; i < start.neighbourCount; ++i) {
            const int n1 = start.neighbours[i];
            const Cell& first = cells_[n1];
            for (int j = 0; j < first.neighbourCount; ++j) {
                const int n2 = first.neighbours[j];
                // The start is itself a neighbour of the middle tile, and a tile may not be used
                // twice.
                if (n2 == s)
                    continue;
                const Cell& second = cells_[n2];
                if (!isWord(start, first, second) || !pairsTogether(start.tile, first.tile, second.tile))
                    continue;
                hintedItems_ = {start.tile, first.tile, second.tile};
                return true;
            }
        }
    }
    return false;
}

} // namespace game
