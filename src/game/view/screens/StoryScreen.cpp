#include "game/view/screens/StoryScreen.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/TextStyle.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/UserEvent.h"
#include "game/view/GameApp.h"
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

const std::vector<std::string>& StoryScreen::pageNames()
{
    static const std::vector<std::string> names = {"storyScreen1", "storyScreen2", "storyScreen3", "storyScreen4",
                                                   "storyScreen5"};
    return names;
}

namespace {

void requestMap()
{
    Value data = Value::object();
    data.set("screenName", GameApp::MAP_SCREEN);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    if (auto* d = Context::dispatcher())
        d->dispatchEvent(e);
}

} // namespace

void StoryScreen::show(const Value& init)
{
    Screen::show(init);
    core::AssetsManager* assets = Context::assetsManager();
    SetupMap* setup = Context::setupMap();
    std::vector<std::string> missing;
    for (const auto& name : pageNames())
        if (!assets || !assets->hasTexture(name))
            missing.push_back(name);
    if (!missing.empty()) {
        if (!assets || !setup || loadingAttempts_ >= MAX_LOADS) {
            if (auto* root = Context::root())
                root->hideLoading();
            requestMap();
            std::weak_ptr<DisplayObject> weak = weak_from_this();
            OpenAlertEvent e = OpenAlertEvent::serverError({"alert_serverError_assets"}, [weak] {
                if (auto self = weak.lock())
                    static_cast<StoryScreen*>(self.get())->forceBackToMap();
            });
            if (auto* d = Context::dispatcher())
                d->dispatchEvent(e);
            return;
        }
        ++loadingAttempts_;
        if (auto* root = Context::root())
            root->showLoading();
        // Only the pictures still missing; the queue ends at 1 also when some fail.
        assets->enqueueTextures(setup->prepareImages(missing, "atf"));
        loadThenShow(*assets, init);
        return;
    }
    if (auto* root = Context::root())
        root->hideLoading();
    if (!created)
        build();
    setCurrentPage(1);
}

void StoryScreen::forceBackToMap() { requestMap(); }

void StoryScreen::build()
{
    core::AssetsManager* assets = Context::assetsManager();
    pageCount_ = assets ? static_cast<int>(assets->getTextures("storyScreen").size()) : 0;
    background_ = std::make_shared<Background>();
    addChild(background_);
    holder_ = std::make_shared<platform::Sprite>();
    addChild(holder_);
    holder_->addEventListener(platform::DisplayEvents::TOUCH, [this](platform::Event& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e))
            onTouch(*t);
    }, this);
    nextButton_ = DialogParts::button(*this, "nextMapButton", "StoryScreen.nextButton", "", [this] { nextPage(); });
    previousButton_ =
        DialogParts::button(*this, "prevMapButton", "StoryScreen.previousButton", "", [this] { previousPage(); });
    closeButton_ = DialogParts::button(*this, "panels/closeButton", "StoryScreen.closeButton", "", [this] { close(); });
    if (auto* d = Context::dispatcher()) {
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
        d->addEventListener(UserEvent::LOCALE_CHANGE, [this](platform::Event&) { setCurrentPage(currentPage_); }, this);
    }
    created = true;
    layout();
}

void StoryScreen::setCurrentPage(int page)
{
    currentPage_ = page;
    if (!created)
        return;
    previousButton_->setVisible(page > 1);
    nextButton_->setVisible(page < pageCount_);
    closeButton_->setVisible(true);
    core::AssetsManager* assets = Context::assetsManager();
    const platform::spTexture tex = assets ? assets->getTexture("storyScreen" + std::to_string(page)) : nullptr;
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH);
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT);
    const float s = Context::isLandscape() ? w / 1024 : h / 1024;
    if (!picture_) {
        picture_ = std::make_shared<platform::Image>(tex);
        picture_->setScale(s);
        holder_->addChildAt(picture_, 0);
        core::AlignUtil::centerMiddle(core::AlignUtil::stageRect(), holder_);
        restX_ = holder_->x();
    } else if (tex) {
        picture_->setTexture(tex);
        picture_->readjustSize();
    }
    const std::string styleKey = "StoryScreen.story" + std::to_string(page) + ".label";
    if (!caption_) {
        caption_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle(styleKey));
        holder_->addChild(caption_);
    }
    core::TextStyle::applyStyle(*caption_, core::LayoutManager::askStyle(styleKey));
    caption_->setText(Context::getLang("story_" + std::to_string(page)));
    placeCaption();
}

