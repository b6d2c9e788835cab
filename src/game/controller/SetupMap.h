#pragma once

#include "core/managers/AssetsManager.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/RunSettings.h"
#include "platform/display/Texture.h"
#include "platform/value/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class DictionaryModel;
class MobileCallsMap;

// The build configuration: constants and switches, the keys the build is made with (read from
// the settings), the atlas catalogue and the asset paths. The constructor writes the start-up
// tunings into other classes.
class SocialLogin;

class SetupMap {
public:
    using AtlasDescriptor = core::AssetsManager::AtlasDescriptor;

    static constexpr const char* VERSION = "v1.2.4";
    static constexpr const char* GAME_NAME = "tallowind";
    static constexpr const char* STORAGE_NAME = "com.ferrow.TallowSO";
    static constexpr int MAX_APP_SUSPENDED_TIME = 600;
    // The picture shown from the first resize until the start screen is up.
    static constexpr const char* SplashScreen = "/assets/graphics/mobile/SplashScreen.png";
    static constexpr int STAGE_WIDTH_MOBILE_PORTRAIT = 768;
    static constexpr int STAGE_HEIGHT_MOBILE_LANDSCAPE = 768;
    static constexpr int FPS = 30;
    static constexpr const char* DEFAULT_LOCALE = "en";
    static constexpr bool SHOW_FPS = false;
    // The installed game settings' simulator and address switches (GameSettings).
    static bool MOBILE_SIMULATOR_TESTING();
    static constexpr bool OPTIMIZE_LOADING_TIME = true;
    static constexpr bool SEND_STATS = true;
    static bool SKIP_MAC_SENDING();
    static constexpr bool LOG_ERRORS_REMOTELY = true;
    // Nothing sets it on a device, so no funnel statistic is sent.
    static constexpr const char* FUNNEL_ENDPOINT = "";
    static constexpr const char* configFile = "/assets/config.json";
    static const std::map<std::string, std::string> dictionaryFiles;
    struct MapEntry {
        std::vector<std::string> atlases;
        std::string orientation;
        int sections = 0;
    };
    static std::string dataFile();
    static std::string getDictionaryFile(const std::string& lang);

    // The start-up tunings; once, during the locator's construction.
    SetupMap();
    ~SetupMap();

    // Null where the device has no social bridge.
    SocialLogin* socialLogin() const { return socialLogin_.get(); }

    // What the configuration file and the login replies of this run filled in.
    RunSettings run;
    // The keys of the settings this run started with (the machine's): the signing keys, the
    // social network's and the store's ids, the web endpoints' object ids. Never logged.
    BuildKeys keys;

    std::string graphicsRoot() const { return "/assets/graphics/mobile/"; }
    std::vector<AtlasDescriptor> prepareAtlases(const std::vector<std::string>& names,
                                                const std::string& format = "") const;
    std::vector<std::string> prepareImages(const std::vector<std::string>& names, const std::string& ext = "") const;
    // The atlases of a catalogue group ("startup", "common", "character", "game", "story"); none
    // for another name.
    std::vector<AtlasDescriptor> atlasGroup(const std::string& key) const;
    std::vector<AtlasDescriptor> startupAtlases() const { return atlasGroup("startup"); }
    std::vector<AtlasDescriptor> commonAtlases() const { return atlasGroup("common"); }
    std::vector<AtlasDescriptor> gameAtlases() const { return atlasGroup("game"); }
    std::vector<AtlasDescriptor> characterAtlases() const { return atlasGroup("character"); }
    std::vector<AtlasDescriptor> storyAtlases() const { return atlasGroup("story"); }
    int getMapSections(int i) const;
    std::vector<AtlasDescriptor> getMapAtlases(int i) const;
    std::vector<AtlasDescriptor> mapAtlases() const;
    int noOfMaps() const { return static_cast<int>(MAPS.size()); }
    std::string getMapOrientation(int i) const;
    // Empty for a map number outside 1..10; levelMap gives the level's map number.
    std::string getGameBackground(int levelNo) const;
    std::vector<std::string> gameBackgrounds() const;

    // The backdrop's tiled pattern, read once from the graphics folder; null when missing.
    platform::spTexture bgPattern();

    // Run once the "common" and character atlases are in.
    void onCommonAtlasLoaded();
    void onGameDataLoaded(const platform::Value& data);
    void onTexturesRestored();
    // The word lists load through the assets manager; a failure raises the server-error alert.
    static void wireDictionary(DictionaryModel& dictionary);

private:
    std::shared_ptr<MobileCallsMap> makeCallsMap();

    // The atlas catalogue, this configuration's own (filled in by the constructor).
    // Group name -> atlas names; the maps have their own records.
    std::map<std::string, std::vector<std::string>> ATLASES;
    std::string DEFAULT_ATLASES_FORMAT;
    std::vector<std::string> LEVEL_BACKGROUNDS;
    int GAME_BACKGROUNDS_NO = 0;
    std::vector<MapEntry> MAPS;

    std::unique_ptr<SocialLogin> socialLogin_;
    platform::spTexture bgPattern_;
    bool bgPatternTried_ = false;
};

} // namespace game
