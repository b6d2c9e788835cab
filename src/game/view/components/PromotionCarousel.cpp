/*
 * Shows a row of game banners that is dragged sideways, with the front one enlarged. The whole
 * sprite moves while the banners keep fixed places inside it, and index_ is minus the front
 * banner's position, so it runs from 0 down to -(count - 1). Touches move the row and end in
 * setCurrentIndex, which slides it to the rest position given by positionOf. Pictures load on
 * their own time: makeBanner starts a load and settle records its outcome, with alive_ telling
 * late callbacks whether the carousel still exists.
 */
#include "game/view/components/PromotionCarousel.h"

#include "core/managers/AssetsManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Property.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"

#include <cmath>
#include <numbers>

namespace game {

using platform::DisplayObject;
using platform::property;

PromotionCarousel::PromotionCarousel(const ViewServices& services, const std::vector<PromotionGame>& games,
                                     Settings settings, std::function<void(const PromotionGame&)> onTap)
    : services_(services), settings_(std::move(settings)), onTap_(std::move(onTap))
{
    // A texture needs at least one pixel each way, even if the settings give less.
    const int w = std::max(1, static_cast<int>(settings_.pictureWidth));
    const int h = std::max(1, static_cast<int>(settings_.pictureHeight));
    // One blank texture is shared by the banners; makeBanner also compares against it to see
    // whether a picture has already replaced it.
    auto blank = platform::Texture::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0));
    for (const PromotionGame& game : games) {
        banners_.push_back(makeBanner(game, blank));
        Banner& b = banners_.back();
        b.view->setX(static_cast<float>(banners_.size() - 1) * pitch());
        // index_ starts at 0, so the first banner is in front and the others start small.
        b.view->setScale(banners_.size() == 1 ? 1.0f : BACK_SCALE);
        addChild(b.view);
    }
    addEventListener(platform::DisplayEvents::TOUCH, [this](platform::Event& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e))
            onTouch(*t);
    }, this);
}

PromotionCarousel::~PromotionCarousel()
{
    if (!isDisposed())
        dispose();
}

void PromotionCarousel::dispose()
{
    if (isDisposed())
        return;
    // Lets go of the requested pictures, including those still on their way.
    if (core::AssetsManager* assets = services_.assets)
        for (const auto& url : requested_)
            assets->removeTexture(url);
    // From here the weak pointers in the load callbacks are expired, so they no longer touch this
    // object.
    alive_.reset();
    services_.jug().removeByOwner(this);
    // Scale tweens belong to the banner views, not to the carousel, and have to be removed one by
    // one.
    for (auto& b : banners_)
        services_.jug().removeTweens(b.view.get());
    Sprite::dispose();
}

