/*
 * Shows the ink of one cell as a single centred picture, thins it through an animation and takes
 * it away with a sound. setType either swaps the picture at once or runs a timeline on the juggler
 * that ends in showPicture. remove leads to dispose, which clears the juggler first because the
 * timeline's callback holds a bare this.
 */
#include "game/view/game/Ink.h"

#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "game/model/Serializer.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"

namespace game {

using namespace platform;

Ink::Ink(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, int type, int row, int column)
    : juggler_(juggler), assets_(GameAssets::orStandIn(std::move(assets))), type_(type), row_(row), column_(column)
{
    setTouchable(false);
    setPosition(static_cast<float>(column * Item::SLOT_SIZE + Item::SLOT_SIZE / 2),
                static_cast<float>(row * Item::SLOT_SIZE + Item::SLOT_SIZE / 2));
}

spInk Ink::create(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, int type, int row, int column)
{
    auto ink = spInk(new Ink(juggler, std::move(assets), container, type, row, column));
    ink->showPicture();
    if (container)
        container->addChild(ink);
    return ink;
}

// Rebuilds the picture from type_. The scale goes back to 1 because the thinning leaves it at 0.5;
// without a texture the ink has no picture.
void Ink::showPicture()
{
    if (picture_)
        picture_->removeFromParent(true);
    picture_.reset();
    setScale(1);
    auto tex = assets_->getTexture(type_ == Serializer::DOUBLE_INK ? "gems/doubleInk" : "gems/singleInk");
    if (!tex)
        return;
    picture_ = std::make_shared<Image>(tex);
    picture_->setPosition(-picture_->width() / 2, -picture_->height() / 2);
    addChild(picture_);
}

void Ink::setType(int type)
{
    // Worked out before type_ is overwritten, since it needs the old type.
    const bool thinning = type_ == Serializer::DOUBLE_INK && type == Serializer::SINGLE_INK;
    type_ = type;
    if (!thinning || !picture_) {
        showPicture();
        return;
    }
    // Swells, settles, swells and shrinks (frames of the 30 fps clock), then shows the single ink.
    auto self = std::static_pointer_cast<Ink>(shared_from_this());
    // The four steps last 5 + 4 + 5 + 6 = 20 frames, about 0.67 s.
    auto tl = Timeline::create(self);
    const double f = 1.0 / 30;
    for (auto [scale, frames] : {std::pair{1.1, 5}, {1.0, 4}, {1.1, 5}, {0.5, 6}}) {
        auto t = Tween::create(self, frames * f, ease::linear);
        t->to(property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*this), scale);
        t->to(property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*this), scale);
        tl->append(t);
    }
    tl->onComplete([this] { showPicture(); });
    juggler_.add(tl);
}

void Ink::remove()
{
    if (removed_)
        return;
    // Set first, so a second call plays no second sound.
    removed_ = true;
    assets_->playSound(type_ == Serializer::DOUBLE_INK ? "doublePoison" : "singlePoison");
    dispose();
}

void Ink::dispose()
{
    if (isDisposed())
        return;
    juggler_.removeTweens(this);
    Sprite::dispose();
}

} // namespace game
