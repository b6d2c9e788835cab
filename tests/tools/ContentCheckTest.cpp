// Reads the shipped content and the built assets and checks that every name one part of it
// refers to (textures, text keys, layout entries, sounds) exists in another.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The game data is read from the source tree, while atlases, sounds, fonts and the configuration
// come from the build tree. The tests therefore compare two separately produced sets of files, and
// the assets have to be built before they run.
const fs::path kData = fs::path(WORDGAME_SOURCE_DIR) / "data" / "gamedata";
const fs::path kAssets = fs::path(WORDGAME_BINARY_DIR) / "assets";
// Holds the atlas sheets with their descriptions, and beside them the single pictures and the
// separate animation files. Only its top level is scanned for single pictures.
const fs::path kGraphics = kAssets / "graphics" / "mobile";
// Each id here needs its own flag picture and its own entry in LOCALES. The list of language names
// in "panel_locales" is checked by its comma count, 9 for these ten, so adding a language means
// changing that number as well.
const std::vector<std::string> kLanguages = {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"};
// Each name stands for a pair of files, name.xml and name.png. An atlas left out of this list
// would have its sheet counted as one ordinary picture, and none of its regions would be known to
// the tests.
const std::vector<std::string> kAtlases = {"startup", "common", "fairyAnim", "game", "story", "map1", "map2", "map3", "map4"};

// Parses the file afresh on each call and returns the result by value. A missing file leaves the
// stream unreadable, so the parser throws and the running test fails there instead of going on
// with empty data.
json section(const std::string& name)
{
    std::ifstream in(kData / (name + ".json"));
    return json::parse(in);
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& p)
{
    // A PNG starts with an 8-byte signature, then the 4-byte length and 4-byte type of its IHDR
    // chunk, which puts the width at offset 16 and the height at offset 20. The first 24 bytes are
    // therefore enough and no picture has to be decoded.
    std::ifstream in(p, std::ios::binary);
    // Zeroed so that a missing file gives a size of 0 x 0, which no region can fit. The bytes are
    // unsigned because a plain char of 0x80 or more could turn negative and spoil the sums below.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // PNG numbers are big-endian: the bytes 00 00 04 00 give 4 << 8, which is 1024.
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return {be(16), be(20)};
}

// A picture's rectangle on its atlas page, in pixels, with x and y at the top left corner.
struct Region { int x, y, w, h; };

// Shared data for all the tests below. The set-up fills four static stores once: regions by atlas,
// a flat set of picture names, the layout tree and the texts by language. The tests then ask the
// has... helpers, or look into one atlas directly when it matters where a picture lives. Sections
// needed by a few tests only are parsed by those tests themselves.
class Content : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the files are not parsed again for each
    // test. Being static, it can fill only static data. A failed ASSERT leaves the function at
    // once, with the later stores still empty.
    static void SetUpTestSuite()
    {
        // The atlases have to be read before the folder is scanned, because the scan uses their
        // names to tell sheets from single pictures.
        for (const auto& a : kAtlases) {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file((kGraphics / (a + ".xml")).c_str())) << a << ".xml is built with the tools";
            for (auto t : doc.child("TextureAtlas").children("SubTexture")) {
                // An attribute that is missing reads as 0, so a region without a width or height
                // is stored here and caught later by the bounds test.
                Region r{t.attribute("x").as_int(), t.attribute("y").as_int(), t.attribute("width").as_int(), t.attribute("height").as_int()};
                // The same name goes into two stores: by atlas, for tests that care which page a
                // picture is on, and into the flat set, for those that only ask whether it exists.
                atlases()[a][t.attribute("name").as_string()] = r;
                textures().insert(t.attribute("name").as_string());
            }
        }
        // Every other PNG is a picture under its own file name without the extension. So
        // storyScreen1.png adds "storyScreen1", while common.png is passed over because "common"
        // is an atlas.
        for (auto& e : fs::directory_iterator(kGraphics))
            if (e.path().extension() == ".png" && !atlases().count(e.path().stem().string())) textures().insert(e.path().stem().string());
        layout() = section("LAYOUT");
        // Keeps only the key-to-text object of each locale, filed under its id.
        for (auto& l : section("LOCALES")) locales()[l["id"]] = l["keys"];
    }
    // These stores are function-local statics returned by reference: each is created on first use,
    // lives until the program ends and is the same object for the set-up and all the tests.
    // Indexing one with [] adds an entry when the name is absent, so a check for existence has to
    // use count or find.
    static std::map<std::string, std::map<std::string, Region>>& atlases() { static std::map<std::string, std::map<std::string, Region>> m; return m; }
    static std::set<std::string>& textures() { static std::set<std::string> s; return s; }
    static json& layout() { static json j; return j; }
    static std::map<std::string, json>& locales() { static std::map<std::string, json> m; return m; }

    // True for a region of any listed atlas and for a single picture alike. A test that needs a
    // particular atlas has to look in atlases() instead.
    static bool hasTexture(const std::string& n) { return textures().count(n) > 0; }
    // Tells whether at least one picture name starts with p. It suits numbered animation frames,
    // but says nothing about how many there are or whether the numbering has gaps.
    static bool hasPrefix(const std::string& p)
    {
        // In a sorted set, the names starting with p stand together at the first place not less
        // than p. Looking at that one name is enough: if it does not start with p, none does.
        auto it = textures().lower_bound(p);
        return it != textures().end() && it->rfind(p, 0) == 0;
    }
    // An empty text counts as missing, and so does an unknown language. Without a second argument
    // only English is checked.
    static bool hasText(const std::string& key, const std::string& lang = "en")
    {
        auto it = locales().find(lang);
        // The order of the tests matters: contains comes before the [] lookup, which would
        // otherwise add a null under the missing key and then throw when a string is asked of it.
        return it != locales().end() && it->second.contains(key) && !it->second[key].get<std::string>().empty();
    }
    // Follows a dotted path down the layout tree, one object per part.
    // "LevelStartPanel.starsBack.grid" looks up LevelStartPanel, then starsBack in it, then grid
    // in that. Only the presence of the last entry is checked, not its kind or value.
    static bool hasLayout(const std::string& dotted)
    {
        // A pointer, so that it can be moved on to each child without copying the tree. It points
        // to const, which makes [] a pure lookup that needs an existing key; the contains test in
        // the loop sees to that.
        const json* node = &layout();
        std::stringstream ss(dotted);
        std::string part;
        while (std::getline(ss, part, '.')) {
            // A path that goes on below a number, a string or an array ends here too, since only
            // objects have named entries.
            if (!node->is_object() || !node->contains(part)) return false;
            node = &(*node)[part];
        }
        return true;
    }
};

} // namespace

