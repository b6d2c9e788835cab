#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The program itself, headless: the start screen shows its progress, then its buttons, in both
// orientations and on a tall phone.
TEST(AppRun, HeadlessScriptReachesTheStartScreensButtons)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(WORDGAME_BINARY_DIR) / "app_run_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "start.txt";
    {
        std::ofstream out(script);
        out << "wait 33\nscreenshot " << (dir / "progress.png").string() << "\n"
            << "wait 2000\nscreenshot " << (dir / "buttons.png").string() << "\n"
            << "resize 960 540\nwait 100\nscreenshot " << (dir / "landscape.png").string() << "\n"
            << "resize 720 1560\nwait 100\nscreenshot " << (dir / "tall.png").string() << "\nquit\n";
    }
    const std::string cmd = "cd " + dir.string() + " && WORDGAME_APP_DIR=" + dir.string() + " " + std::string(WORDGAME_BINARY_DIR) +
                            "/wordgame --headless --script " + script.string() + " > " + (dir / "out.txt").string() +
                            " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // Each picture has the window's size at its step: a resize gives what it asks, a phone
    // taller than the first window included.
    struct Shot {
        const char* name;
        int width, height;
    };
    for (const Shot shot : {Shot{"progress.png", 540, 960}, Shot{"buttons.png", 540, 960},
                            Shot{"landscape.png", 960, 540}, Shot{"tall.png", 720, 1560}}) {
        int w = 0, h = 0;
        testsupport::loadPng((dir / shot.name).string(), w, h);
        EXPECT_EQ(w, shot.width) << shot.name;
        EXPECT_EQ(h, shot.height) << shot.name;
    }
    // The progress and the buttons are different pictures.
    EXPECT_NE(fs::file_size(dir / "progress.png"), fs::file_size(dir / "buttons.png"));
}
