#pragma once

#include "core/ui/Alert.h"
#include "game/events/DialogCallback.h"
#include "game/view/ViewServices.h"
#include "game/view/bars/BarServices.h"
#include "platform/display/Image.h"

#include <functional>
#include <memory>

namespace game {

// The banner that opens every level: the mode's icon and goal text for a fixed time, then it
// closes itself and hands control back to the start sequence. It slides in and out more slowly
// than other panels.
class LevelGoalAlert : public core::Alert, public DialogCallback {
public:
    static constexpr const char* LEVEL_GOAL_ALERT = "levelGoalAlert";
    static constexpr double DELAY = 2.5;
    static constexpr double TRANSITION_DURATION = 0.6;

    explicit LevelGoalAlert(const BarServices& services);
    explicit LevelGoalAlert(const ViewServices& services) : LevelGoalAlert(BarServices::from(services)) {}
    ~LevelGoalAlert() override;

    void close(std::function<void()> onClose = {}) override;
    void dispose() override;

    // initCallback (DialogCallback) is the request's `onClose`: what runs once the alert has slid
    // out and gone. A plain data object cannot carry it, so the router hands it over.
    platform::spImage fairy;
    using core::Alert::iconImage;
    using core::Alert::support;
    using core::Alert::txtTitle;

protected:
    void createChildren() override;

private:
    BarServices services_;
    double savedDuration_ = 0;
    bool durationSaved_ = false;

    void restoreDuration();
};

using spLevelGoalAlert = std::shared_ptr<LevelGoalAlert>;

} // namespace game