// Uses EXPECT throughout, with the name in the message, so one run lists all the missing pictures
// instead of stopping at the first. The names are literals and have to be kept in step with the
// code that asks for them.
TEST_F(Content, TexturesTheViewsAskFor)
{
    const char* names[] = {
        // start screen, loading indicator, tooltip, bitmap font
        "startBackground", "startTitle", "loadingBar", "loadingMeter", "startGameButton", "facebookButton", "toolTip", "MergeProBitmap",
        "spinner", "mapArrow", "fullStar", "emptyStar", "goalAlertBack", "loseLifeIcon", "exitButton", "taskSupport1", "checkBoxOff",
        "boosterToolTip",
        // panels and alerts
        "panels/alertBack", "panels/alertSupport", "panels/okButton", "panels/closeButton", "panels/facebookButton", "panels/playButton",
        "panels/bonusSupport", "panels/boy", "panels/girl", "panels/boyHappy", "panels/girlHappy", "panels/boySad", "panels/girlSad",
        "panels/boyIdle", "panels/girlIdle", "panels/girlSad2", "panels/boyAndGirl", "panels/bigFairy", "panels/goalHolderBack",
        "panels/goalHolderSide", "panels/startLevelPanelBack", "panels/starsBack", "panels/booster", "panels/boosterActive",
        "panels/add3moves", "panels/buyAndContinueButton", "panels/endGameButton", "panels/iconSupport", "panels/shareBonusButton",
        "panels/skull", "panels/checkedBox", "panels/uncheckedBox", "panels/langSlotBack", "panels/settingsPanel", "panels/backButton",
        "panels/localeButton", "panels/logOutButton", "panels/musicOnButton", "panels/musicOffButton", "panels/soundOnButton",
        "panels/soundOffButton", "panels/skipTutorialButton",
        // bars
        "bars/coin", "bars/coinBig", "bars/cash", "bars/life", "bars/livesBar", "bars/coinsBar", "bars/infiniteLives",
        "bars/freeCoinMeter", "bars/freeCoinMeterBg", "bars/helperHolder", "bars/helperHolderActive", "bars/taskCheckmark",
        "bars/wordCheckmark", "bars/settingsButton", "bars/settingsButtonOpen", "bars/helpButton", "bars/notificationBubble",
        "movesBar", "starsBar", "starsMeter", "starsMeterShape", "gameSideBar", "sideBarShort1", "sideBarShort2",
        "backdrop/pattern", "backdrop/strip", "backdrop/inkBlot",
        "icons/coins3", "icons/coins4", "icons/lives4Big", "helpers/movesBombIcon",
        // board
        "itemBack", "gems/rowBomb", "gems/columnBomb", "gems/wrappedBomb", "gems/crossBomb", "gems/crossLineBomb", "gems/wildcard",
        "gems/wildcardSelected", "gems/hDoubleItemBack", "gems/vDoubleItemBack", "gems/glow", "gems/quill", "gems/flyingLetter",
        "gems/singleInk", "gems/doubleInk", "gems/bossBroom", "gems/broomHandle", "gems/broomHandleFull",
        "frame/back", "frame/vertical", "frame/horizontal", "frame/corner", "frame/innerCorner", "frame/shortVertical",
        "frame/shortHorizontal", "frame/dropExit",
    };
    for (const char* n : names) EXPECT_TRUE(hasTexture(n)) << n;
    // These are the starts of frame names, so one matching picture satisfies each of them.
    for (const char* p : {"gems/singleLock_", "gems/doubleLock_", "gems/singleIce_", "gems/doubleIce_", "gems/batFly_", "gems/batIdle_",
                          "gems/batDestroy_", "effects/removeEffect", "gems/amulet_", "gems/lockedAmulet_", "gems/fullVial_", "gems/virus_",
                          "gems/virusGen_", "effects/matchAnim_", "effects/crossLineExplosion_", "effects/explosionJet_",
                          "effects/virusExpanding_"})
        EXPECT_TRUE(hasPrefix(p)) << p;
    // The pieces of the first map are numbered from 1 without leading zeros: "map1-1" to
    // "map1-15".
    for (int i = 1; i <= 15; ++i) EXPECT_TRUE(hasTexture("map1-" + std::to_string(i))) << i;
    for (const auto& l : kLanguages) EXPECT_TRUE(hasTexture("flags/" + l)) << l;
    // The tooltip's nine-slice centre (6, 6, 26 x 26) must lie inside its picture.
    auto tip = atlases()["common"]["toolTip"];
    // The centre ends at 6 + 26 = 32, and a far border as wide as the near one adds 6, hence 38. A
    // picture absent from the atlas would come back as a region of zeros and fail here as well.
    EXPECT_GE(tip.w, 38);
    EXPECT_GE(tip.h, 38);
}

