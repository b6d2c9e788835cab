#pragma once

#include "game/model/BoardRules.h"
#include "game/model/BoardTile.h"
#include "game/view/game/GameAssets.h"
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
using spItem = std::shared_ptr<Item>;

// The picture of a tile of the board: it stands where its tile's cell is, moves along waypoints at
// one speed, goes with a shrink and a one-shot effect, and shows what the tile is (each kind
// draws its own). Made only through make<T>(), which runs the construction steps after the object
// exists, so a subclass's createChildren and its type's look take part.
class Item : public platform::Sprite, public TileView, public TileTypes {
public:
    static constexpr int SLOT_SIZE = BoardRules::SLOT_SIZE;
    static constexpr int SLOT_GAP = 8;
    static constexpr double MOVE_TIME = 0.12;
    static constexpr double REMOVE_TIME = 0.35;

    template <typename T, typename... Args>
    static std::shared_ptr<T> make(Args&&... args)
    {
        auto item = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        item->construct();
        return item;
    }

    ~Item() override;

    BoardTile& tile() const { return *tile_; }
    // Stage position of the background's registration point; (0, 0) without a background.
    platform::Point pos();
    platform::DisplayObjectContainer* container() const { return container_; }
    void setContainer(platform::DisplayObjectContainer* c);
    bool hasBackground() const { return bg_ != nullptr; }
    void dispose() override;
    void highlight();
    // A hint pulses the tile's brightness up to this and back.
    static constexpr float HINT_BRIGHTNESS = 0.2f;
    void setHintedPulse(bool flag, double delay = 0);
    // A movement or the removal shrink is under way.
    bool isTweening() const;
    platform::Juggler& juggler() const { return juggler_; }
    // Where its pictures and sounds come from.
    const GameAssets& assets() const { return *assets_; }

    void tileMoving(int row, int column, double delay) override { updatePosition(row, column, delay); }
    void tilePlaced() override;
    void tileLeaving(bool) override { removeWithEffect(); }
    void tileDisposed() override { dispose(); }
    void tileHinted(bool hinted, double delaySeconds) override { setHintedPulse(hinted, delaySeconds); }

protected:
    Item(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, spBoardTile tile);

    virtual void createChildren() {}
    // Runs after the type is shown: the last step of construction.
    virtual void constructed() {}
    // One leg of a move from the tile's cell.
    virtual void updatePosition(int row, int column, double delay);
    // Animated removal of the base: shrink and removal effect, or at once without background.
    void removeWithEffect();
    void pivotCenter();
    void setBackground(platform::spDisplayObject bg);
    void setOverlay(platform::spDisplayObject overlay);

    platform::Juggler& juggler_;
    spGameAssets assets_;
    platform::DisplayObjectContainer* container_;
    spBoardTile tile_;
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
    bool hintCopyWanted_ = false;
    bool disposing_ = false;
};

} // namespace game