void StoryScreen::placeCaption()
{
    if (!caption_ || !picture_ || !holder_)
        return;
    // Centred on the picture, its bottom 10 px above the stage's bottom edge.
    caption_->setX(std::round(picture_->x() + (picture_->width() - caption_->width()) / 2));
    const float bottom = static_cast<float>(core::AlignUtil::STAGE_HEIGHT) - 10;
    caption_->setY(std::round(bottom - holder_->y() - caption_->height()));
}

void StoryScreen::layout()
{
    if (!created)
        return;
    const bool landscape = Context::isLandscape();
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH);
    const float h = static_cast<float>(core::AlignUtil::STAGE_HEIGHT);
    const std::string root = landscape ? "StoryScreen" : "StoryScreen_Portrait";
    if (picture_) {
        picture_->setScale(landscape ? w / 1024 : h / 1024);
        Context::juggler().removeTweens(holder_.get());
        holder_->setPosition(0, 0);
        core::AlignUtil::centerMiddle(core::AlignUtil::stageRect(), holder_);
        restX_ = holder_->x();
        swiping_ = false;
        placeCaption();
    }
    if (auto at = core::LayoutManager::askPoint(root + ".nextButton")) {
        if (landscape)
            nextButton_->setPosition(w - (1024 - at->x), at->y);
        else
            nextButton_->setPosition(at->x, h - (1024 - at->y));
    }
    if (auto at = core::LayoutManager::askPoint(root + ".previousButton"))
        previousButton_->setPosition(at->x, landscape ? at->y : h - (1024 - at->y));
    if (auto at = core::LayoutManager::askPoint(root + ".closeButton"))
        if (auto design = core::LayoutManager::askPoint("StoryScreen.closeButton"))
            closeButton_->setPosition(w - (1024 - design->x), at->y);
}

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

void StoryScreen::turn(int direction)
{
    moving_ = true;
    platform::Juggler& j = Context::juggler();
    const float w = static_cast<float>(core::AlignUtil::STAGE_WIDTH);
    const float hw = holder_->width();
    const float out = direction > 0 ? -hw : w + hw;
    const float in = direction > 0 ? w + hw : -hw;
    j.removeTweens(holder_.get());
    j.tween(holder_, PAGE_TWEEN)->to(property<&DisplayObject::x, &DisplayObject::setX>(*holder_), out);
    j.delayCall(this, 0.22, [this, direction, in] {
        setCurrentPage(currentPage_ + direction);
        Context::juggler().removeTweens(holder_.get());
        holder_->setX(in);
    });
    j.delayCall(this, 0.24, [this] {
        auto t = Context::juggler().tween(holder_, PAGE_TWEEN);
        t->to(property<&DisplayObject::x, &DisplayObject::setX>(*holder_), restX_).onComplete([this] { moving_ = false; });
    });
}

void StoryScreen::springBack()
{
    platform::Juggler& j = Context::juggler();
    j.removeTweens(holder_.get());
    j.tween(holder_, PAGE_TWEEN)->to(property<&DisplayObject::x, &DisplayObject::setX>(*holder_), restX_);
}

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

void StoryScreen::close() { requestMap(); }

void StoryScreen::hide()
{
    loadingAttempts_ = 0;
    if (LoadController::LOADING_POLICY() != LoadController::LOAD_AND_UNLOAD)
        return;
    release();
    if (core::AssetsManager* assets = Context::assetsManager())
        for (const auto& name : pageNames())
            assets->removeTexture(name);
}

void StoryScreen::release()
{
    if (auto* d = Context::dispatcher())
        d->removeListenersOf(this);
    Context::juggler().removeByOwner(this);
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
    if (isDisposed())
        return;
    release();
    Screen::dispose();
}

} // namespace game