// Covers the story, promotion and daily bonus screens across all four kinds of content. Most
// pictures may come from anywhere, but the backdrop pieces must be in the common atlas and the
// story pictures must stay out of the story atlas.
TEST_F(Content, StoryPromotionAndDailyBonusHaveTheirArtTextsLayoutAndSounds)
{
    // The backdrop's pieces stay loaded under the map, story and game screens: the common atlas.
    for (const char* n : {"bgDesign", "bgInkSpot", "bgInkWriting", "bgDimOverlay"})
        EXPECT_TRUE(atlases()["common"].count(n)) << n;
    for (const char* n : {"nextMapButton", "prevMapButton", "moreGames", "bannerPlaceholder", "heart", "spinner", "slots/machine", "slots/spinEffect",
                          "slots/payTableRow", "panels/spinButton", "panels/dayBonusItem", "panels/dayBonusItemActive",
                          "panels/dailyBonusBack", "panels/shareBonusButton", "panels/bigFairy", "bgPattern"})
        EXPECT_TRUE(hasTexture(n)) << n;
    // Symbols are numbered from 0, so this asks for six pictures, unlike the days and stories
    // below, which start at 1.
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(hasTexture("slots/symbol" + std::to_string(i))) << i;
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(hasTexture("slots/day" + std::to_string(i))) << i;
        EXPECT_TRUE(hasTexture("storyScreen" + std::to_string(i))) << i;
        // The hasTexture check above would also pass for a region of the story atlas. This one
        // fails if a story picture is packed there.
        EXPECT_FALSE(atlases()["story"].count("storyScreen" + std::to_string(i))) << "single pictures, loaded when shown";
        for (const auto& l : kLanguages) EXPECT_TRUE(hasText("story_" + std::to_string(i), l)) << l << " " << i;
        EXPECT_TRUE(hasLayout("StoryScreen.story" + std::to_string(i) + ".label")) << i;
    }
    for (const auto& l : kLanguages)
        for (const char* k : {"panel_dailyBonus_title", "panel_dailyBonus_totalBonus", "panel_dailyBonus_returnBonus",
                              "button_freeSpin", "button_shareAndGo"})
            EXPECT_TRUE(hasText(k, l)) << l << " " << k;
    // The parts carry their leading dot, so root and part join straight into a path such as
    // "StoryScreen_Portrait.nextButton". Both orientations need the same three buttons.
    for (const char* root : {"StoryScreen", "StoryScreen_Portrait"})
        for (const char* k : {".nextButton", ".previousButton", ".closeButton"}) EXPECT_TRUE(hasLayout(std::string(root) + k)) << root << k;
    for (const char* k : {"PromotionScreen.closeButton", "PromotionScreen.title", "PromotionScreen.picture.width",
                          "PromotionScreen.picture.height", "PromotionScreen.bannersGroup.gap", "PromotionScreen.txtGame",
                          "PayTable.itemsGroup.requestedColumns", "PayTableItem.symbolsGroup.width",
                          "PayTableItem.symbolsGroup.height", "PayTableItem.txtPrize", "DayBonusItem.txtCoins", "Slots.reel",
                          "Slots.spinButton.label", "GameScreen.currencyBar"})
        EXPECT_TRUE(hasLayout(k)) << k;
    for (const char* root : {"NoLivesPromotionScreen", "NoLivesPromotionScreen_Portrait"})
        for (const char* k : {".closeButton", ".txtTitle", ".icon", ".bannersGroup.gap", ".picture.width", ".picture.height", ".txtGame"})
            EXPECT_TRUE(hasLayout(std::string(root) + k)) << root << k;
    // The portrait entry must be complete in itself: hasLayout does not fall back from
    // "DailyBonusPanel_Portrait" to "DailyBonusPanel".
    for (const char* root : {"DailyBonusPanel", "DailyBonusPanel_Portrait"})
        for (const char* k : {".support", ".txtTitle", ".mascot", ".slots", ".payTable", ".txtTotalLabel", ".txtTotal", ".bigCoin",
                              ".txtReturnLabel", ".txtReturn", ".days", ".shareButton.label", ".closeButton"})
            EXPECT_TRUE(hasLayout(std::string(root) + k)) << root << k;
    json sounds = section("SOUNDS");
    for (const char* id : {"spinStart", "spinLoop", "spinStop", "spinResult", "spinCoins", "spinCoinsStop"})
        EXPECT_TRUE(sounds.contains(id)) << id;
    // Every prize of the table has a whole combination.
    const json bonus = section("DAILY_BONUS");
    // Only the length is checked here. That each number in a combination has a symbol picture is
    // checked together with the levels and helpers.
    for (auto& r : bonus["payTable"]) EXPECT_EQ(r["combination"].size(), 3u) << r;
}

// Compares each region with the real size of its PNG, so a sheet and a description that come from
// different builds show up when a region no longer fits.
TEST_F(Content, AtlasRegionsLieInsideTheirPages)
{
    for (auto& [name, regions] : atlases()) {
        auto [w, h] = pngSize(kGraphics / (name + ".png"));
        for (auto& [tex, r] : regions) {
            // Touching the edge is allowed: on a page 1024 wide, x = 900 with w = 124 ends exactly
            // at 1024 and passes, while w = 125 fails. Asking for a width and height above 0 also
            // catches regions whose attributes were missing.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h) << name << " " << tex;
        }
    }
    // The bitmap font's glyph rectangles are checked against 128 x 128 in BitmapFontDescription,
    // so this picture has to keep that size for both tests to agree.
    EXPECT_EQ(atlases()["common"]["MergeProBitmap"].w, 128);
    EXPECT_EQ(atlases()["common"]["MergeProBitmap"].h, 128);
}

