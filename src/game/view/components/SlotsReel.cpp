/*
 * Plays a reel's spin as a chain of three tweens, each stage begun by the completion of the one
 * before: spin drops the resting symbol, runStrip loops the strip and land brings in the target.
 * Symbol and strip share one clipped window, and their visibility decides which is seen. Each
 * tween has the reel as its owner, so a single removal by owner cancels whichever stage is
 * running.
 */
#include "game/view/components/SlotsReel.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/SoundsManager.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Property.h"

#include <cmath>

namespace game {

using platform::DisplayObject;
using platform::property;

SlotsReel::SlotsReel(const ViewServices& services, int index)
    : services_(services), index_(index)
{
    setTouchable(false);
    window_ = std::make_shared<platform::Sprite>();
    window_->setPosition(WINDOW_X, WINDOW_Y);
    // The clip hides what lies outside the window, so a symbol moved to y = 128 or to minus its
    // own height is out of sight.
    window_->setClipRect(platform::Rectangle{0, 0, WINDOW_WIDTH, WINDOW_HEIGHT});
    addChild(window_);
    strip_ = std::make_shared<platform::Image>(services_.texture("slots/spinEffect"));
    strip_->setVisible(false);
    window_->addChild(strip_);
    symbol_ = std::make_shared<platform::Image>(services_.texture("slots/symbol" + std::to_string(REST_SYMBOL)));
    window_->addChild(symbol_);
    centreSymbol();
}

void SlotsReel::dispose()
{
    if (isDisposed())
        return;
    services_.jug().removeByOwner(this);
    onComplete_ = nullptr;
    Sprite::dispose();
}

void SlotsReel::centreSymbol()
{
    // The symbol sits 2 left of the exact centre: one 80 wide goes to x = 10 - 2 = 8.
    symbol_->setPosition(std::round((WINDOW_WIDTH - symbol_->width()) / 2) - 2,
                         std::round((WINDOW_HEIGHT - symbol_->height()) / 2));
}

void SlotsReel::spin(int symbol, std::function<void()> onComplete)
{
    platform::Juggler& j = services_.jug();
    // A new spin replaces one in progress: its tweens are removed, its callback is overwritten and
    // the visibility it left is reset below.
    j.removeByOwner(this);
    target_ = symbol;
    onComplete_ = std::move(onComplete);
    spinning_ = true;
    strip_->setVisible(false);
    symbol_->setVisible(true);
    centreSymbol();
    auto drop = j.tween(symbol_, DROP_TIME, platform::ease::backIn);
    drop->setOwner(this);
    drop->setDelay(startDelay());
    drop->to(property<&DisplayObject::y, &DisplayObject::setY>(*symbol_), WINDOW_HEIGHT);
    drop->onComplete([this] { runStrip(); });
}

void SlotsReel::runStrip()
{
    symbol_->setVisible(false);
    strip_->setVisible(true);
    const float h = strip_->height();
    // Aligned to the window's bottom centre, then pulled up past its top, over and over.
    strip_->setPosition(std::round((WINDOW_WIDTH - strip_->width()) / 2), WINDOW_HEIGHT - h);
    auto pass = services_.jug().tween(strip_, DROP_TIME, platform::ease::linear);
    pass->setOwner(this);
    pass->to(property<&DisplayObject::y, &DisplayObject::setY>(*strip_), 0);
    // At 0.1 s a pass, the three reels run their strips for about 3.1, 4.1 and 5.1 s.
    pass->setRepeatCount(passes());
    pass->onComplete([this] { land(); });
}

void SlotsReel::land()
{
    strip_->setVisible(false);
    // If the texture is absent the old picture stays, and the reel still lands and reports.
    if (auto t = services_.texture("slots/symbol" + std::to_string(target_))) {
        symbol_->setTexture(t);
        symbol_->readjustSize();
    }
    symbol_->setVisible(true);
    centreSymbol();
    // Read after centring with the new picture's size and before the symbol is lifted above the
    // window, as this is where the tween must end.
    const float restY = symbol_->y();
    if (auto* sounds = services_.sounds)
        sounds->playSound("spinStop");
    symbol_->setY(-symbol_->height());
    auto in = services_.jug().tween(symbol_, DROP_TIME, platform::ease::backOut);
    in->setOwner(this);
    in->to(property<&DisplayObject::y, &DisplayObject::setY>(*symbol_), restY);
    in->onComplete([this] {
        spinning_ = false;
        // Taken out of the member before the call, because done may start another spin; clearing
        // the member afterwards would wipe that spin's callback.
        auto done = std::move(onComplete_);
        onComplete_ = nullptr;
        if (done)
            done();
    });
}

} // namespace game
