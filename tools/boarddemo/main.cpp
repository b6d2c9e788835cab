// A level board with the game atlas, a chain being traced over it (outline and score label), and
// optionally a whole move played out. Headless it writes a picture:
//   boarddemo --headless shot=/tmp/board.png [assets=DIR] [release=1] [seconds=S] [obstacles=1] [detonate=1]
// obstacles=1 lays out bombs of every kind, amulets, webs, a vial, ink, a boss, bats and a quill;
// detonate=1 sets off every bomb at once.
#include "common/HeadlessGame.h"
#include "common/SaveFrame.h"
#include "game/model/DictionaryModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/view/game/Board.h"
#include "game/view/game/GameAssets.h"
#include "core/managers/LayoutManager.h"
#include "core/ui/LayoutSettings.h"
#include "core/utils/Random.h"
#include "platform/value/Json.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Quad.h"
#include "platform/display/TextureAtlas.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace platform;

namespace {

// Rows are read by position, so the order of the four values matters. The last one is 1 for A, E,
// I, O and U and 0 for the other letters.
Value row(const char* l, double f, int p, int v) { return Value::array({l, f, p, v}); }

Value englishAlphabet()
{
    Value a = Value::object();
    a.set("en", Value::array({row("A", 8.2, 1, 1), row("B", 1.5, 3, 0), row("C", 2.8, 3, 0), row("D", 4.3, 2, 0),
                              row("E", 12.7, 1, 1), row("F", 2.2, 4, 0), row("G", 2.0, 2, 0), row("H", 6.1, 4, 0),
                              row("I", 7.0, 1, 1), row("J", 0.15, 8, 0), row("K", 0.8, 5, 0), row("L", 4.0, 1, 0),
                              row("M", 2.4, 3, 0), row("N", 6.7, 1, 0), row("O", 7.5, 1, 1), row("P", 1.9, 3, 0),
                              row("Q", 0.1, 10, 0), row("R", 6.0, 1, 0), row("S", 6.3, 1, 0), row("T", 9.1, 1, 0),
                              row("U", 2.8, 1, 1), row("V", 1.0, 4, 0), row("W", 2.4, 4, 0), row("X", 0.15, 8, 0),
                              row("Y", 2.0, 4, 0), row("Z", 0.07, 10, 0)}));
    return a;
}

// Builds one level as a positional row, the form loadLevels takes. With obstacles the goal type
// changes from "score" to "jelly" and four more parameters are set; both variants keep 20 moves
// and a score of 3000.
Value levelRow(const char* layout, bool obstacles)
{
    Value params = Value::object();
    params.set("moves", 20);
    params.set("score", 3000);
    if (obstacles) {
        params.set("bossHits", 6);
        params.set("vialMoves", 9);
        params.set("blockingBatMax", 2);
        params.set("flyingMax", 1);
    }
    return Value::array({1, obstacles ? "jelly" : "score", Value::array({40, 70}), params, layout, "demo", "10,20", 1});
}

} // namespace