// Each letter needs a normal and a selected picture, and its points need one too. They must all be
// in the game atlas; a picture of the same name elsewhere does not count. A row "A" with 3 points
// asks for alphabet/charA, alphabet/charAselected and alphabet/points3.
TEST_F(Content, LettersHaveBothPictures)
{
    // Held in a variable because items() only refers to the object. Calling it on the temporary
    // from section() could leave the loop reading data that is already gone.
    auto alphabets = section("ALPHABETS");
    for (auto& [lang, rows] : alphabets.items())
        for (auto& r : rows) {
            std::string ch = r[0];
            EXPECT_TRUE(atlases()["game"].count("alphabet/char" + ch)) << lang << " " << ch;
            EXPECT_TRUE(atlases()["game"].count("alphabet/char" + ch + "selected")) << lang << " " << ch;
            // the tile shows the letter's points of this language
            const int points = r[2];
            EXPECT_TRUE(atlases()["game"].count("alphabet/points" + std::to_string(points))) << lang << " " << ch;
        }
}

// A skeleton's name is also the name of the atlas it draws from. Every slot's texture must be in
// that atlas, and every nested armature must belong to the same skeleton.
TEST_F(Content, ArmaturesDrawFromTheirAtlas)
{
    for (auto& skeleton : section("ANIMATIONS")) {
        std::string atlas = skeleton["name"];
        // Stops the test at an unknown atlas, because the [] lookup further down would quietly
        // create an empty one and report each of its slots instead of the real cause.
        ASSERT_TRUE(atlases().count(atlas)) << atlas;
        std::set<std::string> own;
        // All the names are gathered before any bone is looked at, since an armature may nest one
        // that comes later in the list.
        for (auto& arm : skeleton["armatures"]) own.insert(arm["name"]);
        for (auto& arm : skeleton["armatures"])
            for (auto& bone : arm["bones"])
                if (bone.contains("childArmature")) { EXPECT_TRUE(own.count(bone["childArmature"])) << arm["name"]; }
        for (auto& arm : skeleton["armatures"])
            for (auto& slot : arm["slots"])
                EXPECT_TRUE(atlases()[atlas].count(slot["texture"].get<std::string>())) << arm["name"] << " " << slot["texture"];
    }
    // Here the names of all the skeletons are put together: a listed animation must exist,
    // whichever skeleton holds it.
    std::set<std::string> names;
    for (auto& skeleton : section("ANIMATIONS"))
        for (auto& arm : skeleton["armatures"]) names.insert(arm["name"]);
    for (const char* n : {"loadingAnim", "spiderAnim", "freeCoinsAnim", "wrappedExplosion", "crossExplosion", "hammerAnim",
                          "arrowAnim", "wandAnim", "singleHitAnim", "bossIdle1Anim", "bossHit1Anim", "bossIdle3Anim"})
        EXPECT_TRUE(names.count(n)) << n;
}

// Builds the names of pictures and texts from the ids in the data, so a new helper or mode is
// checked without being listed here. The texts are checked in English only.
TEST_F(Content, LevelsBoostersAndBonusHaveTheirPicturesAndTexts)
{
    std::set<std::string> modes;
    for (auto& row : section("LEVELS")) modes.insert(row[1].get<std::string>());
    // The sets must be equal, which works both ways: a level with a new mode fails, and so does a
    // listed mode that no level uses any more.
    EXPECT_EQ(modes, (std::set<std::string>{"score", "jelly", "time", "collect", "tasks", "words", "items", "boss"}));
    for (const auto& m : modes) {
        // The mode id is the start of the picture's name: "jelly" needs "jellyMode" and the text
        // "goals_modeGoal_jelly".
        EXPECT_TRUE(hasTexture(m + "Mode")) << m;
        // a score level's goal is told by its moves
        EXPECT_TRUE(hasText("goals_modeGoal_" + (m == "score" ? std::string("moves") : m))) << m;
    }
    // The first column is the helper's id. From it come two pictures, the plain one and one ending
    // in "2x", and two texts, the name and one ending in "_descr".
    for (auto& row : section("HELPERS")) {
        std::string n = row[0];
        EXPECT_TRUE(hasTexture("helpers/" + n)) << n;
        EXPECT_TRUE(hasTexture("helpers/" + n + "2x")) << n;
        EXPECT_TRUE(hasText("helper_" + n)) << n;
        EXPECT_TRUE(hasText("helper_" + n + "_descr")) << n;
    }
    json bonus = section("DAILY_BONUS");
    // The numbers of a winning combination are symbol numbers, so a 4 needs the picture
    // "slots/symbol4".
    for (auto& r : bonus["payTable"])
        for (auto& s : r["combination"]) EXPECT_TRUE(hasTexture("slots/symbol" + std::to_string(s.get<int>()))) << s;
}