PromotionCarousel::Banner PromotionCarousel::makeBanner(const PromotionGame& record, const platform::spTexture& blank)
{
    Banner b;
    b.record = record;
    b.view = std::make_shared<platform::Sprite>();
    const float pw = settings_.pictureWidth, ph = settings_.pictureHeight;
    // The banner's origin is its picture's centre, so it grows and shrinks in place.
    b.frame = std::make_shared<platform::Image>(blank);
    b.frame->setPosition(-pw / 2, -ph / 2);
    b.view->addChild(b.frame);
    auto name = core::DisplayUtil::createTextFieldFromStyle(settings_.nameStyle);
    name->setText(record.gameName);
    name->setPosition(std::round(-name->width() / 2), std::round(-ph / 2 - 10 - name->height()));
    b.view->addChild(name);
    core::AssetsManager* assets = services_.assets;
    if (auto tex = assets ? assets->getTexture("spinner") : nullptr) {
        b.spinner = std::make_shared<platform::Image>(tex);
        b.spinner->setPivot(tex->width() / 2, tex->height() / 2);
        b.spinner->setTouchable(false);
        b.view->addChild(b.spinner);
        // One turn a second, for as long as the picture is on its way.
        auto spinner = b.spinner;
        // Registered under the spinner, so settle can stop it by that owner. The angle is in
        // radians: a frame of 0.25 s adds a quarter turn.
        services_.jug().onEachFrame(b.spinner, [raw = spinner.get()](double dt) {
            raw->setRotation(raw->rotation() + static_cast<float>(dt * 2 * std::numbers::pi));
        });
    }
    if (assets && !record.picMed.empty()) {
        const std::string url = record.picMed;
        requested_.push_back(url);
        std::weak_ptr<bool> alive = alive_;
        auto* raw = this;
        // The frame's address identifies the banner. An index or a reference would go stale,
        // because banners are copied into the vector and rotate reorders them.
        const DisplayObject* frame = b.frame.get();
        // The spinner stops either way; a picture that cannot be had shows the placeholder.
        auto settled = [alive, raw, frame, url, assets = services_.assets](bool arrived) {
            if (alive.expired()) {
                // Arrived after the screen went: it is not kept.
                if (auto* a = assets)
                    a->removeTexture(url);
                return;
            }
            for (auto& banner : raw->banners_)
                if (banner.frame.get() == frame)
                    raw->settle(banner, arrived);
        };
        assets->loadPhoto(
            url, b.frame, [settled](const platform::spTexture&) { settled(true); }, [settled] { settled(false); });
        // A picture already held arrives at once, before this banner is listed.
        if (b.frame->texture() != blank)
            settle(b, true);
    }
    return b;
}

void PromotionCarousel::settle(Banner& banner, bool arrived)
{
    banner.arrived = arrived;
    banner.refused = !arrived;
    if (auto placeholder = arrived ? nullptr : services_.texture(PLACEHOLDER)) {
        banner.frame->setTexture(placeholder);
        // The new texture brings its own size, so the frame is first fitted to it and then set to
        // the configured picture size.
        banner.frame->readjustSize();
        banner.frame->setWidth(settings_.pictureWidth);
        banner.frame->setHeight(settings_.pictureHeight);
    }
    if (banner.spinner) {
        // Hiding alone would leave the turning callback running on each frame, so that is removed
        // as well.
        banner.spinner->setVisible(false);
        services_.jug().removeByOwner(banner.spinner.get());
    }
}

const PromotionGame* PromotionCarousel::recordAt(int position) const
{
    return position >= 0 && position < count() ? &banners_[static_cast<size_t>(position)].record : nullptr;
}

float PromotionCarousel::positionOf(int index) const
{
    // The row moves left as the index falls. With the default pitch of 400 and a stage 800 wide,
    // index -2 gives -800 + 400 = -400; banner 2 stands at 800 inside the row and so lands at 400,
    // the middle.
    return static_cast<float>(index) * pitch() + static_cast<float>(core::AlignUtil::STAGE_WIDTH()) / 2;
}

void PromotionCarousel::layout()
{
    // A slide still running would overwrite the position set here.
    services_.jug().removeTweens(this);
    float x = positionOf(index_);
    setX(settings_.roundX ? std::trunc(x) : x);
    setY(std::round(static_cast<float>(core::AlignUtil::STAGE_HEIGHT()) / 2 + settings_.belowMiddle));
    // Ends a drag in progress; the rest of that touch is ignored.
    following_ = false;
}

void PromotionCarousel::scaleTo(int position, float scale, bool animate)
{
    if (position < 0 || position >= count())
        return;
    const auto& view = banners_[static_cast<size_t>(position)].view;
    // Removes an unfinished scaling first, so that two tweens do not work on the same banner.
    services_.jug().removeTweens(view.get());
    if (!animate) {
        view->setScale(scale);
        return;
    }
    auto t = services_.jug().tween(view, STEP_TIME);
    t->to(property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*view), scale)
        .to(property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*view), scale);
}

