#pragma once

namespace game {

// The names the screens are registered and asked for by (ScreenEvent::CHANGE_SCREEN).
struct ScreenNames {
    static constexpr const char* START = "startScreen";
    static constexpr const char* MAP = "mapScreen";
    static constexpr const char* GAME = "gameScreen";
    static constexpr const char* STORY = "storyScreen";
    static constexpr const char* PROMO = "promoScreen";
    static constexpr const char* NO_LIVES_PROMO = "noLivesPromoScreen";
};

} // namespace game
