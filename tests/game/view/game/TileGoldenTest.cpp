// Each special tile as the software renderer draws it on the game screen, cropped from the
// stage and compared with its golden picture in tests/game/view/game/golden.
// WORDGAME_UPDATE_GOLDEN=1 writes them anew; look at each before committing.
#include "game/PictureAppFixture.h"

#include "game/model/LevelsModel.h"
#include "game/view/game/Item.h"
#include "game/model/Serializer.h"

#include <cmath>

namespace {

const std::string goldenDir = std::string(WORDGAME_SOURCE_DIR) + "/tests/game/view/game/golden/";

// One board holding every kind of special tile, most of them on the letter K, so a tile that
// draws over its letter or loses it shows in its picture.
constexpr const char* SPECIALS = "=:K |:K %:K +:K #:K . .,"
                                 "r1:K r2:K i1:K i2:K . . .,"
                                 ".:j1:K .:j2:K vr vg . . .,"
                                 "dv:K . dh:K . vf . .,"
                                 ". a1 . a2 . bb .,"
                                 "gl . . q1 . . .,"
                                 ". . . . . . .";

struct Crop {
    const char* name;
    int row, column, rows, columns;
};

const Crop crops[] = {
    {"rowBomb", 0, 0, 1, 1},       {"columnBomb", 0, 1, 1, 1},    {"wrappedBomb", 0, 2, 1, 1},
    {"crossBomb", 0, 3, 1, 1},     {"crossLineBomb", 0, 4, 1, 1}, {"singleRibbon", 1, 0, 1, 1},
    {"doubleRibbon", 1, 1, 1, 1},  {"singleIce", 1, 2, 1, 1},     {"doubleIce", 1, 3, 1, 1},
    {"singleInk", 2, 0, 1, 1},     {"doubleInk", 2, 1, 1, 1},     {"virus", 2, 2, 1, 1},
    {"virusGenerator", 2, 3, 1, 1}, {"verticalDoubleLetter", 3, 0, 2, 1},
    {"horizontalDoubleLetter", 3, 2, 1, 2}, {"movesBomb", 3, 4, 1, 1}, {"amulet", 4, 1, 1, 1},
    {"lockedAmulet", 4, 3, 1, 1},  {"blockingBat", 4, 5, 1, 1},   {"boss", 5, 0, 2, 2},
    {"quill", 5, 3, 1, 1},         {"wildcard", 6, 6, 1, 1},
};

} // namespace

class TileGolden : public PictureAppFixture {};

TEST_F(TileGolden, EachSpecialTileMatchesItsPicture)
{
    open(768, 1024);
    auto level = game::Context::levelsModel()->getLevel(17);
    ASSERT_TRUE(level);
    level->layout = game::Serializer::deserializeLayout(std::string_view(SPECIALS)).layout;
    level->vialMoves = 6;
    level->blockingBatMax = 1;
    level->bossHits = 6;
    playLevel(17);
    frames(4.5);
    game::Board* b = board();
    ASSERT_NE(b, nullptr);
    b->boosters().transform(b->itemAt(6, 6), game::Item::WILDCARD_LETTER_TYPE);
    frames(1);
    const testsupport::Picture stage = picture();
    constexpr int margin = 6;
    for (const Crop& c : crops) {
        SCOPED_TRACE(c.name);
        const platform::Point from = b->localToGlobal({c.column * 78.0f, c.row * 78.0f});
        const platform::Point to = b->localToGlobal({(c.column + c.columns) * 78.0f, (c.row + c.rows) * 78.0f});
        const int x = static_cast<int>(std::floor(from.x)) - margin, y = static_cast<int>(std::floor(from.y)) - margin;
        const int w = static_cast<int>(std::ceil(to.x)) + margin - x, h = static_cast<int>(std::ceil(to.y)) + margin - y;
        const std::string file = std::string("tile_") + c.name + ".png";
        testsupport::expectSamePicture(stage.crop(x, y, w, h), goldenDir + file, 16, 4);
    }
}
