#pragma once

#include "game/model/BoardRules.h"

#include <memory>
#include <string>

namespace game {

class BoardTile;
class LetterTile;
class DoubleLetterTile;
using spBoardTile = std::shared_ptr<BoardTile>;

// The strings that name the tile kinds: the board, the game model, the game screen and the game
// data's booster parameters all speak of tiles by them.
struct TileTypes {
    static constexpr const char* NORMAL_TYPE = "gem";
    static constexpr const char* ROW_BOMB_TYPE = BoardRules::ROW_BOMB_TYPE;
    static constexpr const char* COLUMN_BOMB_TYPE = BoardRules::COLUMN_BOMB_TYPE;
    static constexpr const char* WRAPPED_BOMB_TYPE = BoardRules::WRAPPED_BOMB_TYPE;
    static constexpr const char* CROSS_BOMB_TYPE = BoardRules::CROSS_BOMB_TYPE;
    static constexpr const char* CROSS_LINE_BOMB_TYPE = BoardRules::CROSS_LINE_BOMB_TYPE;
    static constexpr const char* WILDCARD_LETTER_TYPE = "wildcardLetter";
    static constexpr const char* VERTICAL_DBL_LETTER_TYPE = "vDblLetter";
    static constexpr const char* HORIZONTAL_DBL_LETTER_TYPE = "hDblLetter";
    static constexpr const char* FLYING_LETTER_TYPE = "flyingLetter";
    static constexpr const char* AMULET_OBSTACLE_TYPE = "amuletObstacle";
    static constexpr const char* LOCKED_AMULET_OBSTACLE_TYPE = "lockedAmuletObstacle";
    static constexpr const char* MOVES_BOMB_TYPE = "movesBomb";
    static constexpr const char* VIRUS_TYPE = "virus";
    static constexpr const char* VIRUS_GENERATOR_TYPE = "virusGenerator";
    static constexpr const char* QUILL_COLLECTABLE_TYPE = "quillCollectable";
    static constexpr const char* BOSS_TYPE = "boss";
    static constexpr const char* BLOCKING_BAT_TYPE = "blockingBat";
    static constexpr const char* NORMAL_CONSONTANT_TYPE = "consontant";
};

// What a tile may do to the board it stands on when it reacts to being hit or taken away: each
// tile kind says for itself what its going means for the level's counts.
class TileHost {
public:
    virtual ~TileHost() = default;
    // Out of the grid: its leaving plays while the level is in play, else it goes at once.
    // Above the tiles, it plays in the effects layer over them.
    virtual void takeTile(BoardTile* tile, bool exploded, bool aboveTiles = false) = 0;
    virtual void addLocksLeft(int n) = 0;
    virtual void addBossLeft(int n) = 0;
    // The letters the level keeps on the board (the refill's budget).
    virtual void addLetterBudget(int n) = 0;
    // The board's poison vial is gone.
    virtual void vialGone() = 0;
    // A web was cleared this move, so webs do not spread after it.
    virtual void webCleared() = 0;
};

// What the picture of a tile follows as the tile changes, moves and goes (the board's tile views
// implement it; a tile without a picture just changes).
class TileView {
public:
    virtual ~TileView() = default;
    virtual void tileTypeChanged(const std::string& /*before*/) {}
    // One leg of a move from the tile's cell to that one, after the delay (seconds) when the tile
    // is not already moving.
    virtual void tileMoving(int /*row*/, int /*column*/, double /*delay*/) {}
    // At its cell at once, without a movement.
    virtual void tilePlaced() {}
    virtual void tileSelectedChanged() {}
    virtual void tileSuitableChanged() {}
    // Its going plays; the picture then goes, and the tile with it.
    virtual void tileLeaving(bool /*exploded*/) {}
    // The tile is gone: the picture goes at once.
    virtual void tileDisposed() {}
    virtual void tileHinted(bool /*hinted*/, double /*delaySeconds*/) {}
};

// A tile standing in a cell of the board: its cell and type, how it takes what happens around it
// (each kind answers for itself, so the board never asks for its type), and whether it is still
// on the board. Its picture follows it through a TileView.
class BoardTile : public TileTypes, public std::enable_shared_from_this<BoardTile> {
public:
    virtual ~BoardTile();
    BoardTile(const BoardTile&) = delete;
    BoardTile& operator=(const BoardTile&) = delete;

