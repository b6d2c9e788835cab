#pragma once

#include "game/view/game/ObstacleTile.h"
#include "platform/anim/DelayedCall.h"

namespace game {

// The source webs grow from; it is never destroyed and replays its clip now and then.
class VirusGenerator : public ObstacleTile {
public:
    bool isMovable() const override { return false; }
    bool spreadsWeb() const override { return true; }
    bool resistsHammer() const override { return true; }
    void idle() override;
    void dispose() override;

protected:
    friend class Item;
    VirusGenerator(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row = 0,
                   int column = 0);
    void createChildren() override { showClip("virusGen"); }
    void constructed() override { scheduleIdle(); }

private:
    void scheduleIdle();
    platform::DelayedCallPtr idleCall_;
};

using spVirusGenerator = std::shared_ptr<VirusGenerator>;

} // namespace game
