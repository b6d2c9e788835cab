#pragma once

namespace game {

// When things happen on the board (seconds unless named otherwise): the board and its
// collaborators keep to the same beat.
struct BoardTimings {
    static constexpr double INITIAL_DELAY = 0;
    static constexpr double DROP_DELAY = 0.3;
    static constexpr double LONG_DROP_DELAY = 1.5;
    static constexpr double RECHECK_DELAY = 1;
    static constexpr double SPELL_LETTER_DELAY = 0.2;
    static constexpr double FILL_DELAY = 0.07;
    // The refill of each column starts a little after the one on its left (milliseconds).
    static constexpr int FILL_START_MS = 70;
    static constexpr int FILL_COLUMN_STEP_MS = 35;
    // After a word, counted from its end: the webs spread, flying letters arrive and move, then
    // bats arrive and move.
    static constexpr double VIRUS_SPREAD_DELAY = 0.8;
    static constexpr double FLYING_LETTERS_ARRIVE_DELAY = 0.9;
    static constexpr double FLYING_LETTERS_MOVE_DELAY = 1.0;
    static constexpr double BATS_ARRIVE_DELAY = 1.1;
    static constexpr double BATS_MOVE_DELAY = 1.2;
    static constexpr double SWAP_TIME = 0.2;
    // Shuffled tiles set off row by row from the top.
    static constexpr double SHUFFLE_ROW_DELAY = 0.035;
};

} // namespace game
