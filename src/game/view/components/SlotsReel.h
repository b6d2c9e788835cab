#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

namespace game {

// One reel of the slot machine: a window showing one symbol; a spin drops the symbol out, runs a
// blurred strip through the window and drops the target symbol in. Reels further right run
// longer, so they stop left to right.
class SlotsReel : public platform::Sprite {
public:
    static constexpr float WINDOW_X = 1, WINDOW_Y = 3, WINDOW_WIDTH = 100, WINDOW_HEIGHT = 128;
    static constexpr int REST_SYMBOL = 5;
    static constexpr double DROP_TIME = 0.1;

    explicit SlotsReel(const ViewServices& services, int index);
    void dispose() override;

    void spin(int symbol, std::function<void()> onComplete = {});
    int index() const { return index_; }
    int targetSymbol() const { return target_; }
    bool spinning() const { return spinning_; }
    const platform::spImage& symbol() const { return symbol_; }
    const platform::spImage& strip() const { return strip_; }
    // The passes of the strip: one, then 30 + 10 x index repeats.
    int passes() const { return 31 + 10 * index_; }
    double startDelay() const { return 0.5 + 0.3 * index_; }

private:
    ViewServices services_;
    int index_;
    int target_ = REST_SYMBOL;
    bool spinning_ = false;
    platform::spSprite window_;
    platform::spImage symbol_;
    platform::spImage strip_;
    std::function<void()> onComplete_;

    void centreSymbol();
    void runStrip();
    void land();
};

using spSlotsReel = std::shared_ptr<SlotsReel>;

} // namespace game
