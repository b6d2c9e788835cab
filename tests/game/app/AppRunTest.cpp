#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The program itself, headless: the start screen shows its progress, then its buttons, in both
// orientations.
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
            << "resize 960 540\nwait 100\nscreenshot " << (dir / "landscape.png").string() << "\nquit\n";
    }
    const std::string cmd = "cd " + dir.string() + " && WORDGAME_APP_DIR=" + dir.string() + " " + std::string(WORDGAME_BINARY_DIR) +
                            "/wordgame --headless --script " + script.string() + " > " + (dir / "out.txt").string() +
                            " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    for (const char* shot : {"progress.png", "buttons.png", "landscape.png"}) {
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
        if (fs::exists(dir / shot))
            EXPECT_GT(fs::file_size(dir / shot), 1000u) << shot;
    }
    // The progress and the buttons are different pictures.
    EXPECT_NE(fs::file_size(dir / "progress.png"), fs::file_size(dir / "buttons.png"));
}
