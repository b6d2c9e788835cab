#pragma once

#include "game/model/LetterTile.h"
#include "game/view/game/Item.h"

#include <string>

namespace game {

// The picture of a letter tile: the letter on a backing of its kind (plain, bomb, wildcard,
// double-letter half), the selected look, the wobble of a marked tile, and its ribbon or ice
// layer, which breaks as it comes off.
class Letter : public Item, public LetterView {
public:
    static constexpr uint32_t SELECTED_COLOR = 0xFFFFFF;
    static constexpr uint32_t SUITABLE_COLOR = 0x00FF33;

    LetterTile& letterTile() const { return static_cast<LetterTile&>(*tile_); }

    void tileTypeChanged(const std::string& before) override;
    void tileSelectedChanged() override;
    void tileSuitableChanged() override;
    void tileLeaving(bool exploded) override;
    void tileLetterChanged() override { updateSkin(); }
    void tileLayersChanged(bool ice) override;
    void tileLayerTaken(bool ice, int before) override;
    void dispose() override;

    // The letter's points in the tile's lower right corner, from the current language's letter
    // table (one letter picture serves every language, whose points differ).
    const platform::spImage& pointsView() const { return pointsView_; }
    static std::string pointsTextureName(int points) { return "alphabet/points" + std::to_string(points); }
    // Where the centre of the points picture sits, from the cell's lower right corner.
    static constexpr float POINTS_INSET = 15;

protected:
    friend class Item;
    Letter(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, std::shared_ptr<LetterTile> tile);

    void createChildren() override;
    void constructed() override;
    void updateSkin();
    virtual std::string backingName() const;
    virtual platform::Rectangle backingFrame() const { return rect_; }
    platform::Point backingOffset() const;
    // What the wobble turns.
    virtual platform::DisplayObject* wobbleTarget() { return skin_.get(); }
    void setLayer(int count, const char* one, const char* two, platform::Point offOne, platform::Point offTwo);

    platform::spImage letterView_;
    platform::spImage pointsView_;
    bool built_ = false;
};

using spLetter = std::shared_ptr<Letter>;

} // namespace game
