/*
 * Draws a letter tile inside the skin that Item makes: a backing, the letter, its points and a
 * layer of ice or locks on top. updateSkin brings the first three in line with the tile's present
 * state, reusing the images it has, and does nothing until createChildren has set built_. The
 * layer goes through setLayer, which lets the old clip break before it is let go.
 */
#include "game/view/game/Letter.h"

#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"

#include <cmath>
#include <numbers>

namespace game {

using namespace platform;

Letter::Letter(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, std::shared_ptr<LetterTile> tile)
    : Item(juggler, std::move(assets), container, std::move(tile))
{
}

void Letter::createChildren()
{
    built_ = true;
    updateSkin();
}

void Letter::constructed()
{
    updateSkin();
    const LetterTile& t = letterTile();
    // There is one overlay slot, so a tile that starts with both shows its locks, not its ice.
    if (t.locks() > 0)
        tileLayersChanged(false);
    else if (t.ice() > 0)
        tileLayersChanged(true);
}

std::string Letter::backingName() const
{
    const std::string& type = tile_->type();
    if (BoardRules::bombKindOf(type) != BombKind::None)
        return "gems/" + type;
    if (type == WILDCARD_LETTER_TYPE)
        return letterTile().letter()->isBlank() ? "gems/wildcard" : "gems/wildcardSelected";
    return "itemBack";
}

Point Letter::backingOffset() const
{
    if (tile_->type() == WILDCARD_LETTER_TYPE && !letterTile().letter()->isBlank())
        return {0, -8};
    return {0, -1};
}

void Letter::updateSkin()
{
    // A removed tile keeps its last look while it shrinks away.
    if (tile_->removed() || !built_ || isDisposed() || !skin_)
        return;
    const spLetterModel& letter = letterTile().letter();
    const bool selected = tile_->selected();
    const std::string back = backingName();
    if (!back.empty()) {
        // A missing backing texture leaves the old backing in place, whereas a missing letter or
        // points texture takes that picture away.
        if (auto tex = assets_->getTexture(back)) {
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
            // Rounded to whole units: in a frame at x 0 and 80 wide, a texture 77 wide would start
            // at 1.5, so x becomes 2.
            img->setPosition(std::round(f.x + (f.width - tex->width()) / 2 + off.x),
                             std::round(f.y + (f.height - tex->height()) / 2 + off.y));
        }
    }
    const bool showLetter = letter && !letter->isBlank();
    spTexture pic;
    // For a selected letter A the name is alphabet/charAselected.
    if (showLetter)
        pic = assets_->getTexture("alphabet/char" + letter->getChar() + (selected ? "selected" : ""));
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
    if (showLetter && letter->getPoints() > 0)
        pts = assets_->getTexture(pointsTextureName(letter->getPoints()));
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

void Letter::tileTypeChanged(const std::string&) { updateSkin(); }

void Letter::tileSelectedChanged()
{
    // A blank looks the same selected or not: its backing name ignores selection and no letter is
    // drawn.
    if (!letterTile().letter()->isBlank())
        updateSkin();
}

void Letter::tileSuitableChanged()
{
    const bool s = tile_->suitable();
    DisplayObject* target = wobbleTarget();
    if (!target || isDisposed())
        return;
    // Wobble and straightening both drive the rotation, so the earlier tween must go first. The
    // wobble starts at 18 degrees (0.1 * pi), swings to -18 in 0.5 s and comes back; switching it
    // off turns the target to 0 in 0.3 s.
    juggler_.removeTweens(target);
    const double angle = 0.1 * std::numbers::pi;
    if (s) {
        target->setRotation(static_cast<float>(angle));
        auto t = Tween::create(*target, 0.5, ease::linear);
        t->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(*target), -angle)
            .setRepeatCount(0)
            .setYoyo(true);
        // Owned by the item, so dispose ends it whatever the target is.
        t->setOwner(this);
        juggler_.add(t);
    } else {
        auto t = Tween::create(*target, 0.3, ease::linear);
        t->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(*target), 0);
        t->setOwner(this);
        juggler_.add(t);
    }
}

// Going from 2 to 1, the double clip breaks while the new single one is already on show; the
// callback keeps the old clip alive once overlay_ is cleared. A count of 0 only breaks the old
// one.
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
    auto frames = assets_->getTextures(count == 1 ? one : two);
    if (frames.empty())
        return;
    auto clip = std::make_shared<MovieClip>(std::move(frames), static_cast<float>(itemFPS_));
    // The clip stands still until a later setLayer call plays it as the breaking layer.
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

void Letter::tileLayersChanged(bool ice)
{
    if (isDisposed())
        return;
    const LetterTile& t = letterTile();
    if (ice)
        setLayer(t.ice(), "gems/singleIce_", "gems/doubleIce_", {0, 0}, {0, -2});
    else
        setLayer(t.locks(), "gems/singleLock_", "gems/doubleLock_", {0, 4}, {0, 0});
}

void Letter::tileLayerTaken(bool ice, int before)
{
    // The sound follows the count before the loss: 2 plays the double sound although one layer
    // remains.
    if (ice)
        assets_->playSound(before >= 2 ? "doubleIce" : "singleIce");
    else
        assets_->playSound(before >= 2 ? "doubleLock" : "singleLock");
}

void Letter::tileLeaving(bool exploded)
{
    // Played first, because Item::tileLeaving disposes a tile without a background at once.
    assets_->playSound(letterTile().removeSound());
    Item::tileLeaving(exploded);
}

void Letter::dispose()
{
    if (isDisposed())
        return;
    // The tile can lead back here while Item::dispose is running; clearing the pointers again does
    // no harm, and disposing_ stops the second pass there.
    letterView_.reset();
    pointsView_.reset();
    Item::dispose();
}

} // namespace game
