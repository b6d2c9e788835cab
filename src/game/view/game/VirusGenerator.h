#pragma once

#include "game/model/VirusTile.h"
#include "game/view/game/ObstacleTile.h"
#include "platform/anim/DelayedCall.h"

namespace game {

// The picture of the source webs grow from: it replays its clip now and then.
class VirusGenerator : public ObstacleTile {
public:
    void dispose() override;

protected:
    friend class Item;
    VirusGenerator(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container,
                   std::shared_ptr<VirusGeneratorTile> tile);
    void createChildren() override { showClip("virusGen"); }
    void constructed() override { scheduleIdle(); }

private:
    void scheduleIdle();
    void idle();
    platform::DelayedCallPtr idleCall_;
};

using spVirusGenerator = std::shared_ptr<VirusGenerator>;

} // namespace game
