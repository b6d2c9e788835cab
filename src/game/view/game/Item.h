#pragma once

#include "game/model/BoardRules.h"
#include "platform/anim/Timeline.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace game {

class Item;
class Letter;
class DoubleLetter;
class TileHost;
using spItem = std::shared_ptr<Item>;

// A tile standing in a cell of the board: its cell and type, its moves along waypoints at one
// speed, its removal with a shrink and a one-shot effect, and the looks the board asks for.
// Made only through make<T>(), which runs the construction steps after the object exists, so a
// subclass's createChildren and type setter take part.
class Item : public platform::Sprite {
public:
    static constexpr int SLOT_SIZE = BoardRules::SLOT_SIZE;
    static constexpr int SLOT_GAP = 8;
    static constexpr double MOVE_TIME = 0.12;
    static constexpr double REMOVE_TIME = 0.35;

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

    template <typename T, typename... Args>
    static std::shared_ptr<T> make(Args&&... args)
    {
        auto item = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        item->construct();
        return item;
    }

    ~Item() override;

    int row() const { return row_; }
    int column() const { return column_; }
    std::string key() const { return std::to_string(row_) + ":" + std::to_string(column_); }
    // Stage position of the background's registration point; (0, 0) without a background.
    platform::Point pos();
    bool isExplosive() const;
    virtual bool isMovable() const { return true; }
    virtual bool isCollectable() const { return false; }
    virtual bool isLetter() const { return false; }
    // The letter tile this is (none for every other kind), and the half of a double letter.
    virtual Letter* asLetter() { return nullptr; }
    virtual const Letter* asLetter() const { return nullptr; }
    virtual DoubleLetter* asPairHalf() { return nullptr; }

    // How the tile takes what happens around it; each kind answers for itself.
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

    const std::string& type() const { return type_; }
    virtual void setType(const std::string& type) { type_ = type; }
    bool selected() const { return selected_; }
    virtual void setSelected(bool s) { selected_ = s; }
    bool suitable() const { return suitable_; }
    virtual void setSuitable(bool s) { suitable_ = s; }
    platform::DisplayObjectContainer* container() const { return container_; }
    void setContainer(platform::DisplayObjectContainer* c);
    bool removed() const { return removed_; }
    void setRemoved(bool r) { removed_ = r; }
    bool hasBackground() const { return bg_ != nullptr; }

    virtual void addDestination(int row, int column, double delay = 0);
    // Puts the tile at a cell at once, without a movement (a tile lifted above its column).
    void placeAt(int row, int column);
    virtual void remove(bool exploded = false);
    void dispose() override;
    void highlight();
    bool isNeighbor(const Item* other) const;
    void setHintedPulse(bool flag, double delay = 0);
    virtual void idle() {}

    // A movement or the removal shrink is under way.
    bool isTweening() const;
    platform::Juggler& juggler() const { return juggler_; }

protected:
    Item(platform::Juggler& juggler, platform::DisplayObjectContainer* container, std::string type, int row,
         int column);

    virtual void createChildren() {}
    // Runs after the type is set: the last step of construction.
    virtual void constructed() {}
    virtual void updatePosition(int row, int column, double delay);
    // Animated removal of the base: shrink and removal effect, or at once without background.
    void removeWithEffect();
    void pivotCenter();
    void setBackground(platform::spDisplayObject bg);
    void setOverlay(platform::spDisplayObject overlay);

    platform::Juggler& juggler_;
    platform::DisplayObjectContainer* container_;
    int row_, column_;
    std::string type_;
    std::string initialType_;
    bool removed_ = false, selected_ = false, suitable_ = false;
    platform::Rectangle rect_{0, 0, SLOT_SIZE, SLOT_SIZE};
    platform::spSprite skin_;
    platform::spDisplayObject bg_;
    platform::spDisplayObject overlay_;
    std::vector<platform::spMovieClip> effects_;
    platform::spImage highlightEffect_;
    int itemFPS_ = 18;

private:
    void construct();
    platform::TimelinePtr updateTimeline_;
    platform::TimelinePtr hintTimeline_;
    float hintBrightness_ = 0;
    bool disposing_ = false;
};

// The letter tile in a cell, or none (an empty cell or a tile of another kind).
inline Letter* letterIn(Item* tile) { return tile ? tile->asLetter() : nullptr; }
inline DoubleLetter* pairHalfIn(Item* tile) { return tile ? tile->asPairHalf() : nullptr; }

} // namespace game
