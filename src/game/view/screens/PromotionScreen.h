#pragma once

#include "core/ui/Button.h"
#include "core/ui/Screen.h"
#include "game/view/ViewServices.h"
#include "game/view/components/PromotionCarousel.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/value/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

// The other games as a carousel of banners; a tap on the front one opens its store page. Shown
// from the map's more-games button and, now and then, after a level, carrying the level's result
// panel back to the map as a pending event.
class PromotionScreen : public core::Screen {
public:
    // The installed game settings' switches and currencies (GameSettings).
    static bool ENABLE_CROSS_PROMOTION();
    static constexpr int SWIPE_THRESHOLD = 16;
    static constexpr int SWIPE_OFFSET = 130;

    // What the display rule looks at, so it can be checked by itself.
    struct DisplayRule {
        bool enabled = false;
        bool online = false;
        bool hasList = false;
        platform::Value promoLevels;
        int lastCompletedLevel = 0;
        int gameSessions = 0;
        // The random draw in [0, 1), taken only when everything else holds.
        std::function<double()> draw;
    };
    static bool shouldDisplay(const DisplayRule& rule);
    // The rule over the switch, the network, the list and the player of these services.
    static bool shouldDisplay(const ViewServices& services);
    // The switch is on and there is a list to show.
    static bool available(const ViewServices& services);

    // Shared with the no-lives promotion screen.
    static platform::spSprite makeBackdrop();
    static void stretchBackdrop(platform::Sprite& backdrop);
    // To the map with the pending events of the init object, when it had any.
    static void closeToMap(const ViewServices& services, const platform::Value& initObj);
    // https and the stores' schemes only; false when nothing opened.
    static bool openStorePage(const ViewServices& services, const std::string& url);

    explicit PromotionScreen(ViewServices services);

    void show(const platform::Value& initObj = platform::Value()) override;
    void hide() override;
    void dispose() override;

    bool built() const { return created; }
    const spPromotionCarousel& carousel() const { return carousel_; }
    const core::spButton& closeButton() const { return closeButton_; }
    // The front game's store page, chosen by the platform name.
    void onTap(const PromotionGame& game);
    void close() override;

private:
    ViewServices services_;
    platform::spSprite backdrop_;
    core::spButton closeButton_;
    platform::spImage title_;
    spPromotionCarousel carousel_;

    void build();
    void layout();
    void release();
};

using spPromotionScreen = std::shared_ptr<PromotionScreen>;

} // namespace game
