#pragma once
// The program itself (build/wordgame), headless, played by a script against a dev server on a
// free port. All it reads and writes sits in a folder of this test's own process: its assets (the
// built ones, with a configuration naming the server and, when a test asks, changed game data),
// its app folder, the script, what it printed and its pictures.

#include "support/DevServerProcess.h"
#include "support/GoldenPicture.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

class ProgramRunFixture : public ::testing::Test {
protected:
    using json = nlohmann::json;

    testsupport::DevServerProcess server;
    testsupport::TestDir dir;

    void SetUp() override { ASSERT_TRUE(server.running()); }

    // The built assets under a name of their own, with a configuration naming the server; with
    // editLevels, the packaged level table changed by it and compiled into the game data.
    std::filesystem::path assets(const std::string& name, const std::function<void(json& levels)>& editLevels = {})
    {
        namespace fs = std::filesystem;
        const fs::path built = fs::path(WORDGAME_BINARY_DIR) / "assets";
        const fs::path out = dir / ("assets_" + name);
        fs::create_directories(out);
        for (const auto& e : fs::directory_iterator(built)) {
            const std::string file = e.path().filename().string();
            if (file != "config.json" && (file != "mobileData.bin" || !editLevels))
                fs::create_symlink(e.path(), out / file);
        }
        json config = json::parse(std::ifstream(built / "config.json"));
        config["apiPath"] = server.base() + "/";
        std::ofstream(out / "config.json") << config.dump(2);
        if (editLevels) {
            const fs::path data = dir / ("gamedata_" + name);
            fs::create_directories(data);
            for (const auto& e : fs::directory_iterator(fs::path(WORDGAME_SOURCE_DIR) / "data" / "gamedata"))
                fs::copy_file(e.path(), data / e.path().filename());
            json levels = json::parse(std::ifstream(data / "LEVELS.json"));
            editLevels(levels);
            std::ofstream(data / "LEVELS.json", std::ios::trunc) << levels.dump(1);
            const std::string compile = std::string(WORDGAME_BINARY_DIR) + "/tools/gamedata/gamedata data " +
                                        data.string() + " " + (out / "mobileData.bin").string();
            EXPECT_EQ(std::system(compile.c_str()), 0);
        }
        return out;
    }

    // Runs the program (a 540 x 960 window, random draws from a fixed seed) with the script in a
    // new app folder of its own; expects it to end well, and gives what it printed.
    std::string play(const std::filesystem::path& assetsDir, const std::string& name, const std::string& script)
    {
        const std::filesystem::path appDir = dir / ("app_" + name);
        std::filesystem::create_directories(appDir);
        std::ofstream(dir / (name + ".txt")) << script;
        const std::string out = dir.file(name + ".out");
        const std::string cmd = "cd " + dir.file("") + " && WORDGAME_APP_DIR=" + appDir.string() +
                                " WORDGAME_ASSETS=" + assetsDir.string() + " " + WORDGAME_BINARY_DIR +
                                "/wordgame --headless --seed 7 --script " + dir.file(name + ".txt") + " > " + out +
                                " 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(out);
        std::string printed((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(status, 0) << printed;
        return printed;
    }

    // The script line that takes a picture, and the picture it took.
    std::string shot(const std::string& name) const { return "screenshot " + dir.file(name + ".png") + "\n"; }
    testsupport::Picture picture(const std::string& name) const
    {
        testsupport::Picture p = testsupport::loadPicture(dir.file(name + ".png"));
        EXPECT_FALSE(p.pixels.empty()) << "no picture " << name;
        return p;
    }
    // Each picture, halved, against its golden one in tests/game/app/golden: the script waits on
    // the app's conditions and the draws come from a fixed seed, so a run shows the same.
    void expectGoldenPictures(std::initializer_list<const char*> names) const
    {
        for (const char* name : names) {
            SCOPED_TRACE(name);
            const testsupport::Picture p = picture(name);
            if (!p.pixels.empty())
                testsupport::expectSamePicture(p.halved(), std::string(WORDGAME_SOURCE_DIR) +
                                                               "/tests/game/app/golden/" + name + ".png");
        }
    }
};
