/*
 * Builds a points number as a text field centred in a sprite, then floats it upward. create()
 * picks style and text, adds the sprite hidden to the container and leaves it waiting; play()
 * shows it and runs one tween for scale and height, whose end removes it from its parent.
 */
#include "game/view/effects/FlyingScore.h"

#include "core/utils/StringUtil.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"

#include <cmath>
#include <cstdlib>

namespace game {

using namespace platform;

// Upper bounds are inclusive: 400 gives score1, 401 gives score2, 2000 gives score4 and 2001 gives
// score5.
std::string FlyingScore::styleFor(int score)
{
    int size = 5;
    if (score <= 400)
        size = 1;
    else if (score <= 800)
        size = 2;
    else if (score <= 1200)
        size = 3;
    else if (score <= 2000)
        size = 4;
    return "ScoreMessages.score" + std::to_string(size);
}

// A multiplier other than 1 replaces the sign: 250 with 3 reads 3x250, while 250 with 1 reads +250
// and -50 with 1 reads -50.
std::string FlyingScore::textFor(int score, int multiplier)
{
    const std::string amount = core::StringUtil::addDigitSeparators(Value(std::abs(score)));
    if (multiplier != 1)
        return std::to_string(multiplier) + "x" + amount;
    return (score > 0 ? "+" : "-") + amount;
}

spFlyingScore FlyingScore::create(Juggler& juggler, const GameAssets& assets, DisplayObjectContainer* container, Point pos, int score,
                                  const FlyingScoreOptions& options)
{
    auto e = spFlyingScore(new FlyingScore(juggler));
    e->container_ = container;
    e->duration_ = options.duration;
    // The sign is dropped, so a negative distance rises as well.
    e->distance_ = std::abs(options.distance);
    e->scale_ = options.scale;
    e->setTouchable(false);
    if (options.isLetterScore) {
        e->field_ = assets.createText("GameScreen.extraMovesTimeStyle");
        e->field_->setColor(options.multiplier == 1 ? 0xFFFF00 : 0x2BFE7F);
    } else {
        e->field_ = assets.createText(styleFor(score));
    }
    e->field_->setTouchable(false);
    e->field_->setText(textFor(score, options.multiplier));
    // The size depends on the text, so the pivot is set after setText(); rounding keeps it on
    // whole pixels.
    e->field_->setPivot(std::round(e->field_->width() / 2), std::round(e->field_->height() / 2));
    e->field_->setPosition(0, 0);
    e->addChild(e->field_);
    e->setPosition(pos.x, pos.y);
    e->setVisible(false);
    if (container)
        container->addChild(e);
    return e;
}

void FlyingScore::play()
{
    if (isDisposed())
        return;
    setVisible(true);
    auto self = std::static_pointer_cast<FlyingScore>(shared_from_this());
    auto t = juggler_.tween(self, duration_, ease::standard);
    // The target height is taken from y at this moment: 300 with a distance of 40 ends at 260.
    t->to(property<&FlyingScore::scaleX, &FlyingScore::setScaleX>(*this), scale_)
        .to(property<&FlyingScore::scaleY, &FlyingScore::setScaleY>(*this), scale_)
        .to(property<&FlyingScore::y, &FlyingScore::setY>(*this), y() - distance_)
        .onComplete([this] { removeFromParent(true); });
}

} // namespace game
