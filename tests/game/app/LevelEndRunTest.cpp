#include "support/DevServerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The program itself, headless, against the dev server, with a fixture level 1 (the packaged
// game data with level 1 changed) whose middle row spells C-A-T: played to a win and to a loss by
// scripted touches, with pictures of the finale, the dialogs and the result panels.
class LevelEndRun : public ::testing::Test {
protected:
    testsupport::DevServerProcess server;
    fs::path dir;

    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        // One folder per test: CTest runs them side by side.
        dir = fs::path(WORDGAME_BINARY_DIR) / "level_end_run" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // Assets beside the built ones: the fixture game data and a configuration naming the server.
    fs::path assetsWith(const json& level1)
    {
        const fs::path data = dir / "gamedata";
        fs::create_directories(data);
        for (const auto& e : fs::directory_iterator(fs::path(WORDGAME_SOURCE_DIR) / "data" / "gamedata"))
            fs::copy_file(e.path(), data / e.path().filename(), fs::copy_options::overwrite_existing);
        json levels = json::parse(std::ifstream(data / "LEVELS.json"));
        levels[0][1] = level1["mode"];
        levels[0][3] = level1["params"];
        std::ofstream(data / "LEVELS.json", std::ios::trunc) << levels.dump(1);

        const fs::path assets = dir / ("assets_" + level1["mode"].get<std::string>());
        fs::remove_all(assets);
        fs::create_directories(assets);
        const fs::path built = fs::path(WORDGAME_BINARY_DIR) / "assets";
        for (const auto& e : fs::directory_iterator(built)) {
            const std::string name = e.path().filename().string();
            if (name != "config.json" && name != "mobileData.bin")
                fs::create_symlink(e.path(), assets / name);
        }
        json config = json::parse(std::ifstream(built / "config.json"));
        config["apiPath"] = server.base() + "/";
        std::ofstream(assets / "config.json") << config.dump(2);
        const std::string compile = std::string(WORDGAME_BINARY_DIR) + "/tools/gamedata/gamedata data " + data.string() +
                                    " " + (assets / "mobileData.bin").string();
        EXPECT_EQ(std::system(compile.c_str()), 0);
        return assets;
    }

    // Runs the program with the script lines; the steps before them start level 1 (Play, the
    // language, the goal) and spell C-A-T on the 540 x 960 window (the stage is 768 wide).
    std::string play(const fs::path& assets, const std::string& name, const std::string& lines)
    {
        const fs::path appDir = dir / ("app_" + name);
        fs::create_directories(appDir);
        const fs::path script = dir / (name + ".txt");
        // Each opening step waits for what it taps (the start screen's buttons after the server's
        // answer, the language panel, a playable board); later waits are game time.
        std::ofstream(script) << "until screen startScreen\nwait 1000\ntap 223 1195\nuntil panel LocalesPanel\nwait 300\n"
                                 "tap 373 892\nuntil screen gameScreen\nwait 3000\n"
                                 "down 303 718\nmove 340 718\nmove 384 718\nmove 430 718\nmove 468 718\nup 468 718\n"
                              << lines << "quit\n";
        const fs::path out = dir / (name + ".out");
        const std::string cmd = "cd " + dir.string() + " && WORDGAME_APP_DIR=" + appDir.string() +
                                " WORDGAME_ASSETS=" + assets.string() + " " + std::string(WORDGAME_BINARY_DIR) +
                                "/wordgame --headless --script " + script.string() + " > " + out.string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string shot(const std::string& name) { return "screenshot " + (dir / (name + ".png")).string() + "\n"; }

    void expectPictures(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            const fs::path p = dir / (std::string(n) + ".png");
            EXPECT_TRUE(fs::exists(p)) << n;
            if (fs::exists(p))
                EXPECT_GT(fs::file_size(p), 1000u) << n;
        }
    }
};

TEST_F(LevelEndRun, AWonLevelShowsItsFinaleTheWinAnimationAndTheResultInBothOrientations)
{
    const auto assets = assetsWith({{"mode", "items"}, {"params", {{"score", 10}, {"moves", 5}, {"items", 3}}}});
    const std::string out =
        play(assets, "win",
             "wait 3000\n" + shot("win_finale_portrait") + "resize 960 540\nwait 300\n" + shot("win_finale_landscape") +
                 "wait 6000\n" + shot("win_animation_landscape") + "wait 6000\n" + shot("win_result_landscape") +
                 "resize 540 960\nwait 300\n" + shot("win_result_portrait"));
    expectPictures({"win_finale_portrait", "win_finale_landscape", "win_animation_landscape", "win_result_landscape",
                    "win_result_portrait"});
    // The map is in the app: the player goes back to it, never to the start screen.
    EXPECT_EQ(out.find("LevelEndPanel: no map screen yet"), std::string::npos) << out;
    // The play reached the server's queue: the score, then the life given back.
    EXPECT_NE(out.find("saveUserData"), std::string::npos);
}

TEST_F(LevelEndRun, ALostLevelShowsTheContinueDialogTheLoseAnimationAndTheFailedResult)
{
    const auto assets = assetsWith({{"mode", "score"}, {"params", {{"score", 1000}, {"moves", 1}}}});
    // Level 1's tutorial step about stars shows over the dialog first; a tap on its hand
    // (548, 253) leads to the next about the goal, whose hand is at (737, 316). The dialog's close button sits at (630, 488) on the portrait stage.
    const std::string out =
        play(assets, "lose",
             "wait 3500\n" + shot("lose_outOfMoves_portrait") + "resize 960 540\nwait 400\n" +
                 shot("lose_outOfMoves_landscape") + "resize 540 960\nwait 400\ntap 548 253\nwait 800\ntap 737 316\nwait 800\n" +
                 shot("lose_outOfMoves_alone") + "tap 630 488\nwait 900\n" +
                 shot("lose_animation_portrait") + "wait 5000\n" + shot("lose_result_portrait") +
                 "resize 960 540\nwait 300\n" + shot("lose_result_landscape"));
    expectPictures({"lose_outOfMoves_portrait", "lose_outOfMoves_landscape", "lose_outOfMoves_alone", "lose_animation_portrait",
                    "lose_result_portrait", "lose_result_landscape"});
    EXPECT_EQ(out.find("LevelEndPanel: no map screen yet"), std::string::npos) << out;
}

TEST_F(LevelEndRun, TheExitDialogOfTheSettingsPanelLeavesARunningLevel)
{
    const auto assets = assetsWith({{"mode", "score"}, {"params", {{"score", 1000}, {"moves", 2}}}});
    // After the first word: the two tutorial steps are tapped through, the settings button (54,
    // 1301) opens its panel, its exit button (145, 1155) the dialog, whose Exit sits at (513, 821).
    const std::string out =
        play(assets, "exit",
             "wait 3500\ntap 548 253\nwait 800\ntap 737 316\nwait 800\ndown 54 1301\nwait 100\nup 54 1301\n"
             "wait 1000\ntap 145 1155\nwait 1000\n" +
                 shot("exit_dialog_portrait") + "resize 960 540\nwait 400\n" + shot("exit_dialog_landscape") +
                 "resize 540 960\nwait 400\ntap 513 821\nwait 6000\n" + shot("exit_result_portrait"));
    expectPictures({"exit_dialog_portrait", "exit_dialog_landscape", "exit_result_portrait"});
    EXPECT_EQ(out.find("LevelEndPanel: no map screen yet"), std::string::npos) << out;
}

} // namespace
