#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace game {

class DictionaryModel;

// The board's hint finder: after the board has been left alone for the idle interval it looks for
// a three-letter word along neighbouring tiles and marks its tiles. It only offers chains a player
// could trace: no tile with a bat on it, no blank tile, and a double-letter half only next to its
// mate.
class BoardModel {
public:
    static constexpr int MIN_LETTERS = 3;

    // A letter tile as the finder sees it (the board's letter tiles answer these).
    class Tile {
    public:
        virtual ~Tile() = default;
        // The tile's `char`: a riding flying letter's, "" for a wildcard.
        virtual std::string_view hintChar() const = 0;
        // No letter of its own and not a wildcard.
        virtual bool isBlank() const = 0;
        virtual bool hasBat() const = 0;
        // The other half of a double letter, or none.
        virtual const Tile* pairMate() const = 0;
        virtual void setHinted(bool hinted, double delaySeconds) = 0;
    };

    // The board's own grid, read live: a cell holds a letter tile or nothing (empty cells and
    // tiles of other kinds answer none).
    class Grid {
    public:
        virtual ~Grid() = default;
        virtual int rowCount() const = 0;
        virtual int columnCount(int row) const = 0;
        virtual Tile* letterAt(int row, int column) const = 0;
    };

    // What the finder needs of the rest of the game.
    struct Services {
        // A one-shot main-thread timer in milliseconds; ids are never 0.
        std::function<uint64_t(double ms, std::function<void()> fn)> setTimeout;
        std::function<void(uint64_t id)> clearTimeout;
        std::function<bool()> isPlaying;         // the level is in play
        std::function<bool()> isTutorialPlaying; // a tutorial step is current
        std::function<double()> hintInterval;    // seconds (HINT_INTERVAL)
        std::function<double()> random;          // uniform in [0, 1); core::Random when none
        // The word list the finder checks against; without one it finds nothing.
        DictionaryModel* dictionary = nullptr;
    };

    BoardModel(const Grid* grid, Services services);
    ~BoardModel();
    BoardModel(const BoardModel&) = delete;
    BoardModel& operator=(const BoardModel&) = delete;

    void startHint();
    void hideHint();
    // The search and the marking; the timer runs it.
    void hint();
    void dispose();

    const std::vector<Tile*>& hintedItems() const { return hintedItems_; }
    bool isTimerPending() const { return hintTimeout_ != 0; }

private:
    const Grid* itemsMatrix_;
    Services services_;
    uint64_t hintTimeout_ = 0;
    std::vector<Tile*> hintedItems_;

    struct Cell {
        Tile* tile = nullptr;
        int letter = -1;       // index in the alphabet, -1 when the character is none of its letters
        bool traceable = false;
        uint8_t neighbourCount = 0;
        int neighbours[8];
    };
    std::vector<Cell> cells_; // reused between searches

    void cancelTimer();
    bool search();
    bool isWord(const Cell& a, const Cell& b, const Cell& c) const;
    static bool pairsTogether(const Tile* a, const Tile* b, const Tile* c);
};

} // namespace game
