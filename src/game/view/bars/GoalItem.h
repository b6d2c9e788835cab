#pragma once

#include "core/ui/Button.h"
#include "core/ui/ToolTip.h"
#include "game/view/bars/BarServices.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// What the goal displays share: an icon, a counter, a check mark once the goal is reached,
// pictures flying from the board into the icon and a tooltip under the finger.
class GoalItem : public platform::Sprite {
public:
    static constexpr double FLY_TIME = 1;
    static constexpr int TOOLTIP_MAX_WIDTH = 250;

    ~GoalItem() override;
    void dispose() override;

    bool isComplete() const { return complete_; }

    platform::spImage support;
    platform::spSprite icon;
    platform::spTextField txtStatus;
    platform::spImage checkSupport;
    platform::spImage checkMark;
    core::spButton hitArea;
    core::spToolTip tooltip;

protected:
    // Builds the shared children from the layout entries under the prefix.
    GoalItem(std::string prefix, const BarServices& services, bool withSupport = true);

    // The icon: a picture fitted into the prefix's ".icon" rectangle.
    void setIconPicture(const platform::spDisplayObject& picture, bool onlyShrink);
    void setTooltip(const std::string& text);
    // A picture flies from a stage point into the icon, then arrive runs.
    void flyIn(const platform::spDisplayObject& picture, platform::Point stagePos, float scale,
               std::function<void()> arrive);
    void showStatus(const std::string& text);
    // The first time: sound, check mark shown and grown to scale times its own and back.
    void markComplete(float scale);
    void hitAreaOnTop();
    float iconScale() const;
    platform::spImage picture(const std::string& texture) const;

    BarServices services_;
    float checkMarkScale_ = 1;

private:
    std::string prefix_;
    bool complete_ = false;

    void onHitTouch(platform::TouchEvent& e);
    void hideTooltip();
};

} // namespace game
