#include "game/view/panels/LevelEndPanel.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/service/LogUtil.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/GameModel.h"
#include "game/view/GameApp.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/view/effects/ExternalAnimation.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using platform::Value;

LevelEndPanel::LevelEndPanel() = default;
LevelEndPanel::~LevelEndPanel() = default;

platform::Point LevelEndPanel::animationCorner()
{
    const bool landscape = Context::isLandscape();
    const std::string prefix = landscape ? "GameScreen" : "GameScreen_Portrait";
    const platform::Rectangle board =
        core::LayoutManager::askRectangle(prefix + ".board").value_or(platform::Rectangle{0, 0, 0, 0});
    const platform::Point offset = landscape
                                       ? platform::Point((core::AlignUtil::STAGE_WIDTH - 1024) * 0.5f, 0)
                                       : platform::Point(0, (core::AlignUtil::STAGE_HEIGHT - 1024) * 0.5f);
    return {board.x + (board.width - static_cast<float>(SQUARE)) / 2 + offset.x,
            board.y + (board.height - static_cast<float>(SQUARE)) / 2 + offset.y};
}

std::string LevelEndPanel::resultRequest(const std::string& ending)
{
    return ending == GameModel::END_SUCCESS ? OpenPanelEvent::LEVEL_COMPLETE_PANEL : OpenPanelEvent::LEVEL_FAILED_PANEL;
}

std::string LevelEndPanel::nextScreen()
{
    const core::ScreensManager* screens = Context::screensManager();
    if (screens && !screens->hasScreen(GameApp::MAP_SCREEN)) {
        core::LogUtil::debugLine("LevelEndPanel: no map screen yet, back to the start screen");
        return GameApp::START_SCREEN;
    }
    return GameApp::MAP_SCREEN;
}

void LevelEndPanel::createChildren()
{
    result_ = LevelResult::fromObject(initObj);
    Panel::createChildren();
    const bool win = result_.ending == GameModel::END_SUCCESS;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    ExternalAnimation::create(Context::juggler(), win ? "winAnim" : "loseAnim", animationCorner(), true, [weak] {
        if (auto self = std::static_pointer_cast<LevelEndPanel>(weak.lock()); self && !self->isDisposed())
            self->onAnimationEnd();
    });
    if (auto* sounds = Context::soundsManager())
        sounds->playSound(win ? "levelComplete" : "levelFail");
}

void LevelEndPanel::onAnimationEnd()
{
    if (finished_)
        return;
    finished_ = true;
    platform::EventDispatcher* d = Context::dispatcher();
    if (d) {
        const std::string request = resultRequest(result_.ending);
        Value data = Value::object();
        data.set("initObj", result_.toObject());
        if (GameApp* root = Context::root(); root && PromotionScreen::shouldDisplay(root->services())) {
            // The result panel travels with the promotion screen and opens over the map after it.
            Value pending = Value::object();
            pending.set("type", request);
            pending.set("data", data);
            Value init = Value::object();
            init.set("pendingEvents", Value::array({pending}));
            Value screen = Value::object();
            screen.set("screenName", GameApp::PROMO_SCREEN);
            screen.set("initObj", init);
            core::ScreenEvent change(core::ScreenEvent::CHANGE_SCREEN, screen);
            d->dispatchEvent(change);
        } else {
            Value screen = Value::object();
            screen.set("screenName", nextScreen());
            core::ScreenEvent change(core::ScreenEvent::CHANGE_SCREEN, screen);
            d->dispatchEvent(change);
            OpenPanelEvent result(request, data);
            d->dispatchEvent(result);
        }
    }
    close();
}

} // namespace game
