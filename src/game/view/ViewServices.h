#pragma once

#include "core/managers/AssetsManager.h"
#include "game/view/game/GameAssets.h"
#include "platform/display/Texture.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Event;
class LinkOpener;
class EventDispatcher;
class Juggler;
class Stage;
} // namespace platform

namespace core {
class AnimationsManager;
class AssetsManager;
class LangManager;
class LayersManager;
class PopUpManager;
class ScreensManager;
class SoundsManager;
} // namespace core

namespace game {

class DailyBonusModel;
class ExternalAnimations;
class DictionaryModel;
class FriendsModel;
class GameModel;
class HelpersModel;
class LevelsModel;
class LivesModel;
class PromotionsModel;
class ProfileModel;
class TutorialsModel;
class UserModel;
struct GameSettings;
struct SettingsServices;

// The player's models a view reads and asks; the locator owns them. Null where a test has none.
struct ViewModels {
    UserModel* user = nullptr;
    GameModel* game = nullptr;
    LevelsModel* levels = nullptr;
    LivesModel* lives = nullptr;
    HelpersModel* helpers = nullptr;
    FriendsModel* friends = nullptr;
    ProfileModel* profile = nullptr;
    DailyBonusModel* dailyBonus = nullptr;
    TutorialsModel* tutorials = nullptr;
    // The other games' lists the promotion screens show.
    PromotionsModel* promotions = nullptr;
    // The word lists and letters of the player's language.
    DictionaryModel* dictionary = nullptr;
};

// What every screen, panel and part of one reaches of the app: the shared dispatcher, the frame
// juggler, pictures and armatures, sounds, texts, the layers and the stage, the loading
// indicator, the CONFIG values, the game's switches, the player's models and the environment
// questions. The composition root fills one from the locator (ViewsMap::view) and hands it to
// each view it makes; a view hands it on to the parts it makes. A test fills its own. A part left
// empty finds nothing: no picture, no sound, the key as its text, no event sent.
struct ViewServices {
    platform::EventDispatcher* dispatcher = nullptr;
    platform::Juggler* juggler = nullptr;
    core::AssetsManager* assets = nullptr;
    core::AnimationsManager* animations = nullptr;
    core::SoundsManager* sounds = nullptr;
    // The app's pictures, sounds and texts of the board and its effects, and its animation files
    // over the whole display; none: the board's stand-ins, and an animation file ends at once.
    spGameAssets gameAssets;
    std::shared_ptr<ExternalAnimations> animationFiles;
    core::LangManager* lang = nullptr;
    core::LayersManager* layers = nullptr;
    core::PopUpManager* popUps = nullptr;
    core::ScreensManager* screens = nullptr;
    platform::Stage* stage = nullptr;
    // The CONFIG section (null until the game data is read) and the game's switches.
    const platform::Value* config = nullptr;
    const GameSettings* settings = nullptr;
    ViewModels models;

    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    std::function<bool()> isOnline;
    std::function<bool()> isFBConnected;
    std::function<bool()> isRegisteredGuest;
    std::function<bool()> isUnidentified;

    // What the screens, the map and the game view use beyond the above.
    // The build's atlas catalogue: a group's atlases ("startup", "common", "game", "character",
    // "story"), a map's atlases and its number of ground sections (maps counted from 0), and the
    // files of loose pictures by name.
    using Atlases = std::vector<core::AssetsManager::AtlasDescriptor>;
    std::function<Atlases(const std::string& group)> atlasGroup;
    std::function<Atlases(int map)> mapAtlases;
    std::function<int(int map)> mapSections;
    std::function<std::vector<std::string>(const std::vector<std::string>& names, const std::string& ext)> imageFiles;
    // Sends a request by the type the router knows it by: an alert's, a panel's, else a plain event.
    std::function<void(const std::string& type, const platform::Value& data)> request;
    // A dialog class of that name is registered, so a request for it opens something.
    std::function<bool(const std::string& className)> hasDialog;
    // The device's store and web links; null where it has none.
    platform::LinkOpener* links = nullptr;
    std::function<bool()> isMobile;
    // The statistics and calls of the web endpoints the views trigger.
    std::function<void(const std::string& step)> funnelStat;
    std::function<void(const std::string& gameId)> promotionStat;
    std::function<void(int movesLeft)> movesLeftAtEnding;
    std::function<void(const std::string& username, const std::string& userId)> contactUs;
    // The game's sounds, once their atlas is in.
    std::function<void()> loadSounds;
    // The atlases of a group; none without a catalogue.
    Atlases atlases(const std::string& group) const { return atlasGroup ? atlasGroup(group) : Atlases{}; }
    bool mobile() const { return isMobile && isMobile(); }
    // The game's switches given, else the installed ones.
    const GameSettings& switches() const;

    // What the dialogs, bars and their parts ask of the app beyond the above.
    // Ends the app (a fatal error's OK); nothing when empty.
    std::function<void()> exitApp;
    // What the dialogs post to the web endpoints: shares, invitations, gifts, the rating, the
    // language. Each does nothing when empty.
    struct Posts {
        std::function<void(int level, int score, int stars)> levelComplete;
        std::function<void(const std::string& playerId, int score)> highscore;
        std::function<void(int zone)> unlockZone;
        std::function<void(const std::string& booster)> unlockBooster;
        std::function<void(int coins)> winBonus;
        std::function<void(const std::string& friendId, int level)> passFriend;
        std::function<void(int level)> beatBoss;
        std::function<void(const std::vector<std::string>& ids)> inviteFriends;
        std::function<void(const std::string& giftType, const std::vector<std::string>& ids)> sendGifts;
        std::function<void()> rateGame;
        std::function<void(const std::string& language)> changeLocale;
    };
    Posts posts;
    // The tiled pattern behind the level and the story; none when the build has none.
    std::function<platform::spTexture()> backgroundPattern;
    // Asks for the friends' data of the social login, unless it is loaded already.
    std::function<void()> loadFriends;
    // What the settings bar and the settings and language panels use. Copies share it, so the
    // bars of one app share one settings panel.
    std::shared_ptr<SettingsServices> settingsViews;

    // The juggler given, else the widgets' one.
    platform::Juggler& jug() const;
    platform::spTexture texture(const std::string& name) const;
    // The loaded pictures whose names start with a prefix, as a lookup a part keeps.
    std::function<std::vector<platform::spTexture>(const std::string& prefix)> texturesByPrefix() const;
    std::string text(const std::string& key, const std::vector<platform::Value>& args = {}) const;
    void sound(const std::string& id) const;
    // The stage is at least as wide as high; false without a stage.
    bool landscape() const;
    // A value of CONFIG; undefined before the game data.
    platform::Value configValue(const std::string& key) const;
    void send(platform::Event& e) const;
    void loading(bool show) const;
    bool online() const { return !isOnline || isOnline(); }
    bool fbConnected() const { return isFBConnected && isFBConnected(); }
    bool registeredGuest() const { return isRegisteredGuest && isRegisteredGuest(); }
    bool unidentified() const { return isUnidentified && isUnidentified(); }
};

} // namespace game
