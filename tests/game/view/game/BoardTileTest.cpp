/*
 * Checks tile models together with the pictures that follow them, and the outline drawn around a
 * selected chain. A test changes the tile, steps the shared Juggler by hand, then reads the
 * picture's position, tweens, textures or disposal. Sounds are collected in a list rather than
 * played, and textures are made in memory. One outline test goes further and reads back pixels
 * drawn by the software renderer.
 */
#include "game/view/game/DoubleLetter.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Letter.h"
#include "game/view/game/SelectionOutline.h"
#include "platform/anim/Juggler.h"
#include "platform/display/SoftRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <map>

namespace game {
namespace {

using namespace platform;

spLetterModel L(const char* ch, int points) { return std::make_shared<LetterModel>(ch, points); }

// Holds what the pictures share: one clock, one parent layer and one set of assets. Tests that
// inspect a letter's child pictures call art() before they make the letter.
class BoardTileTest : public ::testing::Test {
protected:
    Juggler juggler;
    std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
    std::vector<std::string> sounds;
    spGameAssets assets = std::make_shared<GameAssets>();
    spTexture tex = Texture::fromPixels(70, 70, std::vector<uint32_t>(70 * 70, 0xFFFFFFFF));

    void SetUp() override
    {
        assets->setSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        // Tweens go first, so none is left running on objects that the disposal flush then
        // releases; the assets are reset last.
        juggler.purge();
        DisplayObject::flushDisposals();
        assets->reset();
    }
    void art()
    {
        assets->setTextures([this](const std::string&) { return tex; },
                                [this](const std::string&) { return std::vector<spTexture>{tex, tex, tex}; });
    }
    void run(double s)
    {
        // Steps at 60 frames a second with a shorter last step, so 0.39 s is 23 full frames and a
        // remainder. The 1e-9 limit keeps rounding residue from adding another step.
        for (; s > 1e-9; s -= 1.0 / 60)
            juggler.advanceTime(std::min(s, 1.0 / 60));
    }
    // A letter tile and its picture; the tile changes, the picture follows.
    spLetter letter(int row = 0, int column = 0, spLetterModel l = nullptr, const char* type = Item::NORMAL_TYPE)
    {
        return Item::make<Letter>(juggler, assets, layer.get(), LetterTile::create(type, row, column, std::move(l)));
    }
    // Builds both halves and links them in both directions before either picture is made: the
    // second tile gets the first at creation, and setMate() closes the loop. The second half lies
    // one row down for a vertical pair, otherwise one column to the right.
    std::pair<spDoubleLetter, spDoubleLetter> pair(const char* type, int row, int column, spLetterModel first,
                                                   spLetterModel second)
    {
        // Making one side a std::string compares the text; two const char pointers would compare
        // addresses.
        const bool vertical = type == std::string(Item::VERTICAL_DBL_LETTER_TYPE);
        auto a = DoubleLetterTile::create(type, row, column, std::move(first), true);
        auto b = DoubleLetterTile::create(type, vertical ? row + 1 : row, vertical ? column : column + 1,
                                          std::move(second), false, a);
        a->setMate(b);
        return {Item::make<DoubleLetter>(juggler, assets, layer.get(), a), Item::make<DoubleLetter>(juggler, assets, layer.get(), b)};
    }
};

TEST_F(BoardTileTest, MovesRunAtOneSpeedAlongTheirWaypoints)
{
    auto a = letter(-2, 1);
    // Cells are 78 apart, so row -2 is y -156 and row 3 is y 234. After the 0.5 s delay the 390
    // pixels take 0.6 s, which is 650 a second.
    a->tile().addDestination(3, 1, 0.5);
    EXPECT_EQ(a->tile().row(), 3) << "the cell changes with the request";
    run(0.5);
    EXPECT_NEAR(a->y(), -156, 0.5) << "waits for its delay";
    run(0.6);
    EXPECT_NEAR(a->y(), 234, 0.5);
    EXPECT_FALSE(a->isTweening());

    auto b = letter(0, 0);
    // Five one-row legs cover the same 390 pixels and must take the same 0.6 s as one long move:
    // not there at 0.59 s, there at 0.61 s. A pause or a new start at each leg would show here.
    for (int r = 1; r <= 5; ++r)
        b->tile().addDestination(r, 0, r == 1 ? 0 : 9); // joining legs do not wait for their delay
    run(0.59);
    EXPECT_LT(b->y(), 390);
    run(0.02);
    EXPECT_NEAR(b->y(), 390, 0.5);
    // Finished: a new request waits for its own delay.
    b->tile().addDestination(6, 0, 0.2);
    run(0.19);
    EXPECT_NEAR(b->y(), 390, 0.5);

    auto c = letter(4, 4);
    // A request for the tile's own cell and one for a row above the board both leave it where it
    // is, with no tween started.
    c->tile().addDestination(4, 4, 1);
    c->tile().addDestination(-1, 4);
    EXPECT_FALSE(c->isTweening());
    EXPECT_EQ(c->tile().row(), 4);
}

TEST_F(BoardTileTest, NeighboursAreTheEightCellsAround)
{
    // (4,4) touches (3,3) diagonally, while (3,5) is two columns away. A null tile is accepted and
    // is no neighbour.
    auto a = letter(3, 3), b = letter(4, 4), c = letter(3, 5);
    EXPECT_TRUE(a->tile().isNeighbor(&b->tile()));
    EXPECT_FALSE(a->tile().isNeighbor(&c->tile()));
    EXPECT_FALSE(a->tile().isNeighbor(nullptr));
}

TEST_F(BoardTileTest, LetterAnswersForItsLetter)
{
    auto blank = letter();
    EXPECT_EQ(blank->letterTile().getChar(), "");
    EXPECT_EQ(blank->letterTile().points(), 0);
    EXPECT_TRUE(blank->letterTile().isBlank());
    auto a = letter(0, 0, L("A", 1));
    a->letterTile().setLetter(L("A", 5));
    EXPECT_EQ(a->letterTile().points(), 1) << "the same character keeps the old letter";
    auto w = letter(0, 0, nullptr, Item::WILDCARD_LETTER_TYPE);
    EXPECT_FALSE(w->letterTile().isBlank());
    // A wildcard keeps an empty character even after it takes a letter; only the points come
    // through.
    w->letterTile().setLetter(L("E", 1));
    EXPECT_EQ(w->letterTile().getChar(), "");
    EXPECT_EQ(w->letterTile().points(), 1);
}

TEST_F(BoardTileTest, RibbonsAndIceComeOffOneAtATime)
{
    int taken = 0;
    auto a = letter(0, 0, L("A", 1));
    a->letterTile().setLayerTakenHandler([&] { ++taken; });
    a->letterTile().setLocks(2);
    a->letterTile().unlock();
    a->letterTile().unlock();
    // The third call finds no ribbon left, so it must add neither a sound nor a handler call to
    // the two already recorded.
    a->letterTile().unlock();
    EXPECT_EQ(sounds, (std::vector<std::string>{"doubleLock", "singleLock"}));
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(a->letterTile().locks(), 0);
    // Negative counts are clamped to 0.
    a->letterTile().setLocks(-3);
    EXPECT_EQ(a->letterTile().locks(), 0);
    a->letterTile().setIce(1);
    EXPECT_FALSE(a->letterTile().isMovable());
    a->letterTile().unfreeze();
    EXPECT_TRUE(a->letterTile().isMovable());
    EXPECT_EQ(sounds.back(), "singleIce");
}

TEST_F(BoardTileTest, BatDeselectsAndStillsTheTile)
{
    // A passenger that does nothing but count its removals, to show that the tile passes remove()
    // on to its bat.
    struct Bat : LetterPassenger {
        std::string none;
        int removed = 0;
        const std::string& passengerChar() const override { return none; }
        int passengerPoints() const override { return 0; }
        void addDestination(int, int, double) override {}
        void remove() override { ++removed; }
        void dispose() override {}
    } bat;
    art();
    auto a = letter(0, 0, L("A", 1));
    a->letterTile().setSelected(true);
    a->letterTile().setSuitable(true);
    // The bat's arrival clears both flags by itself; the test never deselects the tile.
    a->letterTile().setBlockingBat(&bat);
    EXPECT_FALSE(a->letterTile().selected());
    EXPECT_FALSE(a->letterTile().suitable());
    a->letterTile().remove();
    EXPECT_EQ(bat.removed, 1);
}

TEST_F(BoardTileTest, DeselectedLetterComesUpright)
{
    art();
    auto a = letter(0, 0, L("A", 1));
    a->letterTile().setSelected(true);
    a->letterTile().setSuitable(true);
    run(0.2);
    a->letterTile().setSelected(false);
    // The turn back to rotation 0 has to be complete within 0.31 s of deselecting.
    run(0.31);
    EXPECT_NEAR(a->getChildAt(0)->rotation(), 0, 1e-4);
}

TEST_F(BoardTileTest, RemovingTwiceShrinksOnce)
{
    art();
    auto a = letter(0, 0, L("A", 1));
    a->letterTile().remove();
    // Counted after the first removal, so effects started by a second one would change the number.
    // The letter itself is gone 0.2 s later.
    const auto effects = layer->numChildren();
    a->letterTile().remove();
    EXPECT_EQ(layer->numChildren(), effects);
    run(0.2);
    EXPECT_TRUE(a->isDisposed());
}

TEST_F(BoardTileTest, EveryKindOfLetterTileShowsThePointsItScores)
{
    // one picture a name, so the points picture tells which number it is
    std::map<std::string, spTexture> pictures;
    assets->setTextures(
        [&](const std::string& name) {
            // Each name gets its own texture on first request and the same one afterwards, which
            // is what lets shows() identify a picture by pointer.
            auto& t = pictures[name];
            if (!t)
                t = Texture::fromPixels(20, 20, std::vector<uint32_t>(20 * 20, 0xFFFFFFFF));
            return t;
        },
        [this](const std::string&) { return std::vector<spTexture>{tex}; });
    // Turns the tile's points picture back into its asset name. It gives "none" when there is no
    // picture and "?" when the texture was not handed out under any name.
    auto shows = [&](const Letter& t) -> std::string {
        if (!t.pointsView())
            return "none";
        for (const auto& [name, p] : pictures)
            if (p == t.pointsView()->texture())
                return name;
        return "?";
    };
    auto plain = letter(0, 0, L("Z", 10));
    EXPECT_EQ(shows(*plain), "alphabet/points10");
    EXPECT_EQ(plain->letterTile().points(), 10);
    plain->letterTile().setLetter(L("E", 1));
    EXPECT_EQ(shows(*plain), "alphabet/points1");

    // a wildcard shows nothing until it takes a letter, then that letter's points
    auto wild = letter(0, 1, nullptr, Item::WILDCARD_LETTER_TYPE);
    EXPECT_EQ(shows(*wild), "none");
    wild->letterTile().setLetter(L("O", 2));
    EXPECT_EQ(shows(*wild), "alphabet/points2");
    EXPECT_EQ(wild->letterTile().points(), 2);
    // Taking the letter away must remove the points picture too, not leave the 2 on show.
    wild->letterTile().setLetter(nullptr);
    EXPECT_EQ(shows(*wild), "none");

    // each half of a pair shows its own letter's points
    auto [origin, other] = pair(Item::HORIZONTAL_DBL_LETTER_TYPE, 1, 0, L("C", 3), L("T", 1));
    EXPECT_EQ(shows(*origin), "alphabet/points3");
    EXPECT_EQ(shows(*other), "alphabet/points1");

    // a blank tile and a letter of 0 points show none
    EXPECT_EQ(shows(*letter(2, 0)), "none");
    EXPECT_EQ(shows(*letter(2, 1, L("Q", 0))), "none");
}

TEST_F(BoardTileTest, PairHalvesShareOneBacking)
{
    art();
    auto [origin, other] = pair(Item::VERTICAL_DBL_LETTER_TYPE, 0, 0, L("O", 2), L("T", 1));
    EXPECT_TRUE(origin->hasBackground());
    EXPECT_FALSE(other->hasBackground());
    EXPECT_EQ(other->pos().x, 0);
    // Only the half with the backing can be highlighted; on the other one the call starts no
    // tween.
    other->highlight();
    EXPECT_FALSE(other->isTweening());
    origin->letterTile().addDestination(1, 0);
    // Moving the origin must leave the other half in front, or the shared backing would cover its
    // letter.
    EXPECT_GT(layer->getChildIndex(other.get()), layer->getChildIndex(origin.get()));
    origin->letterTile().remove();
    other->letterTile().remove();
    // Each half plays the sound for itself. The one without a backing skips the shrinking and is
    // disposed without the clock advancing.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "doubleLetter"), 2);
    EXPECT_TRUE(other->isDisposed()) << "no backing: gone at once";
}

TEST_F(BoardTileTest, HintPulsesAfterItsDelay)
{
    art();
    auto a = letter(0, 0, L("A", 1));
    auto* skin = a->getChildAt(0).get();
    // Still dark at 0.39 s, just short of the 0.4 s delay, and brighter at 0.5 s.
    a->letterTile().setHinted(true, 0.4);
    run(0.39);
    EXPECT_EQ(skin->colorEffect().brightness, 0);
    run(0.11);
    EXPECT_GT(skin->colorEffect().brightness, 0);
    a->letterTile().setHinted(true, 0);
    // Ending the hint restores the brightness at once; no time passes before the check.
    a->letterTile().setHinted(false, 0);
    EXPECT_EQ(skin->colorEffect().brightness, 0);
}

TEST_F(BoardTileTest, OutlineDrawsAHollowBandAndALabel)
{
    auto o = std::make_shared<SelectionOutline>(layer.get(), assets);
    // Chain points are cell centres, so 39 is the middle of the first 78-pixel cell. Without a
    // score there is no label.
    o->draw({{39, 39}});
    ASSERT_NE(o->band(), nullptr);
    EXPECT_NEAR(o->band()->width(), 79, 1);
    EXPECT_EQ(o->tooltip(), nullptr);
    auto* tex = o->band()->texture().get();
    ASSERT_NE(tex, nullptr);
    o->draw({{39, 39}, {117, 39}, {195, 39}}, 12);
    ASSERT_NE(o->tooltip(), nullptr);
    EXPECT_NEAR(o->band()->width(), 78 * 3, 1);
    // The label's bottom edge rests on the band's top edge.
    EXPECT_NEAR(o->tooltip()->y() + o->tooltip()->height(), o->band()->y(), 0.5);
    o->draw({{39, 39}}, 5000);
    EXPECT_NE(o->tooltip(), nullptr);
    // Drawing with no chain removes both the band and the label.
    o->draw();
    EXPECT_EQ(o->band(), nullptr);
    EXPECT_EQ(o->tooltip(), nullptr);
}

// The score label goes above the tutorial overlay its outline is handed, while it is open, at the
// same place on the stage; an outline handed none (another board) keeps its label with its band.
TEST_F(BoardTileTest, OutlineLabelShowsAboveTheTutorialOverlayItIsHanded)
{
    auto root = std::make_shared<Sprite>();
    auto overlay = std::make_shared<Sprite>();
    // The overlay and the layer have different origins on purpose: the layer's (0,0) is (70,150)
    // inside the overlay. A label moved across without converting its position would land
    // elsewhere on the stage and fail the comparison below.
    overlay->setPosition(30, 50);
    layer->setPosition(100, 200);
    root->addChild(layer);
    root->addChild(overlay);
    bool open = true;
    auto inTutorial = std::make_shared<SelectionOutline>(
        layer.get(), assets, [&]() -> DisplayObjectContainer* { return open ? overlay.get() : nullptr; });
    auto otherBoard = std::make_shared<SelectionOutline>(layer.get(), assets);
    const std::vector<Point> chain{{39, 39}, {117, 39}};
    inTutorial->draw(chain, 12);
    otherBoard->draw(chain, 12);
    ASSERT_NE(inTutorial->tooltip(), nullptr);
    ASSERT_NE(otherBoard->tooltip(), nullptr);
    EXPECT_EQ(inTutorial->tooltip()->parent(), overlay.get());
    EXPECT_EQ(otherBoard->tooltip()->parent(), otherBoard.get());
    const auto onStage = [](const spDisplayObject& label) { return label->parent()->localToGlobal({label->x(), label->y()}); };
    EXPECT_NEAR(onStage(inTutorial->tooltip()).x, onStage(otherBoard->tooltip()).x, 0.01);
    EXPECT_NEAR(onStage(inTutorial->tooltip()).y, onStage(otherBoard->tooltip()).y, 0.01);

    // The overlay is asked for again on each draw, so closing it takes effect at the next one, and
    // the label must not stay behind as the overlay's child.
    open = false;
    inTutorial->draw(chain, 12);
    EXPECT_EQ(inTutorial->tooltip()->parent(), inTutorial.get()) << "the overlay closed: back beside the band";
    EXPECT_EQ(overlay->numChildren(), 0);
}

// Drawn by the CPU renderer as a chain grows, turns and shrinks: one picture throughout, the band
// in its colour, its hollow and the ground around it clear, nothing left of a longer chain.
TEST_F(BoardTileTest, OutlineRepaintsOnePictureAsTheChainChanges)
{
    auto renderer = std::make_shared<SoftRenderer>(320, 200);
    Renderer::setCurrent(renderer);
    // Clears the global renderer even when an ASSERT returns early. It is declared before the
    // stage and the outline, so those locals are destroyed while the renderer is still current.
    struct Restore {
        ~Restore() { Renderer::setCurrent(nullptr); }
    } restore;
    auto stage = std::make_shared<Stage>(320, 200, 0x000000);
    stage->addChild(layer);
    auto o = std::make_shared<SelectionOutline>(layer.get(), assets);
    // Three columns by two rows is the extent of the largest chain below, the turned one.
    o->prepare(3, 2);
    const std::vector<Point> row{{39, 39}, {117, 39}, {195, 39}};
    const std::vector<Point> turned{{39, 39}, {117, 39}, {195, 39}, {195, 117}};
    const uint32_t band = 0xFF00E02D; // the scoring green at 0.88 over black
    constexpr uint32_t CLEAR = 0xFF000000;
    struct Case {
        const char* name;
        std::vector<Point> chain;
        std::vector<std::pair<Point, uint32_t>> pixels;
    };
    // The order matters, since all cases repaint the same outline. "shorter again" samples
    // (231,78) and (195,154), which the turn painted just before, and they must be clear again.
    const Case cases[] = {
        {"one tile", {{39, 39}}, {{{2, 39}, band}, {{39, 39}, CLEAR}, {{78, 39}, band}, {{100, 39}, CLEAR}}},
        {"a row", row, {{{117, 3}, band}, {{156, 39}, CLEAR}, {{117, 80}, CLEAR}, {{232, 39}, band}}},
        {"a turn", turned, {{{231, 78}, band}, {{195, 117}, CLEAR}, {{195, 154}, band}, {{150, 117}, CLEAR}}},
        {"shorter again", {{39, 39}, {117, 39}}, {{{117, 3}, band}, {{195, 3}, CLEAR}, {{231, 78}, CLEAR}, {{195, 154}, CLEAR}}},
    };
    NativeTexture* picture = nullptr;
    for (const Case& c : cases) {
        o->draw(c.chain, 0, Letter::SUITABLE_COLOR);
        ASSERT_NE(o->band(), nullptr) << c.name;
        // The first case sets the reference; a texture recreated for a longer or shorter chain
        // would give another pointer.
        if (!picture)
            picture = o->band()->texture()->native();
        EXPECT_EQ(o->band()->texture()->native(), picture) << c.name << ": a new texture";
        stage->draw(*renderer);
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->readPixels(nullptr, w, h, px));
        for (const auto& [at, want] : c.pixels) {
            const uint32_t got = px[static_cast<size_t>(at.y) * w + static_cast<size_t>(at.x)];
            // Compares the three colour bytes and leaves out alpha; the tolerance of 3 absorbs
            // rounding in the blend.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((got >> shift) & 255), static_cast<int>((want >> shift) & 255), 3)
                    << c.name << " at " << at.x << "," << at.y << std::hex << ": " << got;
        }
    }
    o->draw();
    EXPECT_EQ(o->band(), nullptr);
    o->dispose();
    // The layer belongs to the fixture, so it is detached before the local stage goes away.
    stage->removeChildren();
}

TEST_F(BoardTileTest, OutlineLabelShowsDigitGroups)
{
    std::vector<std::string> labels;
    // The factory receives the finished label text, so the test reads the digits without rendering
    // them.
    assets->setToolTipFactory([&](const std::string& t) {
        labels.push_back(t);
        return std::make_shared<Sprite>();
    });
    auto o = std::make_shared<SelectionOutline>(layer.get(), assets);
    o->draw({{39, 39}}, 5000);
    o->draw({{39, 39}}, 120);
    // A score of 0 must not reach the factory, which is why two labels are expected from three
    // draws.
    o->draw({{39, 39}}, 0, Letter::SELECTED_COLOR);
    EXPECT_EQ(labels, (std::vector<std::string>{"5,000", "120"}));
}

} // namespace
} // namespace game
