#include "game/view/alerts/LevelGoalAlert.h"

#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "game/events/DialogRequests.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "platform/anim/Juggler.h"

namespace game {

using core::LayoutManager;

LevelGoalAlert::LevelGoalAlert(const BarServices& services) : services_(services) {}

LevelGoalAlert::~LevelGoalAlert()
{
    // Freed without a dispose (its screen torn down): its timed close must not run on it.
    services_.jug().removeByOwner(this);
    beginDestruction();
    restoreDuration();
}

void LevelGoalAlert::createChildren()
{
    const int levelNo = LevelGoalRequest::fromInit(initObj).levelNo;
    support = std::make_shared<platform::Image>(services_.texture("goalAlertBack"));
    LayoutManager::apply(support.get(), "LevelGoalAlert.support");
    addChild(support);
    const LevelsModel* levels = services_.levelsModel;
    iconImage = std::make_shared<platform::Image>(services_.texture(levels ? levels->getModeTexture(levelNo) : ""));
    LayoutManager::apply(iconImage.get(), "LevelGoalAlert.iconImage");
    addChild(iconImage);
    // The score the goal bar asks for.
    title = services_.gameModel ? services_.gameModel->goalDescription(levelNo)
            : levels            ? levels->getGoalDescription(levelNo)
                                : std::string();
    titleStyle = LayoutManager::askStyle("LevelGoalAlert.titleStyle");
    fairy = std::make_shared<platform::Image>(services_.texture("panels/bigFairy"));
    LayoutManager::apply(fairy.get(), "LevelGoalAlert.fairy");
    services_.sound("taskShow");

    if (core::PopUpManager* popUps = popUpManager()) {
        savedDuration_ = popUps->TRANSITION_DURATION();
        durationSaved_ = true;
        popUps->setTransitionDuration(TRANSITION_DURATION);
    }
    Alert::createChildren();
    // The fairy stands in front of the banner and its title.
    addChild(fairy);

    // Held weakly: an alert freed without its dispose (its manager gone) must not be reached.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    services_.jug().delayCall(this, DELAY, [weak] {
        if (auto self = std::static_pointer_cast<LevelGoalAlert>(weak.lock()); self && !self->isDisposed())
            self->close(self->initCallback);
    });
}

void LevelGoalAlert::close(std::function<void()> onClose)
{
    restoreDuration();
    core::Alert::close(std::move(onClose));
}

void LevelGoalAlert::restoreDuration()
{
    if (!durationSaved_)
        return;
    durationSaved_ = false;
    if (core::PopUpManager* popUps = popUpManager())
        popUps->setTransitionDuration(savedDuration_);
}

void LevelGoalAlert::dispose()
{
    if (isDisposed())
        return;
    services_.jug().removeByOwner(this);
    // Taken away before its own close (the screen went): later panels still get their duration.
    restoreDuration();
    fairy.reset();
    core::Alert::dispose();
}

} // namespace game
