// The game screen on level 1 from the built game data and word list: the goal alert, a word
// traced with a finger, then the board after the word. Headless it writes three pictures:
//   gamedemo --headless --size 768x1024 out=/tmp/game [assets=DIR] [level=N]
// giving /tmp/game-goal.png, /tmp/game-trace.png, /tmp/game-released.png and /tmp/game-after.png
// (path=R,C;R,C;... traces other cells, wait=S seconds after the goal shot); zoom=N adds the
// frame's corners magnified N times.
#include "common/HeadlessGame.h"
#include "game/controller/Context.h"
#include "game/model/GameModel.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/view/screens/GameScreen.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <vector>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace platform;

int main(int argc, char** argv)
{
    try {
        LaunchOptions opts = LaunchOptions::parse(argc, argv);
        std::string assets = opts.parameter("assets", GAMEDEMO_ASSETS);
        const std::string out = opts.parameter("out", "/tmp/gamedemo");
        const int level = std::stoi(opts.parameter("level", "1"));
        tools::HeadlessGame demo(opts, assets);
        NativeStage& native = demo.native;
        auto& root = demo.root;
        auto frames = [&](double seconds) { demo.frames(seconds); };
        demo.loadContent();

        demo.openLevel(level);

        auto shot = [&](const std::string& name) { demo.shot(out + "-" + name + ".png"); };
        frames(1.5);
        shot("goal");
        frames(std::stod(opts.parameter("wait", "2.2"))); // wait=S: longer start sequences
        auto& screen = *root->gameScreen();
        auto at = [&](int r, int c) { return demo.cellCentre(r, c); };
        auto& touches = native.stage().touchProcessor();
        // path=R,C;R,C;... traces other cells than level 1's first word.
        std::vector<std::array<int, 2>> path{{3, 2}, {3, 3}, {3, 4}};
        if (const std::string given = opts.parameter("path", ""); !given.empty()) {
            path.clear();
            std::stringstream cells(given);
            std::string cell;
            while (std::getline(cells, cell, ';'))
                path.push_back({std::stoi(cell.substr(0, cell.find(','))), std::stoi(cell.substr(cell.find(',') + 1))});
        }
        Point p = at(path[0][0], path[0][1]);
        touches.down(0, p.x, p.y);
        for (auto& c : path) {
            p = at(c[0], c[1]);
            touches.move(0, p.x, p.y);
            frames(0.1);
        }
        shot("trace");
        touches.up(0, p.x, p.y);
        frames(0.5);
        shot("released");
        frames(2.5);
        shot("after");
        // zoom=N: the frame's four corners magnified, to check how its pieces meet.
        if (const int zoom = std::stoi(opts.parameter("zoom", "0")); zoom > 1 && screen.game()->frame()) {
            const Rectangle b = screen.game()->frame()->getBounds(root.get());
            const Point corners[] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x, b.y + b.height},
                                     {b.x + b.width, b.y + b.height}};
            for (int i = 0; i < 4; ++i) {
                root->setScale(static_cast<float>(zoom));
                root->setPosition(native.stage().stageWidth() / 2.0f - corners[i].x * zoom,
                                  native.stage().stageHeight() / 2.0f - corners[i].y * zoom);
                shot("corner" + std::to_string(i));
            }
            root->setScale(1);
            root->setPosition(0, 0);
        }
        const game::GameModel* model = game::Context::gameModel();
        std::printf("score %d, moves left %d, words %zu\n", model->score(), model->movesLeft(),
                    model->spelledWords().size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamedemo: %s\n", e.what());
        return 1;
    }
}
