#include "game/ProgramRunFixture.h"

// The program itself, headless: the start screen shows its progress, then its buttons, in both
// orientations and on a tall phone, each against its golden picture (a resize gives the window,
// and so the picture, the size it asks, a phone taller than the first window included).
using AppRun = ProgramRunFixture;

TEST_F(AppRun, HeadlessScriptReachesTheStartScreensButtons)
{
    play(assets("packaged"), "start",
         "wait 33\n" + shot("start_progress") + "until screen startScreen\n" + shot("start_buttons") +
             "resize 960 540\nwait 100\n" + shot("start_landscape") + "resize 720 1560\nwait 100\n" +
             shot("start_tall") + "quit\n");
    expectGoldenPictures({"start_progress", "start_buttons", "start_landscape", "start_tall"});
    EXPECT_EQ(picture("start_tall").width, 720);
    EXPECT_EQ(picture("start_tall").height, 1560);
}
