#pragma once

#include "game/model/BoardModel.h"
#include "game/model/LetterModel.h"
#include "game/view/game/Item.h"

#include <functional>
#include <string>

namespace game {

// Something riding or sitting on a letter tile (a flying letter, a bat): it travels with the tile.
class LetterPassenger {
public:
    virtual ~LetterPassenger() = default;
    virtual const std::string& passengerChar() const = 0;
    virtual int passengerPoints() const = 0;
    virtual void addDestination(int row, int column, double delay) = 0;
    // The bat's own removal; the flying letter's release.
    virtual void remove() = 0;
    virtual void dispose() = 0;
    // Off to another letter tile (the board moves its bats and flying letters after a word).
    virtual void flyToNewItem(Letter*) {}
    // Driven off: it rides nothing any more, though its going may still play.
    virtual bool passengerGone() const { return false; }
};

// The tile the player spells with: a letter on a backing, of one kind by its type (plain, bomb,
// wildcard, double-letter half), with ribbon or ice layers taken off one at a time.
class Letter : public Item, public BoardModel::Tile {
public:
    static constexpr uint32_t SELECTED_COLOR = 0xFFFFFF;
    static constexpr uint32_t SUITABLE_COLOR = 0x00FF33;

    const spLetterModel& letter() const { return letter_; }
    void setLetter(spLetterModel letter);
    // A wildcard reads "", whatever it shows; a riding flying letter gives its own.
    const std::string& charRef() const;
    std::string getChar() const { return charRef(); }
    int points() const;

    int locks() const { return locks_; }
    void setLocks(int n);
    int ice() const { return ice_; }
    void setIce(int n);
    void unlock();
    void unfreeze();
    // Called once for every ribbon or ice layer taken off (the game model's lock count).
    void setLayerTakenHandler(std::function<void()> fn) { onLayerTaken_ = std::move(fn); }

    void setType(const std::string& type) override;
    void setSelected(bool s) override;
    void setSuitable(bool s) override;
    LetterPassenger* blockingBat() const { return blockingBat_; }
    void setBlockingBat(LetterPassenger* bat);
    LetterPassenger* flyingLetter() const { return flyingLetter_; }
    void setFlyingLetter(LetterPassenger* letter) { flyingLetter_ = letter; }
    const std::string& removeSound() const { return removeSound_; }
    void setRemoveSound(std::string id) { removeSound_ = std::move(id); }
    bool isOrigin() const { return origin_; }

    bool isMovable() const override { return ice_ == 0; }
    bool isLetter() const override { return true; }
    Letter* asLetter() override { return this; }
    const Letter* asLetter() const override { return this; }
    // Ribbons and ice count as locks of the level.
    int locksHeld() const override { return locks_ + ice_; }
    // A bat on it counts as a lock too, and goes with it.
    void uncount(TileHost& board) override;
    bool isWildcard() const { return type_ == WILDCARD_LETTER_TYPE; }
    bool isDoubleLetter() const { return type_ == VERTICAL_DBL_LETTER_TYPE || type_ == HORIZONTAL_DBL_LETTER_TYPE; }
    void addDestination(int row, int column, double delay = 0) override;
    void remove(bool exploded = false) override;
    void dispose() override;

    // The hint finder's view of the tile.
    std::string_view hintChar() const override { return charRef(); }
    bool isBlank() const override { return letter_->isBlank() && !isWildcard(); }
    bool hasBat() const override { return blockingBat_ != nullptr; }
    const BoardModel::Tile* pairMate() const override { return nullptr; }
    void setHinted(bool hinted, double delaySeconds) override { setHintedPulse(hinted, delaySeconds); }

    const platform::spImage& letterView() const { return letterView_; }
    // The letter's points in the tile's lower right corner, from the current language's letter
    // table (one letter picture serves every language, whose points differ).
    const platform::spImage& pointsView() const { return pointsView_; }
    static std::string pointsTextureName(int points) { return "alphabet/points" + std::to_string(points); }
    // Where the centre of the points picture sits, from the cell's lower right corner.
    static constexpr float POINTS_INSET = 15;

protected:
    friend class Item;
    Letter(platform::Juggler& juggler, platform::DisplayObjectContainer* container, std::string type = NORMAL_TYPE,
           int row = 0, int column = 0, spLetterModel letter = nullptr, int locks = 0);

    void createChildren() override;
    void constructed() override;
    void updateSkin();
    virtual std::string backingName() const;
    virtual platform::Rectangle backingFrame() const { return rect_; }
    platform::Point backingOffset() const;
    // What the wobble turns.
    virtual platform::DisplayObject* wobbleTarget() { return skin_.get(); }
    void setLayer(int count, const char* one, const char* two, platform::Point offOne, platform::Point offTwo);

    spLetterModel letter_;
    int locks_ = 0;
    int ice_ = 0;
    LetterPassenger* flyingLetter_ = nullptr;
    LetterPassenger* blockingBat_ = nullptr;
    bool origin_ = false;
    platform::spImage letterView_;
    platform::spImage pointsView_;
    std::string removeSound_;
    std::function<void()> onLayerTaken_;
    bool built_ = false;
    spLetterModel pendingLetter_;
    int pendingLocks_ = 0;
};

using spLetter = std::shared_ptr<Letter>;

} // namespace game
