#pragma once

#include "core/events/ScreenEvent.h"
#include "core/managers/ScreensManager.h"
#include "game/events/ScreenRequests.h"
#include "game/controller/LoadController.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/view/screens/GameScreen.h"
#include "game/ShellFixture.h"
#include "common/HeadlessGame.h"

// The English word list of the build, loaded into the running app's dictionary as the game loads
// a player's list.
inline void useEnglishWordList()
{
    tools::loadWordList(*game::Context::dictionaryModel(), std::string(WORDGAME_BINARY_DIR) + "/assets");
}

// The app on a design stage with the built game data, the English word list and the atlases the
// game screen uses; each test picks the stage size with open().
class GameScreenFixture : public ShellFixture {
protected:
    // What a test changes in the packaged game data before open() applies it.
    std::function<void(platform::Value& data)> changeGameData;

    void SetUp() override {}

    // Opens the app on a w x h stage with the game data applied; the game atlas is loaded only
    // when asked, so a test can watch the screen load it itself.
    void open(int w, int h, bool gameAtlas = true)
    {
        start(w, h);
        ASSERT_NO_FATAL_FAILURE(applyPackagedGameData(changeGameData));
        useEnglishWordList();
        app->createScreens();
        loadAtlases(game::Context::setupMap()->commonAtlases());
        game::Context::setupMap()->onCommonAtlasLoaded();
        if (gameAtlas)
            loadAtlases(game::Context::setupMap()->gameAtlases());
    }

    // Frames of 1/30 s until the word list asked for is in (it comes a slice a frame): how many
    // it took, -1 if it never came within `most`.
    int framesUntilWordsIn(int most = 900)
    {
        int frames = 0;
        for (; frames < most && dictionary().loading(); ++frames)
            step(1.0 / 30);
        return dictionary().loading() ? -1 : frames;
    }
    bool wordsIn(int most = 900) { return framesUntilWordsIn(most) >= 0; }

    game::GameScreen& screen() { return *app->gameScreen(); }
    game::GameModel& model() { return *game::Context::gameModel(); }
    game::Board* board() { return screen().game() ? screen().game()->board().get() : nullptr; }

    void playLevel(int level)
    {
        core::ScreenEvent e = game::changeScreen(game::GameApp::GAME_SCREEN, game::PlayLevelRequest{level});
        app->dispatchEvent(e);
    }

    // The level left and the game screen shown again for it; true once it is built.
    bool leaveAndShowAgain()
    {
        const platform::Value init = screen().initObject();
        model().endGame(game::GameModel::END_EXIT);
        screen().hide();
        screen().show(init);
        for (int i = 0; i < 90 && !screen().built(); ++i)
            step(1.0 / 30);
        return screen().built();
    }

    // The centre of board cell (r, c) on the stage.
    platform::Point cell(int r, int c)
    {
        return board()->localToGlobal({c * 78.0f + 39, r * 78.0f + 39});
    }

    void trace(const std::vector<std::pair<int, int>>& cells, bool release = true)
    {
        auto& touches = stage->touchProcessor();
        platform::Point p = cell(cells[0].first, cells[0].second);
        touches.down(0, p.x, p.y);
        for (const auto& [r, c] : cells) {
            p = cell(r, c);
            touches.move(0, p.x, p.y);
        }
        if (release)
            touches.up(0, p.x, p.y);
    }
};