// Unlike the test before it, this one asks for the helpers' names and descriptions in all the
// languages, along with the fixed texts of the booster views.
TEST_F(Content, BoosterViewsHaveTheirPicturesTextsAndLayoutInEveryLanguage)
{
    for (const char* t : {"panels/startLevelPanelBack", "panels/starsBack", "panels/booster", "panels/boosterActive",
                          "panels/boosterItem", "panels/closeButton", "panels/playButton", "panels/okButton", "panels/boy",
                          "panels/girl", "panels/boyIdle", "panels/girlSad2", "panels/alertBack", "icons/coins3",
                          "icons/lives4Big", "bars/coinBig", "bars/life", "bars/helperHolder", "bars/helperHolderActive",
                          "boosterToolTip", "toolTip", "mapArrow", "fullStar", "emptyStar"})
        EXPECT_TRUE(hasTexture(t)) << t;
    for (const char* k : {"LevelStartPanel.support", "LevelStartPanel.starsBack.grid", "LevelStartPanel.txtLevel",
                          "LevelStartPanel.closeButton", "LevelStartPanel.star1", "LevelStartPanel.star2",
                          "LevelStartPanel.star3", "LevelStartPanel.goalHolder", "LevelStartPanel.txtGoal",
                          "LevelStartPanel.gameMode", "LevelStartPanel.boosters", "LevelStartPanel.playButton.label",
                          "LevelStartPanel.boy", "LevelStartPanel.girl", "LevelStartPanel.highScores",
                          "LevelStartPanel_Portrait.highScores",
                          "BoostersSelector.booster1", "BoostersSelector.booster4", "BoostersSelector.txtCost",
                          "BoostersSelector.coinSymbol", "BoosterItem.icon", "BoosterToolTip.support",
                          "BoosterToolTip.txtTitle", "BoosterToolTip.txtBody", "ConfirmBuyPanel.support",
                          "ConfirmBuyPanel.txtTitle", "ConfirmBuyPanel.txtBody", "ConfirmBuyPanel.boosterSupport",
                          "ConfirmBuyPanel.boosterIcon", "ConfirmBuyPanel.txtCost", "ConfirmBuyPanel.cashSymbol",
                          "ConfirmBuyPanel.coin", "ConfirmBuyPanel.purchaseButton.label", "ConfirmBuyPanel.closeButton",
                          "InGameHelper.txtNum", "GameScreen.helpersBar", "GameScreen_Portrait.helpersBar"})
        EXPECT_TRUE(hasLayout(k)) << k;
    for (const char* alert : {"NoCurrencyAlert", "NoLivesAlert"})
        for (const char* part : {"support", "titleStyle", "messageStyle", "character", "icon", "closeButton"})
            EXPECT_TRUE(hasLayout(std::string(alert) + "." + part)) << alert << "." << part;
    // Both orientations need all five places, helper1 to helper5.
    for (const char* bar : {"HelpersBar", "HelpersBar_Portrait"})
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(hasLayout(std::string(bar) + ".helper" + std::to_string(i))) << bar << i;
    // Starts with the 11 fixed keys, and the loop below adds two for each helper. With 3 helpers
    // that makes 17 keys, each looked up in ten languages.
    std::vector<std::string> keys = {"panel_levelStart_level", "panel_confirmBuy_title_buy", "button_play", "button_purchase",
                                     "tooltip_unlockHelper", "alert_noCoins_title", "alert_noCoins_body",
                                     "alert_noCash_title", "alert_noCash_body", "alert_noLives_title", "alert_noLives_body"};
    for (auto& row : section("HELPERS")) {
        keys.push_back("helper_" + row[0].get<std::string>());
        keys.push_back("helper_" + row[0].get<std::string>() + "_descr");
    }
    for (const auto& l : kLanguages)
        for (const auto& k : keys) EXPECT_TRUE(hasText(k, l)) << l << " " << k;
}

// Works in one direction only: each code listed below must occur in some level. A code that levels
// use but the list lacks is not reported.
TEST_F(Content, EveryCellCodeIsUsedByALevel)
{
    std::set<std::string> seen;
    for (auto& row : section("LEVELS")) {
        // The fifth column holds the whole board as one string: commas separate rows, spaces
        // separate cells and colons separate the codes stacked in one cell. "r1:e .,- dv" is two
        // rows of two cells and gives the codes r1, e, ., - and dv.
        std::stringstream rows(row[4].get<std::string>());
        std::string line;
        while (std::getline(rows, line, ',')) {
            std::stringstream cells(line);
            std::string cell;
            // Two spaces in a row would give an empty cell here, which adds no code to the set.
            while (std::getline(cells, cell, ' ')) {
                std::stringstream toks(cell);
                std::string t;
                while (std::getline(toks, t, ':')) seen.insert(t);
            }
        }
    }
    for (const char* t : {"-", ".", "e", "=", "|", "%", "+", "#", "r1", "r2", "i1", "i2", "dv", "dh", "a1", "a2", "vr", "vg",
                          "vf", "q1", "gl", "bb", "fl", "j1", "j2"})
        EXPECT_TRUE(seen.count(t)) << t;
}

// The long list is checked in English alone. For each language, the loop below checks a short
// list, the language names, and that it has no key unknown to English.
TEST_F(Content, TextsTheViewsAskFor)
{
    const char* keys[] = {
        "button_play", "button_facebook", "button_ok", "button_exit", "button_return", "button_continue", "button_tryAgain",
        "button_resume", "button_buy", "button_skipTutorial", "panel_locales", "panel_locales_title",
        "alert_serverError_title", "alert_serverError_assets", "alert_serverError_dictionary", "alert_serverError_gameData",
        "alert_serverError_offline", "alert_serverError_service", "alert_storage_read", "alert_storage_save", "alert_storage_reset", "alert_storage_restoreOffline", "alert_offline_title", "alert_offline_body",
        "panel_connecting_title", "panel_connecting_body", "panel_connecting_error_title", "panel_connecting_error_body",
        "panel_welcome_title", "panel_welcome_body", "alert_outOfMoves_title", "alert_outOfMoves_body", "alert_outOfTime_title",
        "alert_outOfTime_body", "alert_exit_title", "alert_exit_body", "alert_movesBomb_title", "alert_movesBomb_body",
        "alert_noCoins_title", "alert_noCoins_body", "alert_noLives_title", "alert_noLives_body", "goals_scoreGoal",
        "panel_levelStart_level", "panel_levelComplete_level", "panel_levelFailed_level", "score_label", "nextLife_label",
        "unlimitedLives_label", "timeLeft_label", "movesLeft_label", "tasks_label", "goal_collect", "spell_score",
        "spell_no_match", "spell_too_short", "tooltip_unlockHelper", "tooltip_taskTime", "tooltip_taskTiles", "tooltip_taskPoison", "tooltip_taskBoss",
        "tooltip_taskCollect", "tooltip_taskSpellArea", "tooltip_taskSpellCross", "tooltip_taskLetterCollect",
        "goals_task_useLetter", "goals_task_crossBomb", "goals_task_wrappedBomb", "spell_score_bonus", "tooltip_taskScore",
        "button_moreGames", "startScreen_tagline",
    };
    for (const char* k : keys) EXPECT_TRUE(hasText(k)) << k;
    for (const auto& l : kLanguages) {
        // Has to come before locales()[l], which would add an empty entry for a missing language
        // and hide the cause.
        ASSERT_TRUE(locales().count(l)) << l;
        for (const char* k : {"button_play", "button_facebook", "button_ok", "panel_locales", "panel_locales_title",
                              "alert_serverError_title", "alert_serverError_assets", "alert_serverError_offline"})
            EXPECT_TRUE(hasText(k, l)) << l << " " << k;
        std::string names = locales()[l]["panel_locales"];
        // Ten names need nine commas between them. The names themselves and their order are not
        // checked.
        EXPECT_EQ(std::count(names.begin(), names.end(), ','), 9) << l;
        // Keys that English has and the language lacks pass here. As English goes through this
        // loop too and hasText rejects empty texts, no English text may be empty, whether a list
        // names it or not.
        for (auto& [k, v] : locales()[l].items()) EXPECT_TRUE(hasText(k)) << l << " has " << k << " that English lacks";
    }
}

