#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

// The description bubble of a booster button: its name and what it does, or from which level it
// can be used. Takes no touches.
class BoosterToolTip : public platform::Sprite {
public:
    // The hold, in seconds, that tells a tap from a hold on booster buttons and list entries.
    static constexpr double TOOLTIP_DELAY_TIME = 0.4;

    // minLevelOf: the booster's minLevel (0 for none); lastCompleted: the player's last
    // completed level.
    explicit BoosterToolTip(const ViewServices& services, std::function<int(const std::string&)> minLevelOf, std::function<int()> lastCompleted);
    void dispose() override;

    void update(const std::string& boosterId, platform::Point position);

    const platform::spTextField& titleText() const { return txtTitle_; }
    const platform::spTextField& bodyText() const { return txtBody_; }

private:
    ViewServices services_;
    std::function<int(const std::string&)> minLevelOf_;
    std::function<int()> lastCompleted_;
    platform::spImage support_;
    platform::spTextField txtTitle_, txtBody_;

    void createChildren();
};

using spBoosterToolTip = std::shared_ptr<BoosterToolTip>;

} // namespace game