    int row() const { return row_; }
    int column() const { return column_; }
    std::string key() const { return std::to_string(row_) + ":" + std::to_string(column_); }
    const std::string& type() const { return type_; }
    // A change of type reaches the picture with the type before.
    void setType(const std::string& type);
    bool isExplosive() const;
    virtual bool isMovable() const { return true; }
    virtual bool isCollectable() const { return false; }
    virtual bool isLetter() const { return false; }
    // The letter tile this is (none for every other kind), and the half of a double letter.
    virtual LetterTile* asLetter() { return nullptr; }
    virtual const LetterTile* asLetter() const { return nullptr; }
    virtual DoubleLetterTile* asPairHalf() { return nullptr; }

    // A word traced through an open letter next to it takes the tile along.
    virtual bool clearedByNeighbourWord() const { return false; }
    // A letter destroyed next to it destroys it too.
    virtual bool clearedByNeighbourLetter() const { return false; }
    // Webs grow from it into the letters next to it.
    virtual bool spreadsWeb() const { return false; }
    // The hammer passes over it.
    virtual bool resistsHammer() const { return false; }
    // The unlocker destroys it.
    virtual bool clearedByUnlocker() const { return false; }
    // Its removal cleans the ink under it.
    virtual bool cleansInk() const { return true; }
    // It stands in more cells than its own (row, column).
    virtual bool coversSeveralCells() const { return false; }
    // The share of the level's lock count the tile holds.
    virtual int locksHeld() const { return 0; }
    // A hit that leaves the tile standing takes its lock off: true when it had one.
    virtual bool crackLock() { return false; }
    // Worn down by hits (a blast on it, a word along it) before it goes, as the boss is: the hits
    // it has taken and the hits that kill it. A kind that goes at once takes none (max 0).
    struct Hits {
        int taken = 0;
        int max = 0;
    };
    virtual Hits hits() const { return {}; }
    bool takesHits() const { return hits().max > 0; }
    virtual void takeHit() {}
    // Used up where it stands: the board takes it away when it settles.
    virtual bool spent() const { return false; }
    // Destroyed on the board (hit by a word, a blast or a booster); by default it stays.
    virtual void destroyOn(TileHost& board, bool exploded);
    // Taken off the board before play (another tile claimed its cell): the counts it added go.
    virtual void uncount(TileHost& board);

    bool selected() const { return selected_; }
    virtual void setSelected(bool s);
    bool suitable() const { return suitable_; }
    virtual void setSuitable(bool s);
    bool removed() const { return removed_; }
    void setRemoved(bool r) { removed_ = r; }
    bool isDisposed() const { return disposed_; }

    // A move to that cell (none to a cell above the board or to its own); the picture follows.
    virtual void addDestination(int row, int column, double delay = 0);
    // At a cell at once, without a movement (a tile lifted above its column).
    void placeAt(int row, int column);
    // The cell changes and the picture stays where it is (a flying letter landing as it flew).
    void setCell(int row, int column)
    {
        row_ = row;
        column_ = column;
    }
    // Its going: it plays while the tile has a picture, and the tile is disposed at its end.
    virtual void remove(bool exploded = false);
    // Gone at once, its picture too.
    void dispose();
    // The 8 cells around.
    bool isNeighbor(const BoardTile* other) const;

    TileView* view() const { return view_; }
    void setView(TileView* view) { view_ = view; }
    // Lets go of the picture when it is that one.
    void dropView(const TileView* view)
    {
        if (view_ == view)
            view_ = nullptr;
    }

    template <typename T, typename... Args>
    static std::shared_ptr<T> make(Args&&... args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...));
    }

protected:
    BoardTile(std::string type, int row, int column);
    // What the kind lets go of when the tile goes.
    virtual void onDispose() {}

    int row_, column_;
    std::string type_;
    bool removed_ = false, selected_ = false, suitable_ = false, disposed_ = false;
    TileView* view_ = nullptr;
};

// The letter tile in a cell, or none (an empty cell or a tile of another kind).
inline LetterTile* letterIn(BoardTile* tile) { return tile ? tile->asLetter() : nullptr; }
inline const LetterTile* letterIn(const BoardTile* tile) { return tile ? tile->asLetter() : nullptr; }
inline DoubleLetterTile* pairHalfIn(BoardTile* tile) { return tile ? tile->asPairHalf() : nullptr; }

} // namespace game
