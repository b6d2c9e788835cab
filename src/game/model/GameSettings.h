#pragma once

#include "core/utils/InstalledValue.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

// The game's own start-up switches: which parts the screens and panels show, the currencies of
// the priced actions, and whether screens unload their pictures. Owned and installed by the
// locator for its lifetime, written by the build configuration at start-up (and by the game
// data where it turns a part on or off); with none installed the defaults below hold.
struct GameSettings {
    // The platform named to the servers ("iOS", "Android", "Amazon", or "OtherOS" on the
    // desktop); the store links follow it.
    std::string platform = "OtherOS";
    // The desktop stands in for a device under test (always online, the device's roads skipped).
    bool mobileSimulator = false;
    // The device's network address is left out of the calls.
    bool skipMacSending = false;
    // LoadController::LOAD_AND_UNLOAD or ONE_TIME_LOADING.
    std::string loadingPolicy = "loadAndUnload";
    // The screens let go of their pictures when they hide.
    bool unloadsScreens() const { return loadingPolicy == "loadAndUnload"; }
    // UserModel::COINS_CURRENCY or CASH_CURRENCY.
    std::string starsCurrency = "coins";
    std::string rateGameCurrency = "coins";
    std::string mergeGuestCurrency = "cash";
    std::string spinCostCurrency = "coins";
    bool tutorialsEnabled = false;
    // The music's volume, 0 to 1.
    double musicVolume = 1;
    // The settings panel's help and language buttons, and the languages it offers.
    bool settingsHelp = false;
    bool settingsLocales = false;
    std::vector<std::string> supportedLocales;
    bool crossPromotion = false;
    bool noLivesPromotion = false;
    // Whether the no-lives alert opens the promotion screen; never while empty.
    std::function<bool()> noLivesAlertPromotion;
    // The map screen's parts.
    struct MapParts {
        bool coins = true;
        bool gifts = true;
        bool story = true;
        bool dailyBonus = true;
        bool cash = false;
        bool experience = false;
        bool totalScore = false;
        bool profile = false;
        bool permanentHelpers = false;
    } map;
    bool mapLocks = false;
    bool lifeGift = true;

    static const GameSettings& current() { return Installed::current(); }
    using Installed = core::InstalledValue<GameSettings>;
};

} // namespace game
