#include "game/view/game/Letter.h"

#include "game/view/game/GameAssets.h"
#include "game/view/game/TileHost.h"
#include "platform/anim/Juggler.h"

#include <cmath>
#include <numbers>

namespace game {

using namespace platform;

namespace {

const spLetterModel& blankLetter()
{
    static const spLetterModel blank = std::make_shared<LetterModel>();
    return blank;
}

} // namespace

Letter::Letter(Juggler& juggler, DisplayObjectContainer* container, std::string type, int row, int column,
               spLetterModel letter, int locks)
    : Item(juggler, container, std::move(type), row, column), letter_(blankLetter()), pendingLetter_(std::move(letter)),
      pendingLocks_(locks)
{
}

void Letter::createChildren()
{
    built_ = true;
    updateSkin();
}

void Letter::constructed()
{
    letter_ = nullptr; // so that any given letter, blank included, is taken
    setLetter(std::move(pendingLetter_));
    setLocks(pendingLocks_);
}

void Letter::setLetter(spLetterModel letter)
{
    if (letter_ && letter && letter->getChar() == letter_->getChar())
        return;
    if (letter_ && !letter && letter_->isBlank())
        return;
    letter_ = letter ? std::move(letter) : blankLetter();
    updateSkin();
}

const std::string& Letter::charRef() const
{
    static const std::string none;
    if (flyingLetter_)
        return flyingLetter_->passengerChar();
    if (isWildcard())
        return none;
    return letter_->getChar();
}

int Letter::points() const
{
    if (flyingLetter_)
        return flyingLetter_->passengerPoints();
    return letter_->getPoints();
}

std::string Letter::backingName() const
{
    if (type_ == ROW_BOMB_TYPE || type_ == COLUMN_BOMB_TYPE || type_ == WRAPPED_BOMB_TYPE ||
        type_ == CROSS_BOMB_TYPE || type_ == CROSS_LINE_BOMB_TYPE)
        return "gems/" + type_;
    if (type_ == WILDCARD_LETTER_TYPE)
        return letter_->isBlank() ? "gems/wildcard" : "gems/wildcardSelected";
    return "itemBack";
}

Point Letter::backingOffset() const
{
    if (type_ == WILDCARD_LETTER_TYPE && !letter_->isBlank())
        return {0, -8};
    return {0, -1};
}

void Letter::updateSkin()
{
    if (removed_ || !built_ || isDisposed() || !skin_)
        return;
    const std::string back = backingName();
    if (!back.empty()) {
        if (auto tex = GameAssets::getTexture(back)) {
            auto img = std::dynamic_pointer_cast<Image>(bg_);
            if (img) {
                img->setTexture(tex);
                img->readjustSize();
            } else {
                img = std::make_shared<Image>(tex);
                setBackground(img);
            }
            const Rectangle f = backingFrame();
            const Point off = backingOffset();
            img->setPosition(std::round(f.x + (f.width - tex->width()) / 2 + off.x),
                             std::round(f.y + (f.height - tex->height()) / 2 + off.y));
        }
    }
    const bool showLetter = letter_ && !letter_->isBlank();
    spTexture pic;
    if (showLetter)
        pic = GameAssets::getTexture("alphabet/char" + letter_->getChar() + (selected_ ? "selected" : ""));
    if (pic) {
        if (letterView_) {
            letterView_->setTexture(pic);
            letterView_->readjustSize();
        } else {
            letterView_ = std::make_shared<Image>(pic);
            letterView_->setTouchable(false);
            skin_->addChild(letterView_);
        }
        letterView_->setPivot(std::round(pic->width() / 2), std::round(pic->height() / 2));
        letterView_->setPosition(rect_.x + rect_.width / 2, rect_.y + rect_.height / 2);
    } else if (letterView_) {
        letterView_->removeFromParent(true);
        letterView_.reset();
    }
    // A letter worth nothing shows no number.
    spTexture pts;
    if (showLetter && letter_->getPoints() > 0)
        pts = GameAssets::getTexture(pointsTextureName(letter_->getPoints()));
    if (pts) {
        if (pointsView_) {
            pointsView_->setTexture(pts);
            pointsView_->readjustSize();
        } else {
            pointsView_ = std::make_shared<Image>(pts);
            pointsView_->setTouchable(false);
            skin_->addChild(pointsView_);
        }
        pointsView_->setPivot(std::round(pts->width() / 2), std::round(pts->height() / 2));
        pointsView_->setPosition(rect_.x + rect_.width - POINTS_INSET, rect_.y + rect_.height - POINTS_INSET);
    } else if (pointsView_) {
        pointsView_->removeFromParent(true);
        pointsView_.reset();
    }
    pivotCenter();
}

void Letter::setType(const std::string& type)
{
    if (type == type_)
        return;
    type_ = type;
    updateSkin();
}

void Letter::setSelected(bool s)
{
    if (s == selected_)
        return;
    selected_ = s;
    if (!s && suitable_)
        setSuitable(false);
    if (!letter_->isBlank())
        updateSkin();
}

void Letter::setSuitable(bool s)
{
    if (s == suitable_)
        return;
    suitable_ = s;
    DisplayObject* target = wobbleTarget();
    if (!target || isDisposed())
        return;
    juggler_.removeTweens(target);
    const double angle = 0.1 * std::numbers::pi;
    if (s) {
        target->setRotation(static_cast<float>(angle));
        auto t = Tween::create(*target, 0.5, ease::linear);
        t->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(*target), -angle)
            .setRepeatCount(0)
            .setYoyo(true);
        t->setOwner(this);
        juggler_.add(t);
    } else {
        auto t = Tween::create(*target, 0.3, ease::linear);
        t->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(*target), 0);
        t->setOwner(this);
        juggler_.add(t);
    }
}

