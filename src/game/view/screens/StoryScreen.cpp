/*
 * Runs a picture story as a slideshow: it fetches the page textures that are missing, builds the
 * parts once they are there, and turns pages by button or by swipe. A call to show either queues a
 * load and returns, gives up and asks for the map, or opens page 1. Picture and caption both sit
 * in holder_, so drags and page turns move that one sprite around restX_, the x recorded when it
 * is centred. While moving_ is set no further turn can start; swiping_ marks a drag still being
 * followed. Leaving goes through a CHANGE_SCREEN event.
 */
#include "game/view/screens/StoryScreen.h"

#include "game/model/GameSettings.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/TextStyle.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/UserEvent.h"
#include "game/view/screens/ScreenNames.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Property.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"

#include <cmath>

namespace game {

using platform::DisplayObject;
using platform::property;
using platform::Value;

// These double as texture keys. setCurrentPage builds the same key from the page number, so entry
// N must read storyScreenN; a further page also needs its story_N text and
// StoryScreen.storyN.label style.
const std::vector<std::string>& StoryScreen::pageNames()
{
    static const std::vector<std::string> names = {"storyScreen1", "storyScreen2", "storyScreen3", "storyScreen4",
                                                   "storyScreen5"};
    return names;
}

namespace {

void requestMap(const ViewServices& services)
{
    Value data = Value::object();
    data.set("screenName", ScreenNames::MAP);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    services.send(e);
}

} // namespace

StoryScreen::StoryScreen(ViewServices services) : services_(std::move(services)) {}

// Nothing is built until each page texture is present. With pictures missing it queues a load and
// returns, leaving the rest to loadThenShow; on a screen already built it only goes back to page
// 1.
void StoryScreen::show(const Value& init)
{
    Screen::show(init);
    core::AssetsManager* assets = services_.assets;
    std::vector<std::string> missing;
    for (const auto& name : pageNames())
        if (!assets || !assets->hasTexture(name))
            missing.push_back(name);
    if (!missing.empty()) {
        // With MAX_LOADS at 6, six loads may be queued; a seventh pass that still finds a picture
        // missing gives up. The count starts again from 0 in hide.
        if (!assets || !services_.imageFiles || loadingAttempts_ >= MAX_LOADS) {
            services_.loading(false);
            requestMap(services_);
            // The alert's callback may run after this screen is gone, so it holds a weak pointer
            // and does nothing when the lock fails.
            std::weak_ptr<DisplayObject> weak = weak_from_this();
            OpenAlertEvent e = OpenAlertEvent::serverError({"alert_serverError_assets", false, {}}, [weak] {
                if (auto self = weak.lock())
                    static_cast<StoryScreen*>(self.get())->forceBackToMap();
            });
            services_.send(e);
            return;
        }
        ++loadingAttempts_;
        services_.loading(true);
        // Only the pictures still missing; the queue ends at 1 also when some fail.
        assets->enqueueTextures(services_.imageFiles(missing, "atf"));
        loadThenShow(*assets, init);
        return;
    }
    services_.loading(false);
    if (!created)
        build();
    setCurrentPage(1);
}

void StoryScreen::forceBackToMap() { requestMap(services_); }

void StoryScreen::build()
{
    core::AssetsManager* assets = services_.assets;
    pageCount_ = assets ? static_cast<int>(assets->getTextures("storyScreen").size()) : 0;
    background_ = std::make_shared<Background>(services_);
    addChild(background_);
    holder_ = std::make_shared<platform::Sprite>();
    addChild(holder_);
    holder_->addEventListener(platform::DisplayEvents::TOUCH, [this](platform::Event& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e))
            onTouch(*t);
    }, this);
    nextButton_ = DialogParts::button(services_, *this, "nextMapButton", "StoryScreen.nextButton", "", [this] { nextPage(); });
    previousButton_ =
        DialogParts::button(services_, *this, "prevMapButton", "StoryScreen.previousButton", "", [this] { previousPage(); });
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", "StoryScreen.closeButton", "", [this] { close(); });
    if (auto* d = services_.dispatcher) {
        // Both listeners are registered under this, which is how release finds them again. A
        // language change sets the current page anew, which fetches its style and text again.
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
        d->addEventListener(UserEvent::LOCALE_CHANGE, [this](platform::Event&) { setCurrentPage(currentPage_); }, this);
    }
    created = true;
    layout();
}