// Each tutorial needs an English text made from its id. The panel and the bubbles are optional,
// but where they are given by name, that name must lead to a layout entry.
TEST_F(Content, TutorialsPointAtLayoutAndTexts)
{
    for (auto& t : section("TUTORIALS")) {
        std::string id = t["id"];
        EXPECT_TRUE(hasText("tutorial_" + id)) << id;
        // A panel may hold something other than a name. Only strings can be looked up, and turning
        // any other kind into one would throw.
        if (t.contains("panel") && t["panel"].is_string()) { EXPECT_TRUE(hasLayout(t["panel"])) << id; }
        if (t.contains("bubbles"))
            for (auto& b : t["bubbles"])
                if (b.is_string()) {
                    // Bubble names are relative to the tutorial objects and must exist in both
                    // orientations, so a bubble named "x" needs TutorialObjects.x and
                    // TutorialObjects_Portrait.x.
                    EXPECT_TRUE(hasLayout("TutorialObjects." + b.get<std::string>())) << id;
                    EXPECT_TRUE(hasLayout("TutorialObjects_Portrait." + b.get<std::string>())) << id;
                }
    }
}

// A missing middle part fails in the same way as a missing last one, so
// "StartScreen.startGameButton.label" covers the button entry as well.
TEST_F(Content, LayoutEntriesTheViewsAskFor)
{
    const char* keys[] = {
        "StartScreen.txtLoadingPercent", "StartScreen.startGameButton.label", "StartScreen.facebookButton.label",
        "StartScreen.facebookButton", "StartScreen.coinSymbol", "StartScreen.cashSymbol", "ToolTip.txtBody",
        "ConnectingPanel.support", "ConnectingPanel.txtTitle", "ConnectingPanel.txtBody", "ConnectingPanel.spinner",
        "ConnectingPanel.okButton.label", "ServerErrorAlert.titleStyle", "ServerErrorAlert.messageStyle",
        "ServerErrorAlert.okButton.label", "OfflineAlert.titleStyle", "OfflineAlert.messageStyle", "WelcomePanel.txtTitle",
        "GameScreen.board", "GameScreen_Portrait.board", "MovesLeftBar.txtMovesLeft", "TimeLeftBar.txtTimeLeft",
        "ScoreBar.txtScore", "StarsBar.shape", "WordStatusBar.txtWord", "WordStatusBar.txtPoints", "LevelGoalAlert.titleStyle",
        "LocaleItem.txtLocale", "LocalesPanel.txtTitle", "SettingsPanel.musicButton", "SettingsBar.settingsButton",
        "TutorialPanel.defaultPanelSize", "MapScreen.itemsMaxScale", "MapScreen_Portrait.itemsMaxScale",
    };
    for (const char* k : keys) EXPECT_TRUE(hasLayout(k)) << k;
    // Only the presence of these portrait entries is checked here, not what is in them.
    for (const char* v : {"MapScreen_Portrait", "GameScreen_Portrait", "StoryScreen_Portrait", "NoLivesPromotionScreen_Portrait",
                          "HelpersBar_Portrait", "TasksBar_Portrait", "TutorialObjects_Portrait"})
        EXPECT_TRUE(hasLayout(v)) << v;
}

// Follows each sound from its id in the data, through the package's index, to a file that is not
// empty. Music is not looked up in the index, so its two files are checked by path.
TEST_F(Content, EverySoundIsInThePackage)
{
    std::ifstream in(kAssets / "sounds" / "Sounds" / "index.json");
    // Checked before parsing, so that a package that was not built gives this message instead of a
    // parser error.
    ASSERT_TRUE(in) << "the sound package is built with the tools";
    json index = json::parse(in)["sounds"];
    json sounds = section("SOUNDS");
    for (auto& [id, entry] : sounds.items()) {
        // Has to stop the test, because index[id] on a missing id would add a null and the
        // conversion to a string would throw.
        ASSERT_TRUE(index.contains(id)) << id;
        std::string file = index[id];
        // The index must give a bare file name, which is then joined to the package's own folder.
        EXPECT_EQ(file.find('/'), std::string::npos) << id;
        // Asking for the size of a missing file throws, so that fails the test as well; the
        // comparison catches files that exist but are empty.
        EXPECT_GT(fs::file_size(kAssets / "sounds" / "Sounds" / file), 0u) << id;
    }
    // These ids must be in the package whether or not the SOUNDS section names them.
    for (const char* id : {"buttonSound", "openPanel", "closePanel"}) EXPECT_TRUE(index.contains(id)) << id;
    EXPECT_GT(fs::file_size(kAssets / "sounds" / "music" / "menuMusic.ogg"), 0u);
    EXPECT_GT(fs::file_size(kAssets / "sounds" / "music" / "gameMusic.ogg"), 0u);
}

