/*
 * Plays a burst on one cell and sends jets from it to the edges of the display. create() builds
 * the clips, burst first, and play() places them all on the cell, pairs each later clip with a
 * direction and starts its tween. The end of the burst calls dispose(), which stops and removes
 * the jets too, whether or not they have arrived.
 */
#include "game/view/effects/InlineExplosion.h"

#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace game {

using namespace platform;

InlineExplosion::InlineExplosion(Juggler& juggler, int kind, DisplayObjectContainer* container, int row, int column)
    : juggler_(juggler), kind_(kind), row_(row), column_(column), container_(container)
{
}

spInlineExplosion InlineExplosion::create(Juggler& juggler, const GameAssets& assets, int kind, DisplayObjectContainer* container, int row,
                                          int column)
{
    auto e = spInlineExplosion(new InlineExplosion(juggler, kind, container, row, column));
    std::vector<std::string> names{"crossLineExplosion", "explosionJet", "explosionJet"};
    if (kind == CROSS_EXPLOSION)
        names.insert(names.end(), {"explosionJet", "explosionJet"});
    for (const auto& n : names) {
        auto frames = assets.getTextures("effects/" + n + "_");
        // One missing set of frames gives up the whole effect: complete_ is still true, so play()
        // will only dispose it.
        if (frames.empty()) {
            e->clips_.clear();
            return e;
        }
        auto clip = std::make_shared<MovieClip>(std::move(frames), 12.0f);
        clip->setLoop(false);
        clip->setTouchable(false);
        e->clips_.push_back(clip);
    }
    e->complete_ = false;
    return e;
}

InlineExplosion::~InlineExplosion() = default;

void InlineExplosion::play()
{
    if (complete_ || !container_ || clips_.empty()) {
        dispose();
        return;
    }
    const float s = Item::SLOT_SIZE;
    // The centre of the cell: column 2 lies two and a half cells from the container's left edge.
    const float cx = column_ * s + s / 2, cy = row_ * s + s / 2;
    Stage* stage = container_->stage();
    const float sw = stage ? static_cast<float>(stage->stageWidth()) : 768.0f;
    const float sh = stage ? static_cast<float>(stage->stageHeight()) : 1024.0f;
    // The display's corners in the container's own coordinates, so jets reach the edge even when
    // the container is moved or scaled.
    const Point topLeft = container_->globalToLocal({0, 0});
    const Point bottomRight = container_->globalToLocal({sw, sh});
    struct Jet {
        float turn;
        bool horizontal;
        float to;
    };
    std::vector<Jet> jets;
    // Each test excludes one kind, so a cross passes both and gets four jets, matching its four
    // jet clips. The order is right, left, up, down.
    if (kind_ != COLUMN_EXPLOSION)
        jets.insert(jets.end(), {{0, true, bottomRight.x}, {float(M_PI), true, topLeft.x}});
    if (kind_ != ROW_EXPLOSION)
        jets.insert(jets.end(), {{float(1.5 * M_PI), false, topLeft.y}, {float(0.5 * M_PI), false, bottomRight.y}});
    for (size_t i = 0; i < clips_.size(); ++i) {
        auto& clip = clips_[i];
        clip->setPivot(clip->width() / 2, clip->height() / 2);
        clip->setPosition(cx, cy);
        container_->addChild(clip);
        // Clip 0 is the burst, which stays on the cell; clip i takes jet i - 1.
        if (i == 0)
            continue;
        const Jet& j = jets[i - 1];
        clip->setRotation(j.turn);
        GameAssets::playClipOnce(juggler_, clip, nullptr);
        // The flight time follows the frame count: 15 frames take 2 * 15 / 30 = 1 second.
        auto t = Tween::create(clip, 2.0 * clip->numFrames() / 30.0, ease::linear);
        if (j.horizontal)
            t->to(property<&DisplayObject::x, &DisplayObject::setX>(*clip), j.to);
        else
            t->to(property<&DisplayObject::y, &DisplayObject::setY>(*clip), j.to);
        t->to(property<&DisplayObject::alpha, &DisplayObject::setAlpha>(*clip), 0.8);
        juggler_.add(t);
    }
    // The burst's end ends the whole effect; the clip's ticker holds the effect until then.
    auto keep = shared_from_this();
    GameAssets::playClipOnce(juggler_, clips_[0], [keep]() mutable {
        // Moved into a local so that the effect outlives dispose(), even if that call frees this
        // callback and its capture.
        auto k = std::move(keep);
        k->dispose();
    });
}

void InlineExplosion::dispose()
{
    if (disposed_)
        return;
    // Set before the clean-up, so a call made during it returns at once.
    disposed_ = true;
    complete_ = true;
    for (auto& c : clips_) {
        c->stop();
        // Tweens are dropped before the clip is removed, so none goes on moving a removed clip.
        juggler_.removeTweens(c.get());
        Juggler::disposeOwner(c.get());
        c->removeFromParent(true);
    }
    clips_.clear();
}

} // namespace game
