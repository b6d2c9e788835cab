#include "game/view/bars/LivesBar.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/controller/Context.h"
#include "game/events/GameEvent.h"
#include "game/events/LifeEvent.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using core::LayoutManager;

namespace {

platform::spImage image(platform::Sprite& parent, const std::string& name, const std::string& entry)
{
    core::AssetsManager* assets = Context::assetsManager();
    auto img = std::make_shared<platform::Image>(assets ? assets->getTexture(name) : nullptr);
    LayoutManager::apply(img.get(), entry);
    parent.addChild(img);
    return img;
}

platform::spTextField text(platform::Sprite& parent, const std::string& style)
{
    auto field = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle(style));
    parent.addChild(field);
    return field;
}

} // namespace

LivesBar::LivesBar()
{
    build();
    if (auto* d = Context::dispatcher()) {
        d->addEventListener(LifeEvent::LIVES_CHANGE, [this](platform::Event&) { onLivesChange(); }, this);
        d->addEventListener(LifeEvent::LIVES_TICK, [this](platform::Event&) { updateTime(); }, this);
        // Built before the shared pictures were in (a new player's background load): built again.
        d->addEventListener(GameEvent::COMMON_ASSETS_LOADED, [this](platform::Event&) {
            const UserModel* user = Context::userModel();
            if (picturesMissing_ && user && user->areAssetsLoaded()) {
                removeChildren(0, -1, true);
                build();
            }
        }, this);
    }
}

void LivesBar::build()
{
    core::AssetsManager* assets = Context::assetsManager();
    picturesMissing_ = !assets || !assets->getTexture("bars/livesBar");
    state_.clear();
    normal_ = std::make_shared<platform::Sprite>();
    image(*normal_, "bars/livesBar", "LivesBar.support");
    image(*normal_, "bars/life", "LivesBar.life");
    txtLives_ = text(*normal_, "LivesBar.txtLives");
    txtTime_ = text(*normal_, "LivesBar.txtTime");
    text(*normal_, "LivesBar.txtLabel")->setText(Context::getLang("nextLife_label"));
    infinite_ = std::make_shared<platform::Sprite>();
    image(*infinite_, "bars/livesBar", "LivesBar.support");
    image(*infinite_, "bars/infiniteLives", "LivesBar.infiniteLives");
    txtTimeLeft_ = text(*infinite_, "LivesBar.txtTime");
    text(*infinite_, "LivesBar.txtLabel")->setText(Context::getLang("unlimitedLives_label"));
    onLivesChange();
}

LivesBar::~LivesBar()
{
    if (!isDisposed())
        dispose();
}

void LivesBar::setState(const std::string& state)
{
    if (state == state_)
        return;
    state_ = state;
    normal_->removeFromParent(false);
    infinite_->removeFromParent(false);
    addChild(state == INFINITE_LIVES_STATE ? infinite_ : normal_);
}

void LivesBar::onLivesChange()
{
    const LivesModel* lives = Context::livesModel();
    if (lives && lives->hasUnlimitedLives()) {
        setState(INFINITE_LIVES_STATE);
    } else {
        setState(NORMAL_STATE);
        txtLives_->setText(std::to_string(lives ? lives->fullLives() : 0));
    }
    updateTime();
}

void LivesBar::updateTime()
{
    const LivesModel* lives = Context::livesModel();
    if (!lives) {
        txtTime_->setText(FULL_TEXT);
        return;
    }
    if (lives->hasUnlimitedLives()) {
        txtTimeLeft_->setText(lives->timeLeftForUnlimitedLives());
        return;
    }
    // Lives beyond the slots (a gift on top of full lives) refill nothing: no countdown either.
    const bool full = lives->hasMaximumLives() || lives->fullLives() >= lives->lifeSlots();
    txtTime_->setText(full ? std::string(FULL_TEXT) : core::StringUtil::mmssFormatTime(lives->timeToNextLife()));
}

void LivesBar::dispose()
{
    if (isDisposed())
        return;
    if (Context::hasInstance())
        if (auto* d = Context::dispatcher())
            d->removeListenersOf(this);
    normal_.reset();
    infinite_.reset();
    Sprite::dispose();
}

} // namespace game
