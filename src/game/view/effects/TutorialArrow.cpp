/*
 * Moves an arrow along a path of tiles, over and over. play() starts run(), which poses the arrow
 * on the first tile and builds a timeline of a fade in, one move for each further tile and a fade
 * out. When that ends, a delayed call starts run() again, so the cycle goes on until dispose()
 * removes both the timeline and the call.
 */
#include "game/view/effects/TutorialArrow.h"

#include "game/view/game/Item.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"

#include <cmath>

namespace game {

using platform::DisplayObject;

std::shared_ptr<TutorialArrow> TutorialArrow::create(platform::DisplayObjectContainer* container,
                                                     std::vector<platform::Point> tiles, platform::spTexture texture,
                                                     platform::Juggler* juggler)
{
    auto a = std::make_shared<TutorialArrow>(std::move(tiles), std::move(texture), juggler);
    if (container)
        container->addChild(a);
    return a;
}

TutorialArrow::TutorialArrow(std::vector<platform::Point> tiles, platform::spTexture texture, platform::Juggler* juggler)
    : juggler_(juggler ? juggler : &core::UiSettings::current().tweens()), tiles_(std::move(tiles))
{
    setTouchable(false);
    arrow_ = std::make_shared<platform::Image>(texture);
    // Without a texture the pivot stays as it is and the arrow still runs its path.
    if (texture)
        arrow_->setPivot(texture->width() / 2, texture->height() / 2);
    arrow_->setAlpha(0);
    arrow_->setTouchable(false);
    addChild(arrow_);
}

TutorialArrow::~TutorialArrow()
{
    // The delayed call captures this object, so it must not fire after destruction.
    if (restart_)
        restart_->cancel();
}

platform::Point TutorialArrow::centre(size_t i) const
{
    // Rounded to whole pixels: a cell of 75 would give 38, not 37.5.
    const float half = std::round(Item::SLOT_SIZE / 2.0f);
    return {tiles_[i].x + half, tiles_[i].y + half};
}

double TutorialArrow::angle(size_t from, size_t to) const
{
    // Corners serve as well as centres, since the half cell cancels out. The result is in radians
    // with y downward, so a tile straight below gives half of pi.
    return std::atan2(tiles_[to].y - tiles_[from].y, tiles_[to].x - tiles_[from].x);
}

// Reads tiles 0 and 1, so it needs two tiles; play() checks that before the first run.
void TutorialArrow::pose()
{
    const platform::Point c = centre(0);
    arrow_->setPosition(c.x, c.y);
    arrow_->setRotation(static_cast<float>(angle(0, 1)));
    arrow_->setAlpha(0);
}

void TutorialArrow::play()
{
    if (isDisposed() || tiles_.size() < 2)
        return;
    run();
}

void TutorialArrow::run()
{
    restart_.reset();
    pose();
    DisplayObject& a = *arrow_;
    auto alpha = platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(a);
    auto px = platform::property<&DisplayObject::x, &DisplayObject::setX>(a);
    auto py = platform::property<&DisplayObject::y, &DisplayObject::setY>(a);
    auto rot = platform::property<&DisplayObject::rotation, &DisplayObject::setRotation>(a);
    // Each appended tween starts after the one before it. Three tiles make four legs of 0.2 s, or
    // 0.8 s, and with the pause a cycle takes 1.8 s.
    timeline_ = platform::Timeline::create(arrow_);
    auto in = platform::Tween::create(arrow_, LEG, platform::ease::linear);
    in->to(alpha, 1);
    timeline_->append(in);
    for (size_t i = 1; i < tiles_.size(); ++i) {
        const platform::Point c = centre(i);
        auto move = platform::Tween::create(arrow_, LEG, platform::ease::linear);
        // The arrow turns while it moves. On the first leg it already has the right angle from
        // pose().
        move->to(px, c.x).to(py, c.y).to(rot, angle(i - 1, i));
        timeline_->append(move);
    }
    auto out = platform::Tween::create(arrow_, LEG, platform::ease::linear);
    out->to(alpha, 0);
    timeline_->append(out);
    timeline_->onComplete([this] {
        pose();
        restart_ = juggler_->delayCall(this, PAUSE, [this] { run(); });
    });
    juggler_->add(timeline_);
}

void TutorialArrow::dispose()
{
    if (isDisposed())
        return;
    if (restart_)
        restart_->cancel();
    restart_.reset();
    // The timeline goes before the tiles are cleared, because its completion callback reads them
    // through pose().
    if (timeline_)
        juggler_->remove(*timeline_);
    timeline_.reset();
    juggler_->removeByOwner(this);
    tiles_.clear();
    removeChildren();
    Sprite::dispose();
}

} // namespace game
