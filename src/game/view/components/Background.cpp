#include "game/view/components/Background.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/event/EventDispatcher.h"

namespace game {

namespace {

platform::spQuad gradient(float x, float y, float w, float h, uint32_t top, uint32_t bottom, float alpha = 1)
{
    auto q = std::make_shared<platform::Quad>(w, h);
    q->setPosition(x, y);
    q->setVertexColor(0, top);
    q->setVertexColor(1, top);
    q->setVertexColor(2, bottom);
    q->setVertexColor(3, bottom);
    q->setAlpha(alpha);
    q->setTouchable(false);
    return q;
}

platform::spTexture art(const char* name)
{
    const core::AssetsManager* assets = Context::assetsManager();
    return assets ? assets->getTexture(name) : nullptr;
}

platform::spImage piece(const platform::spTexture& t, float x, float y, float alpha = 1)
{
    auto image = std::make_shared<platform::Image>(t);
    image->setPosition(x, y);
    image->setAlpha(alpha);
    image->setTouchable(false);
    return image;
}

} // namespace

Background::Background()
{
    setTouchable(false);
    build();
    if (auto* d = Context::dispatcher())
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { build(); }, this);
}

Background::~Background()
{
    if (!isDisposed())
        dispose();
}

void Background::build()
{
    removeChildren(0, -1, true);
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH);
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT);
    const platform::spTexture pattern = art("backdrop/pattern");
    const platform::spTexture strip = art("backdrop/strip");
    const platform::spTexture ink = art("backdrop/inkBlot");
    if (pattern && pattern->width() > 0 && pattern->height() > 0) {
        // Tiled from the top-left corner, so both orientations show the same sky.
        for (float y = 0; y < h; y += pattern->height())
            for (float x = 0; x < w; x += pattern->width())
                addChild(piece(pattern, x, y));
        // Night deepening towards the bottom over the whole stage, whatever its length.
        addChild(gradient(0, 0, w, h, 0x4A3A80, 0x0E2A48, 0.45f));
    } else {
        addChild(gradient(0, 0, w, h, 0x2B1F4E, 0x16395C));
    }
    if (ink) {
        // Blots at the corners stay clear of the middle, where board and bars stand.
        const float iw = ink->width(), ih = ink->height();
        addChild(piece(ink, -iw * 0.3f, -ih * 0.25f, 0.9f));
        addChild(piece(ink, w - iw * 0.7f, h * 0.35f, 0.7f));
        addChild(piece(ink, -iw * 0.35f, h * 0.7f, 0.6f));
    }
    if (strip && strip->width() > 0) {
        for (float x = 0; x < w; x += strip->width())
            addChild(piece(strip, x, h - strip->height()));
    } else {
        const float band = h * 0.08f;
        addChild(gradient(0, h - band, w, band, 0x16395C, 0x0B1E33));
    }
    addChild(gradient(0, 0, w, h, 0x000000, 0x000000, 0.18f));
}

void Background::dispose()
{
    if (isDisposed())
        return;
    if (auto* d = Context::dispatcher())
        d->removeListenersOf(this);
    Sprite::dispose();
}

} // namespace game