// Pins the font's face, measures and characters to exact values, so a regenerated font with other
// numbers fails until they are changed here too.
TEST_F(Content, BitmapFontDescription)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kAssets / "fonts" / "MergeProBitmapFont.xml").c_str()));
    auto font = doc.child("font");
    EXPECT_STREQ(font.child("info").attribute("face").as_string(), "Merge Pro Bmp");
    EXPECT_EQ(font.child("info").attribute("size").as_int(), 32);
    EXPECT_EQ(font.child("common").attribute("lineHeight").as_int(), 39);
    EXPECT_EQ(font.child("common").attribute("base").as_int(), 33);
    // The page is given by the name of its atlas region, the same "MergeProBitmap" that the
    // texture tests look for, without a file extension.
    EXPECT_STREQ(font.child("pages").child("page").attribute("file").as_string(), "MergeProBitmap");
    std::string ids;
    // Collects the characters in the order of the file, which makes the comparison below depend on
    // order: space, plus, minus, then the digits, with none missing, repeated or added.
    for (auto c : font.child("chars").children("char")) {
        ids += static_cast<char>(c.attribute("id").as_int());
        // A glyph may end exactly on the edge: x = 100 with a width of 28 gives 128 and passes.
        EXPECT_LE(c.attribute("x").as_int() + c.attribute("width").as_int(), 128);
        EXPECT_LE(c.attribute("y").as_int() + c.attribute("height").as_int(), 128);
    }
    EXPECT_EQ(ids, " +-0123456789");
    EXPECT_TRUE(fs::exists(kAssets / "fonts" / "MergePro.ttf"));
    EXPECT_TRUE(fs::exists(kAssets / "fonts" / "MergePro-Bold.ttf"));
}

// Compares the whole set of keys, so an added setting fails just as a missing one does and has to
// be entered here as well.
TEST_F(Content, PackagedConfiguration)
{
    std::ifstream in(kAssets / "config.json");
    ASSERT_TRUE(in);
    json c = json::parse(in);
    std::set<std::string> keys;
    for (auto& [k, v] : c.items()) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"apiPath", "facebookPermissions", "facebookAppURL", "viralImageURL", "contactUsMail",
                                            "dataRev", "selectAllFriends"}));
    // The revision is fixed here, so this number has to change together with the one in the
    // packaged configuration.
    EXPECT_EQ(c["dataRev"], 45);
    EXPECT_EQ(c["selectAllFriends"], true);
    EXPECT_EQ(c["facebookPermissions"], "public_profile, email, user_friends");
}

// The end of a level: the result panel, the goal summary, the continue, bomb, exit and paused
// dialogs, and the animation files played over the board.
TEST_F(Content, LevelEndPanelsAndDialogsHaveTheirContent)
{
    for (const char* t : {"panels/startLevelPanelBack", "panels/starsBack", "panels/closeButton", "fullStar", "emptyStar",
                          "bars/coinShadow", "bars/pointsSymbol", "bars/coinBig", "panels/playButton", "panels/boyHappy",
                          "panels/girlHappy", "panels/boySad", "panels/girlSad", "panels/skull", "mapArrow", "scoreMode",
                          "checkBoxOff", "panels/goalCompleted", "panels/goalFailed", "panels/alertBack",
                          "panels/buyAndContinueButton", "panels/iconSupport", "panels/add3moves", "timeMode",
                          "helpers/movesBombIcon", "panels/boyIdle", "panels/girlIdle", "loseLifeIcon",
                          "panels/shareBonusButton", "panels/endGameButton", "panels/okButton", "helpers/wildcardTile",
                          "helpers/moves", "helpers/time", "gems/crossBomb", "gems/wrappedBomb", "gems/columnBomb",
                          "gems/rowBomb", "gems/crossLineBomb"})
        EXPECT_TRUE(hasTexture(t)) << t;
    // These texts are needed in every language, so a missing one is reported with the language and
    // the key.
    for (const char* k : {"button_buyMoves", "button_buyTime", "button_buy", "button_share", "alert_paused_title",
                          "alert_outOfTime_body", "panel_levelComplete_level", "panel_levelFailed_level", "goals_scoreGoal"})
        for (const auto& l : kLanguages)
            EXPECT_TRUE(hasText(k, l)) << l << " " << k;
    // The three dialogs that sell something share ten parts, which gives 30 paths such as
    // "OutOfMovesAlert.buyButton.label". Parts that only some of them have are in the list after
    // this one.
    for (const char* dialog : {"OutOfMovesAlert", "OutOfTimeAlert", "MovesBombAlert"})
        for (const char* part : {".support", ".titleStyle", ".messageStyle", ".closeButton", ".buyButton", ".buyButton.label",
                                 ".txtCost", ".iconSupport", ".icon", ".coin"})
            EXPECT_TRUE(hasLayout(std::string(dialog) + part)) << dialog << part;
    for (const char* k : {"OutOfMovesAlert.characterBoy", "OutOfTimeAlert.characterGirl", "MovesBombAlert.boySad",
                          "MovesBombAlert.girlSad", "MovesBombAlert.skull", "ExitGameAlert.support", "ExitGameAlert.icon",
                          "ExitGameAlert.characterBoy", "ExitGameAlert.characterGirl", "ExitGameAlert.resumeButton.label",
                          "ExitGameAlert.closeButton.label", "PausedGameAlert.titleStyle", "PausedGameAlert.resumeButton.label",
                          "LevelFailedPanel.support", "LevelFailedPanel.txtTitle", "LevelFailedPanel.starsBack.grid",
                          "LevelFailedPanel.txtScore", "LevelFailedPanel.txtScore.offsets", "LevelFailedPanel.starShadow.offsets",
                          "LevelFailedPanel.pointsSymbol.offsets", "LevelFailedPanel.txtGoldWon", "LevelFailedPanel.coinsSymbol",
                          "LevelFailedPanel.goals", "LevelFailedPanel.tryAgainButton.label", "LevelFailedPanel.skull",
                          "LevelStartPanel.star1", "LevelStartPanel.star2", "LevelStartPanel.star3", "Goals.modeHolder",
                          "Goals.scoreHolder", "Goals.modeIcon", "Goals.scoreIcon", "Goals.txtModeGoal", "Goals.txtScoreGoal",
                          "Goals.modeCheckBox", "Goals.scoreCheckBox", "Goals.modeStamp", "Goals.scoreStamp"})
        EXPECT_TRUE(hasLayout(k)) << k;
    json sounds = section("SOUNDS");
    for (const char* id : {"levelComplete", "levelFail", "freeCoins", "vialExplode", "wandVowel", "detonator"})
        EXPECT_TRUE(sounds.contains(id)) << id;
    // Each animation file is one skeleton named after the file, drawn from the "game" atlas.
    for (const char* name : {"winAnim", "loseAnim", "poisonExplosion"}) {
        // These animations are files of their own, outside the ANIMATIONS section, so the armature
        // test does not reach them and their slots are checked here.
        std::ifstream in(kAssets / "graphics" / "mobile" / (std::string(name) + ".anim.json"));
        ASSERT_TRUE(in) << name << " is built with the content";
        json skeleton = json::parse(in);
        EXPECT_EQ(skeleton["name"], name);
        // Must be exactly one, and the test stops otherwise, because the lines below use the first
        // armature without looking further.
        ASSERT_EQ(skeleton["armatures"].size(), 1u) << name;
        EXPECT_EQ(skeleton["armatures"][0]["name"], name);
        for (auto& slot : skeleton["armatures"][0]["slots"])
            EXPECT_TRUE(atlases()["game"].count(slot["texture"].get<std::string>())) << name << " " << slot["texture"];
        // The armature may have several animations in any order; it is enough that one of them is
        // called "start".
        bool start = false;
        for (auto& a : skeleton["armatures"][0]["animations"]) start = start || a["name"] == "start";
        EXPECT_TRUE(start) << name;
    }
}

