#pragma once

#include "core/ui/LinearProgress.h"
#include "game/view/effects/EffectArmature.h"
#include "game/view/game/Item.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"

namespace game {

// A creature on a block of 2 x 2 cells that takes a number of hits before it dies; its picture
// goes through four damage stages and a bar beside it shows the hits it can still take.
class Boss : public Item {
public:
    static constexpr uint32_t LIME = 0x99FF00;
    static constexpr uint32_t YELLOW = 0xFFFF00;
    static constexpr uint32_t RED = 0xFF0000;

    int hitsMax() const { return hitsMax_; }
    int hitsNo() const { return hitsNo_; }
    void setHitsNo(int n);
    Hits hits() const override { return {hitsNo_, hitsMax_}; }
    void takeHit() override { setHitsNo(hitsNo_ + 1); }
    int stage() const { return stage_; }
    // The damage stage for hits taken of a maximum: 1 to 4.
    static int stageFor(int hits, int max);
    // The bar's colour for the share of hits still to take.
    static uint32_t colorFor(int hits, int max);
    const core::spLinearProgress& healthBar() const { return bar_; }
    bool isMovable() const override { return false; }
    bool resistsHammer() const override { return true; }
    bool coversSeveralCells() const override { return true; }
    void destroyOn(TileHost& board, bool exploded) override;
    void uncount(TileHost& board) override;
    void remove(bool exploded = false) override;
    void dispose() override;
    void idle() override;

protected:
    friend class Item;
    Boss(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row = 0, int column = 0,
         int hitsMax = 0);
    void createChildren() override;
    void constructed() override;

private:
    int hitsMax_;
    int hitsNo_ = 0;
    int stage_ = 1;
    core::spLinearProgress bar_;
    spEffectArmature armature_, overlay_;
    platform::spImage still_;
    platform::DelayedCallPtr idleCall_;
    bool hitPlaying_ = false;

    void showArmature(const std::string& kind, int stage, bool playNow);
    void scheduleIdle();
    void showStill();
    platform::Point armaturePoint() const { return {SLOT_SIZE + 8.0f, static_cast<float>(SLOT_SIZE)}; }
};

using spBoss = std::shared_ptr<Boss>;

} // namespace game
