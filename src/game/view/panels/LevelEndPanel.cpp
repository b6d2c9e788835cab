/*
 * Plays the win or lose animation over the board and then hands the level's result on as events.
 * createChildren reads the result and starts the animation; its end callback leads to
 * onAnimationEnd, which requests the next screen and the result panel and closes this one. The
 * static helpers work out the animation's place, the panel to open and the screen to go to.
 * finished_ lets that closing step happen once.
 */
#include "game/view/panels/LevelEndPanel.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/service/LogUtil.h"
#include "core/utils/AlignUtil.h"
#include "game/events/ScreenRequests.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/GameModel.h"
#include "game/view/screens/ScreenNames.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/view/effects/ExternalAnimation.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using platform::Value;

LevelEndPanel::LevelEndPanel(const ViewServices& services) : services_(services) {}
LevelEndPanel::~LevelEndPanel() = default;

platform::Point LevelEndPanel::animationCorner(const ViewServices& services)
{
    const bool landscape = services.landscape();
    const std::string prefix = landscape ? "GameScreen" : "GameScreen_Portrait";
    const platform::Rectangle board =
        core::LayoutManager::askRectangle(prefix + ".board").value_or(platform::Rectangle{0, 0, 0, 0});
    // Half of what the stage has beyond 1024 along its long side: a landscape width of 1280 gives
    // an offset of 128 in x and 0 in y. A stage shorter than 1024 gives a negative offset.
    const platform::Point offset = landscape
                                       ? platform::Point((core::AlignUtil::STAGE_WIDTH() - 1024) * 0.5f, 0)
                                       : platform::Point(0, (core::AlignUtil::STAGE_HEIGHT() - 1024) * 0.5f);
    // Centres the square on the board. If the board is smaller than the square the difference is
    // negative, and the square overhangs equally on both sides.
    return {board.x + (board.width - static_cast<float>(SQUARE)) / 2 + offset.x,
            board.y + (board.height - static_cast<float>(SQUARE)) / 2 + offset.y};
}

// Any ending other than END_SUCCESS counts as a failure, an unknown one included.
std::string LevelEndPanel::resultRequest(const std::string& ending)
{
    return ending == GameModel::END_SUCCESS ? OpenPanelEvent::LEVEL_COMPLETE_PANEL : OpenPanelEvent::LEVEL_FAILED_PANEL;
}

// The start screen is chosen only when a screens manager exists and has no map; without a manager
// the answer is the map.
std::string LevelEndPanel::nextScreen(const ViewServices& services)
{
    const core::ScreensManager* screens = services.screens;
    if (screens && !screens->hasScreen(ScreenNames::MAP)) {
        core::LogUtil::debugLine("LevelEndPanel: no map screen yet, back to the start screen");
        return ScreenNames::START;
    }
    return ScreenNames::MAP;
}

void LevelEndPanel::createChildren()
{
    result_ = LevelResult::fromObject(initObj);
    // Comes before the animation because, without animation files, onAnimationEnd and its close
    // run inside this method.
    Panel::createChildren();
    const bool win = result_.ending == GameModel::END_SUCCESS;
    // The animation may finish after the panel is gone, so the callback holds a weak reference: it
    // neither keeps the panel alive nor touches a disposed one.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    auto ended = [weak] {
        if (auto self = std::static_pointer_cast<LevelEndPanel>(weak.lock()); self && !self->isDisposed())
            self->onAnimationEnd();
    };
    // Without the app's animation files it ends at once, as a missing file does.
    if (services_.animationFiles)
        services_.animationFiles->create(services_.jug(), win ? "winAnim" : "loseAnim", animationCorner(services_), true, ended);
    else
        ended();
    if (auto* sounds = services_.sounds)
        sounds->playSound(win ? "levelComplete" : "levelFail");
}

void LevelEndPanel::onAnimationEnd()
{
    if (finished_)
        return;
    // Set before any event goes out, so a repeated end callback, even one caused by these events,
    // cannot send the requests twice.
    finished_ = true;
    platform::EventDispatcher* d = services_.dispatcher;
    if (d) {
        const std::string request = resultRequest(result_.ending);
        Value data = Value::object();
        data.set("initObj", result_.toObject());
        if (PromotionScreen::shouldDisplay(services_)) {
            // The result panel travels with the promotion screen and opens over the map after it.
            core::ScreenEvent change = changeScreen(ScreenNames::PROMO, MapScreenRequest{{{request, data}}});
            d->dispatchEvent(change);
        } else {
            Value screen = Value::object();
            screen.set("screenName", nextScreen(services_));
            core::ScreenEvent change(core::ScreenEvent::CHANGE_SCREEN, screen);
            // The screen change goes out before the panel request, so the result is asked for
            // after the move to the new screen. A win with a map present sends CHANGE_SCREEN for
            // the map, then LEVEL_COMPLETE_PANEL.
            d->dispatchEvent(change);
            OpenPanelEvent result(request, data);
            d->dispatchEvent(result);
        }
    }
    // Reached without a dispatcher as well, so the panel does not stay open when there is nobody
    // to tell.
    close();
}

} // namespace game
