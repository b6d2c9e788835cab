#pragma once

#include "core/ui/LinearProgress.h"
#include "game/model/BossTile.h"
#include "game/view/effects/EffectArmature.h"
#include "game/view/game/Item.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"

namespace game {

// The picture of a boss on its block of 2 x 2 cells: it goes through four damage stages as it
// takes hits, and a bar beside it shows the hits it can still take.
class Boss : public Item, public BossView {
public:
    static constexpr uint32_t LIME = 0x99FF00;
    static constexpr uint32_t YELLOW = 0xFFFF00;
    static constexpr uint32_t RED = 0xFF0000;

    BossTile& bossTile() const { return static_cast<BossTile&>(*tile_); }
    void tileHitsChanged() override;
    int stage() const { return stage_; }
    // The damage stage for hits taken of a maximum: 1 to 4.
    static int stageFor(int hits, int max);
    // The bar's colour for the share of hits still to take.
    static uint32_t colorFor(int hits, int max);
    void tileLeaving(bool exploded) override;
    void dispose() override;

protected:
    friend class Item;
    Boss(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, std::shared_ptr<BossTile> tile);
    void createChildren() override;
    void constructed() override;

private:
    int stage_ = 1;
    core::spLinearProgress bar_;
    spEffectArmature armature_, overlay_;
    platform::spImage still_;
    platform::DelayedCallPtr idleCall_;
    bool hitPlaying_ = false;

    void showArmature(const std::string& kind, int stage, bool playNow);
    void scheduleIdle();
    void idle();
    void showStill();
    platform::Point armaturePoint() const { return {SLOT_SIZE + 8.0f, static_cast<float>(SLOT_SIZE)}; }
};

using spBoss = std::shared_ptr<Boss>;

} // namespace game