void PromotionCarousel::setCurrentIndex(int index)
{
    // With an unchanged index just the slide below runs, which is how a dragged row returns to its
    // place.
    if (index != index_) {
        // The old front banner must shrink before index_ is overwritten, as its position is taken
        // from there.
        scaleTo(-index_, BACK_SCALE, true);
        scaleTo(-index, 1, true);
        index_ = index;
    }
    services_.jug().removeTweens(this);
    auto t = services_.jug().tween(*this, STEP_TIME);
    t->to(property<&DisplayObject::x, &DisplayObject::setX>(*this), positionOf(index_));
}

void PromotionCarousel::rotate()
{
    if (banners_.empty())
        return;
    // The copy keeps the view and its pictures alive through the erase. A, B, C becomes B, C, A,
    // with B at x = 0 and full size; places and sizes change at once, without tweens, and index_
    // is left alone.
    Banner first = banners_.front();
    banners_.erase(banners_.begin());
    banners_.push_back(first);
    for (size_t i = 0; i < banners_.size(); ++i) {
        banners_[i].view->setX(static_cast<float>(i) * pitch());
        scaleTo(static_cast<int>(i), i == 0 ? 1.0f : BACK_SCALE, false);
    }
}

bool PromotionCarousel::onFrontBanner(float gx, float gy) const
{
    const int front = -index_;
    if (front < 0 || front >= count())
        return false;
    const auto& view = banners_[static_cast<size_t>(front)].view;
    // The bounds are those of the whole view, at its current scale, not of the picture frame
    // alone.
    const platform::Rectangle r = view->getBounds(nullptr);
    return gx >= r.x && gx <= r.x + r.width && gy >= r.y && gy <= r.y + r.height;
}

void PromotionCarousel::onTouch(platform::TouchEvent& e)
{
    const platform::Touch* touch = e.getTouch(this);
    if (!touch || banners_.empty())
        return;
    const platform::Point here{touch->globalX, touch->globalY};
    const float fromStart = std::hypot(here.x - start_.x, here.y - start_.y);
    switch (touch->phase) {
    case platform::TouchPhase::Began:
        following_ = true;
        start_ = here;
        break;
    case platform::TouchPhase::Moved: {
        // Small movements within the threshold leave the row still, so a slightly unsteady tap
        // does not shift it.
        if (!following_ || fromStart < static_cast<float>(settings_.swipeThreshold))
            break;
        // The row moves by whole pixels: a step of 2.7 moves it by 2, and one below 1 leaves it
        // and any running slide alone.
        const float dx = std::trunc(touch->globalX - touch->previousGlobalX);
        if (dx != 0) {
            services_.jug().removeTweens(this);
            setX(x() + dx);
        }
        const float rest = positionOf(index_);
        if (x() < rest - static_cast<float>(settings_.swipeOffset)) {
            // Following stops at the first step, so one touch moves the row by one banner at most,
            // and its end neither snaps back nor taps.
            following_ = false;
            // At the last banner the index stays: with three banners -2 is the limit, and the row
            // slides back.
            setCurrentIndex(index_ > -(count() - 1) ? index_ - 1 : index_);
        } else if (x() > rest + static_cast<float>(settings_.swipeOffset)) {
            following_ = false;
            setCurrentIndex(index_ < 0 ? index_ + 1 : index_);
        }
        break;
    }
    case platform::TouchPhase::Ended: {
        if (!following_)
            break;
        following_ = false;
        // A drag that did not reach the swipe offset returns to the same banner; this also resumes
        // a slide the drag had stopped.
        setCurrentIndex(index_);
        const PromotionGame* front = recordAt(-index_);
        // A tap needs a short distance from the start and a finger on the front banner. The record
        // points into banners_, so it holds just as long as that vector is unchanged.
        if (fromStart < static_cast<float>(settings_.swipeThreshold) && onFrontBanner(here.x, here.y) && onTap_ && front)
            onTap_(*front);
        break;
    }
    default:
        break;
    }
}

} // namespace game
