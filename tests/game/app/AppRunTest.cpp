#include "game/ProgramRunFixture.h"

// The program itself, headless: the start screen shows its progress, then its buttons, in both
// orientations, each against its golden picture.
using AppRun = ProgramRunFixture;

TEST_F(AppRun, HeadlessScriptReachesTheStartScreensButtons)
{
    play(assets("packaged"), "start",
         "wait 33\n" + shot("start_progress") + "until screen startScreen\n" + shot("start_buttons") +
             "resize 960 540\nwait 100\n" + shot("start_landscape") + "quit\n");
    expectGoldenPictures({"start_progress", "start_buttons", "start_landscape"});
}
