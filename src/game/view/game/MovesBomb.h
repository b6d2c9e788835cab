#pragma once

#include "game/model/MovesBombTile.h"
#include "game/view/game/ObstacleTile.h"
#include "platform/display/TextField.h"

namespace game {

// The picture of a poison vial: the vial with the moves it has left, rocking while a word would
// break it.
class MovesBomb : public ObstacleTile, public MovesBombView {
public:
    MovesBombTile& vialTile() const { return static_cast<MovesBombTile&>(*tile_); }
    void tileMovesChanged() override;
    void tileBroken() override;
    void tileSuitableChanged() override;
    void tileLeaving(bool exploded) override;

protected:
    friend class Item;
    MovesBomb(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container,
              std::shared_ptr<MovesBombTile> tile);
    void createChildren() override;

private:
    platform::spTextField label_;
};

using spMovesBomb = std::shared_ptr<MovesBomb>;

} // namespace game