int main(int argc, char** argv)
{
    // The outer try turns an exception from anywhere in the set-up or the run into a message and
    // exit code 1.
    try {
        LaunchOptions opts = LaunchOptions::parse(argc, argv);
        std::string assets = opts.parameter("assets");
        if (assets.empty())
            assets = BOARDDEMO_ASSETS;
        NativeStage native(opts);
        // A font that cannot be registered is reported but does not stop the demo, hence the inner
        // try.
        try {
            FontRegistry::registerTtf("Merge Pro Bold", assets + "/fonts/MergePro-Bold.ttf");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        auto art = std::make_shared<game::GameAssets>();
        art->useAtlas(TextureAtlas::fromFile(assets + "/graphics/mobile/game.xml"));
        // A fixed seed, set before the level and the board are made, keeps what is drawn from this
        // generator the same from run to run.
        core::Random::seed(12);
        // The layout data's text styles for the flying scores.
        core::LayoutSettings::Installed layoutTree;
        // The layout file is optional. If it is missing the block is skipped, and if parsing
        // throws, the assignment never happens and layoutData stays as it was.
        if (std::ifstream layout(BOARDDEMO_LAYOUT); layout) {
            std::string text((std::istreambuf_iterator<char>(layout)), {});
            try {
                layoutTree.value().layoutData = parseJson(text);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "layout: %s\n", e.what());
            }
        }

        game::DictionaryModel dictionary;
        dictionary.setAlphabets(englishAlphabet());
        tools::loadWordList(dictionary, assets);

        EventDispatcher dispatcher;
        game::UserModel user;
        game::FriendsModel friends;
        game::ProfileModel profile;
        game::LevelsModel levels{user};
        game::GameModel model{dispatcher, levels, user, friends, profile};
        // The chain W-O-R-D-S is laid in by fixed letters; a double letter, ribbons, ice and a
        // bomb show the other kinds of letter tile.
        const bool obstacles = opts.parameter("obstacles") == "1";
        // Adjacent literals join into one string of nine comma-separated rows with nine cells
        // each. The letters W, O, R, D, S stand at row and column (2,2), (2,3), (3,3), (4,3) and
        // (4,4), counted from 0. They must agree with the path traced further down.
        const char* plain = ". . . . . . . . .,"
                            ". r1 . . . . i1 . .,"
                            ". . n:WWWWWWWWWW n:OOOOOOOOOO . . . + .,"
                            ". . . n:RRRRRRRRRR . dh . . .,"
                            ". . . n:DDDDDDDDDD n:SSSSSSSSSS . . . .,"
                            ". . . . . . . r2 .,"
                            ". dv . . . . . . .,"
                            ". . . . % . . . .,"
                            ". . . . . . . . .";
        // The five letters keep the same cells as in the plain layout, so one touch path serves
        // both.
        const char* crowded = "= . | . # . a1 a2 q1,"
                              ". . . . . . vr . .,"
                              ". . n:WWWWWWWWWW n:OOOOOOOOOO . . vg . +,"
                              "j1 j2 . n:RRRRRRRRRR . vf . bb .,"
                              "j2 . . n:DDDDDDDDDD n:SSSSSSSSSS . . . %,"
                              "gl . r2 . . . i2 . .,"
                              ". . . . a1 . . . .,"
                              "- - . . . . . - -,"
                              "- - - . . . - - -";
        levels.loadLevels(Value::array({levelRow(obstacles ? crowded : plain, obstacles)}));
        // The model is started before Board::create, so the board is built against a level already
        // in play. The number 1 is that of the single row loaded above.
        model.startGame(1, {});
        model.setPlaying(true);

        // Most of these are plain pointers to locals of this block, so the board must be disposed
        // before the block is left; both normal exits below do that.
        game::BoardServices services;
        services.dispatcher = &dispatcher;
        services.gameModel = &model;
        services.juggler = &native.juggler();
        services.assets = art;
        services.dictionary = &dictionary;
        auto board = game::Board::create(levels.getLevel(1), services);
        Stage& stage = native.stage();
        // The backdrop is added before the board so that it lies behind it. Vertices 0 and 1 share
        // one colour and 2 and 3 another, which makes a gradient.
        auto bg = std::make_shared<Quad>(static_cast<float>(stage.stageWidth()), static_cast<float>(stage.stageHeight()));
        bg->setVertexColor(0, 0x3B2A5A);
        bg->setVertexColor(1, 0x3B2A5A);
        bg->setVertexColor(2, 0x1E3A5F);
        bg->setVertexColor(3, 0x1E3A5F);
        stage.addChild(bg);
        // Nine slots fill the stage width less a 20 pixel margin on each side. With slots of 78
        // pixels, a 742 pixel wide stage gives a scale of 1.
        const float scale = (stage.stageWidth() - 40) / (9.0f * game::Item::SLOT_SIZE);
        board->setScale(scale);
        // Half of the height left over goes above the board, which centres it vertically.
        board->setPosition(20, (stage.stageHeight() - 9 * game::Item::SLOT_SIZE * scale) / 2);
        stage.addChild(board);
        // The board is unlocked and set playing before the touches below are sent to it.
        board->setLocked(false);
        board->setPlaying(true);

        // Gives the stage position of a cell's centre. Row 2, column 3 is (273, 195) in board
        // coordinates, and localToGlobal then applies the board's scale and offset. The row comes
        // first in the call but sets y.
        auto at = [&](int r, int c) {
            return board->localToGlobal({c * 78.0f + 39, r * 78.0f + 39});
        };
        auto& touches = stage.touchProcessor();
        const int path[][2] = {{2, 2}, {2, 3}, {3, 3}, {4, 3}, {4, 4}};
        Point p = at(path[0][0], path[0][1]);
        touches.down(0, p.x, p.y);
        // The first move repeats the cell of the touch down; the later ones go to a neighbouring
        // cell each, as a finger tracing the word would. After the loop p holds the last cell,
        // where the release takes place.
        for (auto& cell : path) {
            p = at(cell[0], cell[1]);
            touches.move(0, p.x, p.y);
        }
        // Without a release the touch stays down, so the chain is still being traced when the
        // picture is taken.
        if (opts.parameter("release") == "1")
            touches.up(0, p.x, p.y);
        if (opts.parameter("detonate") == "1")
            board->bombs().explode();
        // A value that is not a number makes stod throw, which the outer catch reports.
        const double seconds = opts.parameter("seconds").empty() ? 0.1 : std::stod(opts.parameter("seconds"));
        // Time advances in fixed steps, and any positive duration runs at least one frame. These
        // frames come before both the printed score and the picture.
        for (double t = 0; t < seconds; t += 1.0 / NativeStage::FRAME_RATE)
            native.runFrame(1.0 / NativeStage::FRAME_RATE);
        std::printf("score %d, moves left %d\n", model.score(), model.movesLeft());

        std::string shot = opts.parameter("shot");
        // With a shot path the program saves one frame and ends; otherwise it goes on into the
        // stage's own loop.
        if (!shot.empty()) {
            if (!tools::saveFrame(native, shot))
                return 1;
            std::printf("%s\n", shot.c_str());
            board->dispose();
            return 0;
        }
        // The board is disposed only after the loop has ended, while the models and services it
        // points to still exist.
        int rc = native.run();
        board->dispose();
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "boarddemo: %s\n", e.what());
        return 1;
    }
}