// The texts of the social views are checked in English only. A translation may lack them without
// failing here.
TEST_F(Content, SocialViewsHaveTheirPicturesTextsAndLayout)
{
    for (const char* n : {"anonymous", "gift", "panels/highscoresBack", "panels/highScoreItem", "panels/pictureHolder",
                          "panels/numBack", "panels/sendLifeButton", "panels/inviteButton", "panels/endGameButton",
                          "panels/searchBox", "panels/scrollerTrack", "panels/selectAllButtonUnchecked",
                          "panels/selectAllButtonChecked", "panels/friendItem", "panels/uncheckedBox", "panels/checkedBox",
                          "panels/ratingStar", "panels/passArrow", "panels/winnerStars", "panels/giftsTab", "panels/giftsTabActive",
                          "panels/receiveGiftsTab", "panels/receiveGiftsTabActive", "panels/giftItem", "panels/acceptButton",
                          "panels/sendBackButton", "panels/maxReachedButton", "panels/cooldownButton", "helpers/life",
                          "helpers/life2x"})
        EXPECT_TRUE(hasTexture(n)) << n;
    for (const char* k : {"highScores_facebook", "highScores_offline", "highScores_invite", "button_inviteAll", "button_sendGiftAll",
                          "button_selectAll", "button_rate", "button_share", "button_sendGift", "button_accept", "button_sendBack",
                          "button_maxReached", "panel_inviteFriends_title", "panel_sendGift_title", "panel_inviteFriends_search",
                          "panel_info_rate_title", "panel_info_rate_body", "panel_info_passFriend_title",
                          "panel_info_passFriend_body", "panel_gifts_sendTab", "panel_gifts_receivedTab", "panel_gifts_message",
                          "panel_gifts_question", "panel_gifts_noMessages", "fbDialog_invite_title", "fbDialog_invite_message",
                          "fbDialog_sendGift_title", "fbDialog_sendGift_message", "panel_connecting_cancelled_body",
                          "panel_connecting_mergeError_body", "helper_life"})
        EXPECT_TRUE(hasText(k)) << k;
    // The list of scores has two layouts, and each must have all six parts. "support.grid" and
    // "list.gap" reach one level further down, so the objects holding them must exist too.
    for (const char* view : {"HighScores", "HighScoresColumn"})
        for (const char* part : {"support.grid", "scroller", "list.gap", "inviteAllButton", "facebookButton", "txtFacebook"})
            EXPECT_TRUE(hasLayout(std::string(view) + "." + part)) << view << "." << part;
    for (const char* k : {"HighScoresItem.picture", "HighScoresItem.txtRank",
                          "HighScoresItem.txtScore", "HighScoresItem.txtName", "HighScoresItem.sendLifeButton",
                          "InviteFriendsPanel.txtSearch.font", "InviteFriendsPanel.scrollContainer",
                          "InviteFriendsPanel.friendsGroup.requestedColumns", "InviteFriendsPanel.listBack",
                          "InviteFriendsPanel.selectAllButton", "InviteFriendsPanel.inviteButton.label", "InviteFriendItem.photo",
                          "RatePanel.stars.gap", "RatePanel.rateButton.label", "LikePanel.characterGirl",
                          "PassedFriendPanel.myPictureBg", "PassedFriendPanel.opponentPicture", "PassedFriendPanel.txtBody",
                          "GiftsPanel.scroller", "GiftsPanel.giftsGroup.requestedColumns", "GiftsPanel.sendTab.label",
                          "GiftsPanel.receiveTab.label", "GiftsPanel.notificationBubble", "GiftItem.helperIcon",
                          "GiftItem.sendButton.label", "MessageItem.photo", "MessageItem.button.label"})
        EXPECT_TRUE(hasLayout(k)) << k;
}
