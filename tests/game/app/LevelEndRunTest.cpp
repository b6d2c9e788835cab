// The program itself, headless, against the dev server, with a fixture level 1 (the packaged
// game data with level 1 changed) whose middle row spells C-A-T: played to a win and to a loss by
// scripted touches, with pictures of the finale, the dialogs and the result panels.
#include "game/ProgramRunFixture.h"

#include <string>

namespace {

class LevelEndRun : public ProgramRunFixture {
protected:
    std::filesystem::path levelOne(const std::string& mode, const json& params)
    {
        return assets(mode, [&](json& levels) {
            levels[0][1] = mode;
            levels[0][3] = params;
        });
    }

    // The script: Play, the language, and C-A-T spelled on the 540 x 960 window (the stage is
    // 768 wide) once the first tutorial step asks for it; then the test's own lines, and the
    // queue's calls all answered before the program ends.
    std::string play(const std::filesystem::path& assetsDir, const std::string& name, const std::string& lines)
    {
        return ProgramRunFixture::play(assetsDir, name,
                                       "until screen startScreen\ntap 223 1195\nuntil panel LocalesPanel\n"
                                       "tap 373 892\nuntil screen gameScreen\nuntil tutorial level1_1_spellHoriz\n"
                                       "down 303 718\nmove 340 718\nmove 384 718\nmove 430 718\nmove 468 718\n"
                                       "up 468 718\n" +
                                           lines + "until queue empty\nquit\n");
    }
};

TEST_F(LevelEndRun, AWonLevelShowsItsFinaleTheWinAnimationAndTheResultInBothOrientations)
{
    const auto assetsDir = levelOne("items", {{"score", 10}, {"moves", 5}, {"items", 3}});
    const std::string out =
        play(assetsDir, "win",
             "wait 3000\n" + shot("win_finale_portrait") + "resize 960 540\nwait 300\n" + shot("win_finale_landscape") +
                 "until animation winAnim\nwait 1000\n" + shot("win_animation_landscape") +
                 "until panel LevelFailedPanel\n" + shot("win_result_landscape") + "resize 540 960\nwait 300\n" +
                 shot("win_result_portrait"));
    expectGoldenPictures({"win_finale_portrait", "win_finale_landscape", "win_animation_landscape",
                          "win_result_landscape", "win_result_portrait"});
    // The animation loaded (the script waited for it on the stage) and nothing failed to.
    EXPECT_EQ(out.find("loading failed"), std::string::npos) << out;
    // The map is in the app: the player goes back to it, never to the start screen.
    EXPECT_EQ(out.find("LevelEndPanel: no map screen yet"), std::string::npos) << out;
    // The play went through the server's queue, every call answered before the end: the score,
    // then the life given back.
    EXPECT_NE(out.find("saveUserData"), std::string::npos);
}

TEST_F(LevelEndRun, ALostLevelShowsTheContinueDialogTheLoseAnimationAndTheFailedResult)
{
    const auto assetsDir = levelOne("score", {{"score", 1000}, {"moves", 1}});
    // Level 1's tutorial step about stars shows over the dialog first; a tap on its hand
    // (548, 253) leads to the next about the goal, whose hand is at (737, 316). The dialog's close
    // button sits at (630, 488) on the portrait stage.
    const std::string out = play(
        assetsDir, "lose",
        "until panel OutOfMovesAlert\n" + shot("lose_outOfMoves_portrait") + "resize 960 540\nwait 400\n" +
            shot("lose_outOfMoves_landscape") +
            "resize 540 960\nuntil tutorial level1_2_stars\ntap 548 253\nuntil tutorial level1_3_goal\ntap 737 316\n"
            "wait 800\n" +
            shot("lose_outOfMoves_alone") + "tap 630 488\nuntil animation loseAnim\nwait 1000\n" +
            shot("lose_animation_portrait") + "until panel LevelFailedPanel\n" + shot("lose_result_portrait") +
            "resize 960 540\nwait 300\n" + shot("lose_result_landscape"));
    expectGoldenPictures({"lose_outOfMoves_portrait", "lose_outOfMoves_landscape", "lose_outOfMoves_alone",
                          "lose_animation_portrait", "lose_result_portrait", "lose_result_landscape"});
    EXPECT_EQ(out.find("loading failed"), std::string::npos) << out;
    EXPECT_EQ(out.find("LevelEndPanel: no map screen yet"), std::string::npos) << out;
}

TEST_F(LevelEndRun, TheExitDialogOfTheSettingsPanelLeavesARunningLevel)
{
    const auto assetsDir = levelOne("score", {{"score", 1000}, {"moves", 2}});
    // After the first word: the two tutorial steps are tapped through, the settings button (54,
    // 1301) opens its panel, its exit button (145, 1155) the dialog, whose Exit sits at (513, 821).
    const std::string out = play(
        assetsDir, "exit",
        "until tutorial level1_2_stars\ntap 548 253\nuntil tutorial level1_3_goal\ntap 737 316\n"
        "wait 800\ndown 54 1301\nwait 100\nup 54 1301\nwait 1000\ntap 145 1155\n"
        "until panel ExitGameAlert\n" +
            shot("exit_dialog_portrait") + "resize 960 540\nwait 400\n" + shot("exit_dialog_landscape") +
            "resize 540 960\nwait 400\ntap 513 821\nuntil panel LevelFailedPanel\n" + shot("exit_result_portrait"));
    expectGoldenPictures({"exit_dialog_portrait", "exit_dialog_landscape", "exit_result_portrait"});
    EXPECT_EQ(out.find("LevelEndPanel: no map screen yet"), std::string::npos) << out;
}

} // namespace
