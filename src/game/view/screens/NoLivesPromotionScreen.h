#pragma once

#include "core/ui/Button.h"
#include "core/ui/Screen.h"
#include "game/view/ViewServices.h"
#include "game/view/components/PromotionCarousel.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

// Offered to a player out of lives who closes the no-lives alert: the server's title, a heart and
// the other games' carousel with the server's chosen game brought to the front.
class NoLivesPromotionScreen : public core::Screen {
public:
    // The installed game settings' switches and currencies (GameSettings).
    static bool ENABLE_NO_LIVES_PROMOTION();
    static constexpr int SWIPE_THRESHOLD = 16;
    static constexpr int SWIPE_OFFSET = 130;
    static constexpr double PRESELECT_DELAY = 0.1;

    // What the offer looks at, so it can be asked without a whole set of services.
    struct DisplayRule {
        bool enabled = false;
        bool online = false;
        const PromotionsModel* promotions = nullptr;
        const LivesModel* lives = nullptr;
    };
    // The switch is on, the network up, a record given and the player out of lives.
    static bool shouldDisplay(const DisplayRule& rule);
    // The rule over the switch, the network and the models of these services.
    static bool shouldDisplay(const ViewServices& services);
    // The position of the game of that id (the last match wins); 0 when none or the id is empty.
    static int frontPosition(const std::vector<PromotionGame>& games, const std::string& gameId);

    explicit NoLivesPromotionScreen(ViewServices services);

    void show(const platform::Value& initObj = platform::Value()) override;
    void hide() override;
    void dispose() override;
    void close() override;

    bool built() const { return created; }
    const spPromotionCarousel& carousel() const { return carousel_; }
    const platform::spTextField& title() const { return title_; }
    const platform::spImage& icon() const { return icon_; }
    const core::spButton& closeButton() const { return closeButton_; }
    void onTap(const PromotionGame& game);

private:
    ViewServices services_;
    platform::spSprite backdrop_;
    core::spButton closeButton_;
    platform::spTextField title_;
    platform::spImage icon_;
    spPromotionCarousel carousel_;
    platform::DelayedCallPtr preselect_;

    std::string root() const;
    // The record given, else an empty one.
    NoLivesPromotion record() const;
    std::string currentTitle() const;
    void build();
    void layout();
    void release();
};

using spNoLivesPromotionScreen = std::shared_ptr<NoLivesPromotionScreen>;

} // namespace game
