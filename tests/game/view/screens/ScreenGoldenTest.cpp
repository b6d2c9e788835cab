// The start screen and a level's game screen as the software renderer draws them at several
// window shapes, against golden pictures in tests/game/view/screens/golden (halved: every 2 x 2
// block averaged). WORDGAME_UPDATE_GOLDEN=1 writes them anew; look at each before committing.
#include "game/PictureAppFixture.h"

#include "game/model/LevelsModel.h"
#include "game/model/Serializer.h"
#include "game/view/screens/StartScreen.h"

namespace {

const std::string goldenDir = std::string(WORDGAME_SOURCE_DIR) + "/tests/game/view/screens/golden/";

struct Shot {
    int width, height;
};

std::string sizeName(const Shot& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

} // namespace

class ScreenGolden : public PictureAppFixture, public ::testing::WithParamInterface<Shot> {
protected:
    void check(const std::string& name)
    {
        const std::string file = name + "_" + sizeName(GetParam()) + ".png";
        testsupport::expectSamePicture(picture().halved(), goldenDir + file);
    }
};

// The backdrop, the logo and the buttons once loading has finished.
TEST_P(ScreenGolden, StartScreen)
{
    open(GetParam().width, GetParam().height);
    changeScreen(game::GameApp::START_SCREEN);
    frames(0.5);
    auto screen = demo->root->startScreen();
    ASSERT_TRUE(screen && screen->built());
    screen->updateProgress(1);
    frames(1);
    screen->showButtons();
    frames(1);
    check("start");
}

// A level with notched corners, ink, ice, a ribbon and a bomb, once its goal has slid away.
TEST_P(ScreenGolden, GameScreen)
{
    open(GetParam().width, GetParam().height);
    // The level is pinned here, so tuning the packaged levels leaves the pictures alone.
    auto level = game::Context::levelsModel()->getLevel(17);
    ASSERT_TRUE(level);
    level->mode = "jelly";
    level->moves = 24;
    level->score = 2000;
    level->stars = {35, 65, 90};
    level->layout = game::Serializer::deserializeLayout(std::string_view(
                                                            "- - . . . . . - -,. . . . . . . . .,. . . . . . . . .,"
                                                            ". . . . %:j1 . . . .,. . . . . . . . .,"
                                                            ". . i2:j2 . . . r2 . .,. . . . . . . . .,"
                                                            ". . . . . . . . .,- - . . e . . - -"))
                        .layout;
    playLevel(17);
    frames(4.5);
    ASSERT_NE(board(), nullptr);
    check("game");
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenGolden,
                         ::testing::Values(Shot{768, 1024}, Shot{1024, 768}, Shot{800, 800}, Shot{900, 700},
                                           Shot{700, 1000}, Shot{720, 1560}, Shot{1560, 720}, Shot{540, 960},
                                           Shot{960, 540}),
                         [](const auto& info) { return sizeName(info.param); });
