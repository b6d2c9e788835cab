#pragma once

#include "core/managers/AssetsManager.h"
#include "platform/value/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class EventDispatcher;
class Juggler;
} // namespace platform

namespace core {
class ServerQueue;
class StorageManager;
struct ServiceSettings;
} // namespace core

namespace game {

class CallsMap;
class FriendsModel;
class LevelsModel;
class LivesModel;
class MobileCallsMap;
class ProfileModel;
class UserModel;
struct RunSettings;

// What the loading chain reaches. fromContext() fills it from the locator; tests hand in the
// models they want and stand-ins for the views. A hook left empty is a part that is not there:
// its step does nothing.
struct LoadServices {
    using Atlases = std::vector<core::AssetsManager::AtlasDescriptor>;
    using Done = std::function<void()>;
    using Sections = std::function<void(const platform::Value&)>;

    core::StorageManager* storage = nullptr;
    UserModel* user = nullptr;
    FriendsModel* friends = nullptr;
    LivesModel* lives = nullptr;
    ProfileModel* profile = nullptr;
    LevelsModel* levels = nullptr;
    core::ServerQueue* queue = nullptr;
    CallsMap* calls = nullptr;
    MobileCallsMap* mobileCalls = nullptr;
    platform::EventDispatcher* dispatcher = nullptr;
    platform::Juggler* juggler = nullptr;
    // Where the configuration file's and the login reply's values go: the run's settings, and
    // the game server, the identity and the log address of the server calls.
    RunSettings* run = nullptr;
    core::ServiceSettings* service = nullptr;

    // Asset phases: the atlases of a catalogue group, and their loading with the queue's ratio.
    std::function<Atlases(const std::string& group)> atlases;
    std::function<void(const Atlases&, std::function<void(double)>)> loadAtlases;
    Done onCommonAtlasLoaded;

    // Views.
    Done createScreens;
    std::function<void(const std::string& screen)> changeScreen;
    // "startApp" on the native stage: the splash goes.
    Done startApp;
    std::function<void(double)> updateProgress;
    std::function<std::string()> currentScreen;
    Done moveToMap;
    Done showButtons;

    // A file or an address as text or bytes (in a string); fail on any error.
    std::function<void(const std::string& url, bool binary, std::function<void(const std::string&)> ok, Done fail)>
        loadFile;

    // Owners of the game data's sections.
    Sections loadLocales;
    std::function<void(const std::string& code)> setLanguage;
    Sections addAnimations;
    Sections registerConfig;
    Sections loadHelpers;
    Sections loadTutorials;
    // The layout tree of every view, then the tooltip's default style from it.
    Sections setLayout;
    Sections setTooltipStyle;
    Sections setDailyBonusTables;
    Done loadSounds;
    // The game data's sound recipes.
    Sections setSoundsCatalog;
    // The word lists: the game data's alphabets and letter groups, then the player's language.
    Sections setAlphabets;
    Sections setSelectedLetters;
    std::function<void(const std::string& lang)> loadDictionary;

    // Player state that no model holds yet.
    Sections loadUserHelpers;
    Sections loadDailyBonus;
    Sections registerFacebookFriends;
    Sections registerMessages;
    // Promotion screens.
    std::function<bool()> crossPromotionHasData;
    Sections registerCrossPromotion;
    std::function<bool()> noLivesPromotionHasData;
    Sections registerNoLivesPromotion;
    std::function<void(bool)> setLifeGift;

    // Identity and environment. The guest flag is set at each login: as a guest or as a user.
    std::function<void(bool)> setGuestFlag;
    std::function<bool()> isUnidentified;
    std::function<bool()> isOnline;
    std::function<bool()> isFBConnected;
    std::function<bool()> isRegisteredGuest;
    // The social bridge: started once per decision; whether it exists and holds a valid login.
    Done startSocialSdk;
    std::function<bool()> hasSocialBridge;
    std::function<bool()> socialLoginValid;

    static LoadServices fromContext();
};

// What the loading chain asks of the views: the screens it makes, the start screen's progress and
// buttons. The composition root fills it in (ViewsMap) and the
// locator keeps it, so the chain knows no view; fromContext() takes its hooks.
struct LoadViews {
    LoadServices::Done createScreens;
    std::function<void(double)> updateProgress;
    LoadServices::Done moveToMap;
    LoadServices::Done showButtons;
};

} // namespace game