void Letter::setBlockingBat(LetterPassenger* bat)
{
    blockingBat_ = bat;
    if (bat) {
        setSelected(false);
        setSuitable(false);
    }
}

void Letter::setLayer(int count, const char* one, const char* two, Point offOne, Point offTwo)
{
    if (auto old = std::dynamic_pointer_cast<MovieClip>(overlay_)) {
        // The layer shown until now breaks: played once through, then released.
        GameAssets::playClipOnce(juggler_, old, [old] { old->removeFromParent(true); });
    } else if (overlay_) {
        overlay_->removeFromParent(true);
    }
    overlay_.reset();
    if (count <= 0)
        return;
    auto frames = GameAssets::getTextures(count == 1 ? one : two);
    if (frames.empty())
        return;
    auto clip = std::make_shared<MovieClip>(std::move(frames), static_cast<float>(itemFPS_));
    clip->setLoop(false);
    clip->setAutoAdvance(false);
    clip->stop();
    clip->pause();
    clip->setTouchable(false);
    const Point off = count == 1 ? offOne : offTwo;
    clip->setPosition(std::round(rect_.width / 2 - clip->width() / 2 + off.x),
                      std::round(rect_.height / 2 - clip->height() / 2 + off.y));
    setOverlay(clip);
    pivotCenter();
}

void Letter::setLocks(int n)
{
    n = std::max(0, n);
    if (n == locks_)
        return;
    locks_ = n;
    if (!isDisposed())
        setLayer(n, "gems/singleLock_", "gems/doubleLock_", {0, 4}, {0, 0});
}

void Letter::setIce(int n)
{
    n = std::max(0, n);
    if (n == ice_)
        return;
    ice_ = n;
    if (!isDisposed())
        setLayer(n, "gems/singleIce_", "gems/doubleIce_", {0, 0}, {0, -2});
}

void Letter::unlock()
{
    if (locks_ <= 0)
        return;
    GameAssets::playSound(locks_ >= 2 ? "doubleLock" : "singleLock");
    setLocks(locks_ - 1);
    if (onLayerTaken_)
        onLayerTaken_();
}

void Letter::unfreeze()
{
    if (ice_ <= 0)
        return;
    GameAssets::playSound(ice_ >= 2 ? "doubleIce" : "singleIce");
    setIce(ice_ - 1);
    if (onLayerTaken_)
        onLayerTaken_();
}

void Letter::addDestination(int row, int column, double delay)
{
    Item::addDestination(row, column, delay);
    if (flyingLetter_)
        flyingLetter_->addDestination(row, column, delay);
    if (blockingBat_)
        blockingBat_->addDestination(row, column, delay);
}

void Letter::remove(bool exploded)
{
    if (removed_)
        return;
    if (blockingBat_) {
        LetterPassenger* bat = blockingBat_;
        blockingBat_ = nullptr;
        bat->remove();
    }
    if (isExplosive()) {
        removed_ = true;
        dispose();
        return;
    }
    GameAssets::playSound(removeSound_);
    Item::remove(exploded);
}

void Letter::dispose()
{
    if (isDisposed())
        return;
    if (flyingLetter_) {
        LetterPassenger* f = flyingLetter_;
        flyingLetter_ = nullptr;
        f->dispose();
    }
    blockingBat_ = nullptr;
    letterView_.reset();
    pointsView_.reset();
    onLayerTaken_ = nullptr;
    Item::dispose();
}

void Letter::uncount(TileHost& board)
{
    Item::uncount(board);
    if (blockingBat_) {
        board.addLocksLeft(-1);
        blockingBat_->dispose();
    }
}

} // namespace game
