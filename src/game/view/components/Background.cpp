#include "game/view/components/Background.h"

#include "core/events/ScreenEvent.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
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
    addChild(gradient(0, 0, w, h, 0x2B1F4E, 0x16395C));
    // Soft bands of ink across the sky.
    addChild(gradient(0, h * 0.18f, w, h * 0.16f, 0x3C2C6A, 0x2B1F4E, 0.6f));
    addChild(gradient(0, h * 0.55f, w, h * 0.12f, 0x1B4A6E, 0x16395C, 0.5f));
    const float strip = h * 0.08f;
    addChild(gradient(0, h - strip, w, strip, 0x16395C, 0x0B1E33));
    addChild(gradient(0, 0, w, h, 0x000000, 0x000000, 0.15f));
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
