/*
 * Fills the stage with stacked layers, added from back to front by one routine that first throws
 * out the old ones. The constructor runs it once and the dispatcher's resize event runs it again,
 * so the stage size is read anew at each run. The pattern texture is fetched once and kept between
 * runs, while the other textures are asked for again. A design whose texture is null is left out,
 * and a plain quad stands in for a missing pattern.
 */
#include "game/view/components/Background.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/utils/AlignUtil.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TiledImage.h"
#include "platform/event/EventDispatcher.h"

#include <cmath>

namespace game {

namespace {

platform::spImage piece(const platform::spTexture& t)
{
    auto image = std::make_shared<platform::Image>(t);
    image->setTouchable(false);
    return image;
}

} // namespace

Background::Background(const ViewServices& services) : services_(services)
{
    setTouchable(false);
    build();
    if (auto* d = services_.dispatcher)
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { build(); }, this);
}

Background::~Background()
{
    // A bar freed without dispose() must still drop its resize listener, because that lambda holds
    // a raw this.
    if (!isDisposed())
        dispose();
}

int Background::stripCopies(float stageWidth, float stripWidth)
{
    // Rounds up so that the row is at least as wide as the stage: 1000 over 300 gives 4 copies. A
    // strip width of zero gives no copies instead of a division by zero.
    return stripWidth > 0 ? static_cast<int>(std::ceil(stageWidth / stripWidth)) : 0;
}

float Background::stripX(float stageWidth, float stripWidth, int i)
{
    const int n = stripCopies(stageWidth, stripWidth);
    // Splits the overhang between both ends: 4 copies of 300 on a stage of 1000 give (1000 - 1200)
    // / 2 = -100, so they start at -100, 200, 500 and 800.
    const float x0 = std::trunc((stageWidth - static_cast<float>(n) * stripWidth) / 2);
    return x0 + static_cast<float>(i) * stripWidth;
}

void Background::build()
{
    // The batch is opened before the children change and closed again by flatten() once the last
    // layer is in.
    unflatten();
    removeChildren(0, -1, true);
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT());
    if (!pattern_ && services_.backgroundPattern)
        pattern_ = services_.backgroundPattern();
    if (pattern_ && pattern_->width() > 0) {
        auto tiles = std::make_shared<platform::TiledImage>(pattern_, w, h);
        tiles->setTouchable(false);
        addChild(tiles);
    } else {
        auto q = std::make_shared<platform::Quad>(w, h, 0x2F2557);
        q->setTouchable(false);
        addChild(q);
    }
    if (auto strip = services_.texture("bgDesign"); strip && strip->width() > 0) {
        const float sw = strip->width();
        for (int i = 0, n = stripCopies(w, sw); i < n; ++i) {
            auto copy = piece(strip);
            copy->setY(h - STRIP_TOP_FROM_BOTTOM);
            const float x = stripX(w, sw, i);
            if (i % 2 == 1) {
                // Mirrored within its own slot, so neighbours meet edge to matching edge.
                copy->setScaleX(-1);
                // A negative scale draws leftwards from x, so x moves one strip width right to
                // keep the copy in its slot.
                copy->setX(x + sw);
            } else {
                copy->setX(x);
            }
            addChild(copy);
        }
    }
    if (auto spot = services_.texture("bgInkSpot")) {
        auto lower = piece(spot);
        lower->setPosition(5, h - 300);
        addChild(lower);
        auto upper = piece(spot);
        upper->setScaleY(-1);
        // Mirrored upside down: its lower edge at y 130, its right edge 15 px from the stage's.
        upper->setPosition(w - 15 - spot->width(), 130);
        addChild(upper);
    }
    if (auto writing = services_.texture("bgInkWriting")) {
        auto ink = piece(writing);
        ink->setPosition(w - 5 - writing->width(), std::round((h - writing->height()) / 2));
        addChild(ink);
    }
    if (auto dim = services_.texture("bgDimOverlay")) {
        auto veil = piece(dim);
        veil->setWidth(w);
        veil->setHeight(h);
        addChild(veil);
    }
    flatten();
}

void Background::dispose()
{
    if (isDisposed())
        return;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    pattern_.reset();
    Sprite::dispose();
}

} // namespace game