// Takes a 1-based page and does not check its range; nextPage and previousPage keep it within 1 to
// pageCount_. Before build only the number is stored.
void StoryScreen::setCurrentPage(int page)
{
    currentPage_ = page;
    if (!created)
        return;
    previousButton_->setVisible(page > 1);
    nextButton_->setVisible(page < pageCount_);
    closeButton_->setVisible(true);
    core::AssetsManager* assets = services_.assets;
    const platform::spTexture tex = assets ? assets->getTexture("storyScreen" + std::to_string(page)) : nullptr;
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT());
    // The pictures are scaled from a 1024 design along the stage's width in landscape and its
    // height in portrait: a landscape stage 1280 wide gives 1.25.
    const float s = services_.landscape() ? w / 1024 : h / 1024;
    if (!picture_) {
        picture_ = std::make_shared<platform::Image>(tex);
        picture_->setScale(s);
        // Index 0 keeps the picture beneath the caption. holder_ has no other child yet; the
        // caption joins it after restX_ is recorded.
        holder_->addChildAt(picture_, 0);
        core::AlignUtil::centerMiddle(core::AlignUtil::stageRect(), holder_);
        restX_ = holder_->x();
    } else if (tex) {
        // Without a texture for the page, the previous picture stays up.
        picture_->setTexture(tex);
        picture_->readjustSize();
    }
    const std::string styleKey = "StoryScreen.story" + std::to_string(page) + ".label";
    if (!caption_) {
        caption_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle(styleKey));
        holder_->addChild(caption_);
    }
    core::TextStyle::applyStyle(*caption_, core::LayoutManager::askStyle(styleKey));
    caption_->setText(services_.text("story_" + std::to_string(page)));
    placeCaption();
}

void StoryScreen::placeCaption()
{
    if (!caption_ || !picture_ || !holder_)
        return;
    // Centred on the picture, its bottom 10 px above the stage's bottom edge.
    caption_->setX(std::round(picture_->x() + (picture_->width() - caption_->width()) / 2));
    const float bottom = static_cast<float>(core::AlignUtil::STAGE_HEIGHT()) - 10;
    // The caption's y is relative to holder_, so the holder's own offset is taken off. On a stage
    // 768 high with the holder at -128 and a caption 60 high, 758 + 128 - 60 gives 826.
    caption_->setY(std::round(bottom - holder_->y() - caption_->height()));
}

// Runs at the end of build, when there is no picture yet and just the buttons are placed, and
// again on each RESIZE.
void StoryScreen::layout()
{
    if (!created)
        return;
    const bool landscape = services_.landscape();
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT());
    const std::string root = landscape ? "StoryScreen" : "StoryScreen_Portrait";
    if (picture_) {
        picture_->setScale(landscape ? w / 1024 : h / 1024);
        // A tween still running would pull the holder towards a position worked out for the old
        // stage size, so it is removed before centring.
        services_.jug().removeTweens(holder_.get());
        holder_->setPosition(0, 0);
        core::AlignUtil::centerMiddle(core::AlignUtil::stageRect(), holder_);
        restX_ = holder_->x();
        swiping_ = false;
        placeCaption();
    }
    // Keeps the design's distance to the right edge in landscape, or to the bottom edge in
    // portrait. With x 964 on a stage 1280 wide, 1280 - (1024 - 964) gives 1220, still 60 from the
    // edge.
    if (auto at = core::LayoutManager::askPoint(root + ".nextButton")) {
        if (landscape)
            nextButton_->setPosition(w - (1024 - at->x), at->y);
        else
            nextButton_->setPosition(at->x, h - (1024 - at->y));
    }
    if (auto at = core::LayoutManager::askPoint(root + ".previousButton"))
        previousButton_->setPosition(at->x, landscape ? at->y : h - (1024 - at->y));
    // The x comes from the landscape point in both orientations; only the y follows the current
    // one.
    if (auto at = core::LayoutManager::askPoint(root + ".closeButton"))
        if (auto design = core::LayoutManager::askPoint("StoryScreen.closeButton"))
            closeButton_->setPosition(w - (1024 - design->x), at->y);
}

// currentPage_ changes only partway through a turn, so moving_ has to block a second press: two
// quick ones on page 4 of 5 would both pass the page check and end on 6.
void StoryScreen::nextPage()
{
    if (created && currentPage_ < pageCount_ && !moving_)
        turn(1);
}

