#pragma once

#include "game/model/LetterModel.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

// The kinds of bomb letter; the text form is the tile's type.
enum class BombKind { None, Row, Column, Wrapped, Cross, CrossLine };

// The board's rules that need no display: the letter pool and the refill's choices, the word
// length bonus, the bombs a long chain leaves, the cells a bomb hits and the points tiles score.
// Random draws come through the function handed in (uniform in [0, 1)), in the order the board
// has always drawn them, so a seeded board replays.
class BoardRules {
public:
    using Random = std::function<double()>;
    using LetterFrequencies = std::vector<std::pair<std::string, double>>;
    using LetterLookup = std::function<spLetterModel(std::string_view)>;

    // A cell's side in design pixels: the tiles' slots, and the tutorial bubbles laid over cells.
    static constexpr int SLOT_SIZE = 78;
    // Letters rarer than this (percent of the alphabet) never come from the pool.
    static constexpr double MIN_POOL_FREQUENCY = 0.22;
    // Frequencies are in percent of the level's letter budget.
    static constexpr double PERCENT = 0.01;
    // A pair lies upright when the refill may lay it either way and the draw is at most this.
    static constexpr double VERTICAL_PAIR_CHANCE = 0.5;
    // A seven-tile chain leaves a row bomb when the draw is below this, else a column bomb.
    static constexpr double ROW_BOMB_CHANCE = 0.5;
    // After a word each bat moves on with this chance, each flying letter with this (percent).
    static constexpr int BAT_MOVE_CHANCE = 50;
    static constexpr int FLYING_LETTER_MOVE_CHANCE = 30;
    // A bomb of a line reaches this far; more than the widest board.
    static constexpr int LINE_REACH = 9;
    // Points of a killed boss, and how near its end a boss counts as badly hurt.
    static constexpr int BOSS_KILL_SCORE = 5000;
    static constexpr double BADLY_HURT_SHARE = 0.9;
    // A blast after the level is over scores a letter this many times.
    static constexpr int FINALE_MULTIPLIER = 2;
    // What leaving the board gives back to the letter budget: a boss covers four cells.
    static constexpr int BOSS_LETTER_BUDGET = 4;

    // The tile types of the bomb letters.
    static constexpr const char* ROW_BOMB_TYPE = "rowBomb";
    static constexpr const char* COLUMN_BOMB_TYPE = "columnBomb";
    static constexpr const char* WRAPPED_BOMB_TYPE = "wrappedBomb";
    static constexpr const char* CROSS_BOMB_TYPE = "crossBomb";
    static constexpr const char* CROSS_LINE_BOMB_TYPE = "crossLineBomb";

    static const char* bombTypeName(BombKind kind);
    // The kind of a tile type; None for every type that is no bomb.
    static BombKind bombKindOf(std::string_view type);

    // The letters the board lacks: every letter of the frequencies at or above the minimum is
    // filled up to ceil(frequency x 1% x letterBudget) tiles, one separate record a copy.
    static std::vector<spLetterModel> lettersPool(const LetterFrequencies& frequencies,
                                                  const std::unordered_map<std::string, int>& onBoard,
                                                  int letterBudget, const LetterLookup& lookup);
    // Takes one letter out of the pool at random; none from an empty pool (a blank tile).
    static spLetterModel drawLetter(std::vector<spLetterModel>& pool, const Random& random);

    // The word length bonus for a word of that many characters.
    static int wordLengthBonus(size_t characters);

    // The bombs a spelled chain of that many tiles leaves at its first and at its last tile.
    struct BonusBombs {
        BombKind first = BombKind::None;
        BombKind last = BombKind::None;
    };
    static BonusBombs bonusBombs(size_t chainLength, const Random& random);

    // The cells a bomb of the kind at (row, column) hits, in the order they go, the bomb's own
    // cell left out; cells outside rows x columns are left out too.
    struct Cell {
        int row = 0;
        int column = 0;
        bool operator==(const Cell&) const = default;
    };
    static std::vector<Cell> blastCells(BombKind kind, int row, int column, int rows, int columns);

    // What the refill knows when it chooses the next tile of a column.
    struct RefillState {
        bool playing = false;
        bool collectMode = false;
        int quillsOnBoard = 0;
        int collectablesMax = 0;
        int collectablesLeft = 0;
        int collectablesRate = 0; // percent
        int pairsOnBoard = 0;
        int doubleLettersMax = 0;
        int doubleLettersRate = 0; // percent
        int vialRate = 0;          // percent
        int vialMoves = 0;
        bool vialOnBoard = false;
    };
    // Each kind the refill may make in place of a plain letter, drawn in this order: a quill, then
    // a double-letter pair, then a poison vial. Only while the level is playing.
    struct RefillChoice {
        bool quill = false;
        bool pair = false;
        bool vial = false;
    };
    static RefillChoice refillChoice(const RefillState& state, const Random& random);
    // Which way a pair goes when the refill may lay it upright and/or across; none when neither.
    enum class PairLie { None, Vertical, Horizontal };
    static PairLie pairLie(bool canVertical, bool canHorizontal, const Random& random);

    // The points a destroyed letter scores: as it stands when spelled or while playing, times the
    // finale's multiplier when a blast takes it after the level is over.
    static int letterScoreMultiplier(bool spelled, bool playing);
    static bool isBadlyHurt(int hits, int hitsMax);
};

} // namespace game
