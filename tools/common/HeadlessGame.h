#pragma once

#include "game/view/GameApp.h"
#include "platform/app/LaunchOptions.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {
class Board;
class DictionaryModel;
}

namespace tools {

// The packaged fonts under the names the layout data gives them.
void registerGameFonts(const std::string& assets);
// Shows the running app's texts in locale (for pictures in another language), whatever the app
// sets, once the texts are in; called each frame. The word list stays the app's. Empty: no change.
void keepTextsLanguage(const std::string& locale);
// The built game data of an assets folder; throws when it cannot be read.
platform::Value readGameData(const std::string& assets);
// The dictionary's word lists come from the assets folder's files; loads the list of lang.
void loadWordList(game::DictionaryModel& dictionary, const std::string& assets, const std::string& lang = "en");

// The app of the headless tools: the native stage, a silent sound device, the locator over
// in-memory storage; loadContent() then applies the built game data, the English word list, the
// screens and the common atlases.
class HeadlessGame {
public:
    struct Options {
        uint32_t seed = 7;
        // false: time moves on without drawing, for tools that read the models, not pixels
        bool drawing = true;
        // The pixels of pictures a frame decodes; the game's share when none.
        std::optional<size_t> pixelsPerFrame = std::nullopt;
    };

    HeadlessGame(const platform::LaunchOptions& opts, const std::string& assets, Options options);
    HeadlessGame(const platform::LaunchOptions& opts, const std::string& assets)
        : HeadlessGame(opts, assets, Options{})
    {
    }
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void frames(double seconds);
    // Draws a frame and writes it; throws when the file cannot be written.
    void shot(const std::string& path);
    void loadContent();
    // The game screen on a level, with no boosters chosen.
    void openLevel(int level);
    // The game screen's board, or null while there is none.
    game::Board* board() const;
    // The centre of board cell (r, c) on the stage.
    platform::Point cellCentre(int r, int c) const;

private:
    std::string assets_;
    Options options_;
    // Runs before the stage exists: the environment, the asset folder, the fonts, the seed.
    static const platform::LaunchOptions& prepare(const platform::LaunchOptions& opts, const std::string& assets,
                                                  uint32_t seed);

public:
    platform::NativeStage native;
    platform::FakeAudioBackend audio;
    game::spGameApp root;
};

} // namespace tools