void StoryScreen::previousPage()
{
    if (created && currentPage_ > 1 && !moving_)
        turn(-1);
}

// Slides the holder off one side, swaps the page, and brings it in from the other. With stage and
// holder both 1024 wide, going forward leaves towards -1024 and returns from 2048.
void StoryScreen::turn(int direction)
{
    moving_ = true;
    platform::Juggler& j = services_.jug();
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH());
    const float hw = holder_->width();
    const float out = direction > 0 ? -hw : w + hw;
    const float in = direction > 0 ? w + hw : -hw;
    j.removeTweens(holder_.get());
    j.tween(holder_, PAGE_TWEEN)->to(property<&DisplayObject::x, &DisplayObject::setX>(*holder_), out);
    // The slide out takes 0.2 s, so at 0.22 s the page is swapped out of sight. The return starts
    // at 0.24 s, after the holder has been put on the far side.
    j.delayCall(this, 0.22, [this, direction, in] {
        setCurrentPage(currentPage_ + direction);
        services_.jug().removeTweens(holder_.get());
        holder_->setX(in);
    });
    j.delayCall(this, 0.24, [this] {
        auto t = services_.jug().tween(holder_, PAGE_TWEEN);
        t->to(property<&DisplayObject::x, &DisplayObject::setX>(*holder_), restX_).onComplete([this] { moving_ = false; });
    });
}

void StoryScreen::springBack()
{
    platform::Juggler& j = services_.jug();
    j.removeTweens(holder_.get());
    j.tween(holder_, PAGE_TWEEN)->to(property<&DisplayObject::x, &DisplayObject::setX>(*holder_), restX_);
}

// Only touches on the picture count. A drag moves the holder by whole pixels and ends in a turn or
// a spring back to restX_.
void StoryScreen::onTouch(platform::TouchEvent& e)
{
    const platform::Touch* touch = picture_ ? e.getTouch(picture_.get()) : nullptr;
    if (!touch)
        return;
    switch (touch->phase) {
    case platform::TouchPhase::Began:
        swiping_ = true;
        break;
    case platform::TouchPhase::Moved: {
        if (!swiping_)
            break;
        const float dx = std::trunc(touch->globalX - touch->previousGlobalX);
        if (dx != 0)
            holder_->setX(holder_->x() + dx);
        // The drag must pass SWIPE_DISTANCE: with restX_ at 0, -100 does nothing yet and -101
        // acts. Clearing swiping_ makes the rest of this touch ignored until a new Began. A hidden
        // button means there is no page that way.
        if (holder_->x() < restX_ - SWIPE_DISTANCE) {
            swiping_ = false;
            if (nextButton_->visible() && !moving_)
                turn(1);
            else if (!moving_)
                springBack();
        } else if (holder_->x() > restX_ + SWIPE_DISTANCE) {
            swiping_ = false;
            if (previousButton_->visible() && !moving_)
                turn(-1);
            else if (!moving_)
                springBack();
        }
        break;
    }
    case platform::TouchPhase::Ended:
        if (swiping_) {
            swiping_ = false;
            springBack();
        }
        break;
    default:
        break;
    }
}

void StoryScreen::close() { requestMap(services_); }

// When the switch keeps screens loaded, the parts and textures stay, and the next show just
// returns to page 1. Otherwise the parts are released before their textures are removed.
void StoryScreen::hide()
{
    loadingAttempts_ = 0;
    if (!services_.switches().unloadsScreens())
        return;
    release();
    if (core::AssetsManager* assets = services_.assets)
        for (const auto& name : pageNames())
            assets->removeTexture(name);
}

// Undoes build and clears created, so a later show builds afresh. Listeners and delayed calls
// capture this and use the parts, so they go before the pointers are reset.
void StoryScreen::release()
{
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    services_.jug().removeByOwner(this);
    removeChildren(0, -1, true);
    background_.reset();
    holder_.reset();
    picture_.reset();
    caption_.reset();
    nextButton_.reset();
    previousButton_.reset();
    closeButton_.reset();
    swiping_ = moving_ = false;
    created = false;
}

void StoryScreen::dispose()
{
    // A second call does nothing.
    if (isDisposed())
        return;
    release();
    Screen::dispose();
}

} // namespace game
