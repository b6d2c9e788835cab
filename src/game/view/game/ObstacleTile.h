#pragma once

#include "game/view/game/Item.h"
#include "platform/display/MovieClip.h"

#include <string>

namespace game {

// A non-letter tile drawn by a frame clip of "gems/" + name + "_" held on its first frame; when
// it leaves it plays that clip once and goes. Without the textures it has no picture and goes
// at once.
class ObstacleTile : public Item {
public:
    void tileLeaving(bool exploded) override;
    void dispose() override;
    const platform::spMovieClip& clip() const { return clip_; }

protected:
    ObstacleTile(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, spBoardTile tile);
    // Shows the clip of that name (or nothing when its textures are missing).
    void showClip(const std::string& name);
    // Shows the one image "gems/" + name, centred in the cell.
    void showImage(const std::string& name);
    // Played when the tile starts to leave.
    virtual std::string leaveSound() const { return ""; }

    platform::spMovieClip clip_;
};

} // namespace game
