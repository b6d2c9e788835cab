#pragma once

#include "game/model/vos/LockVO.h"
#include "game/view/ViewServices.h"
#include "platform/anim/Timeline.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>

namespace game {

// A zone lock on the map: a wobbling padlock with its caption and a bouncing arrow while it closes
// the player's next zone and every open level is finished; a press opens the zone. The lock after
// the last level shows the more-levels picture and cannot be opened.
class MapLock : public platform::Sprite {
public:
    MapLock(ViewServices services, std::shared_ptr<LockVO> lockVO, bool lastLock);
    ~MapLock() override;
    void dispose() override;

    // What opening a zone costs for a lock value: never below 0, so no value pays coins out and
    // no value closes a zone for good.
    static int priceOf(int value);

    bool active() const { return active_; }
    void setActive(bool active);
    int lockNo() const { return lockVO_ ? lockVO_->lockNo : 0; }
    int levelNo() const { return lockVO_ ? lockVO_->levelNo : 0; }
    bool lastLock() const { return lastLock_; }
    const std::shared_ptr<LockVO>& lockVO() const { return lockVO_; }
    const platform::spImage& lock() const { return lock_; }
    const platform::spImage& arrow() const { return arrow_; }
    const platform::spTextField& caption() const { return txtUnlock_; }
    // The press's work: the charge where one applies, the next area, "userLockRemoved".
    void openZone();

private:
    ViewServices services_;
    std::shared_ptr<LockVO> lockVO_;
    bool lastLock_ = false;
    bool active_ = false;
    platform::spImage lock_, arrow_;
    platform::spTextField txtUnlock_;
    platform::TimelinePtr wobble_;

    void clearPieces();
};

using spMapLock = std::shared_ptr<MapLock>;

} // namespace game
