// What the start-up's tunings make the running game do: the sounds and the dimming of dialogs,
// the pace of counters and bars, the music's volume, the switches of the settings panel and the
// languages offered, the map's drag threshold. Through the real locator with the packaged game
// data, the word list and the atlases.
#include "game/GameScreenFixture.h"
#include "game/MapFixture.h"

#include "core/managers/SoundsManager.h"
#include "core/ui/ToolTip.h"
#include "core/ui/TouchSheet.h"
#include "core/managers/LayersManager.h"
#include "core/ui/LinearProgress.h"
#include "core/ui/TweenedTextField.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/BeatBossPanel.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/SettingsPanel.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using platform::Value;

namespace {

// Every test here starts on a 768 x 1024 stage with the sounds loaded. Sounds are checked through
// the lines of the audio log, and time passes only where a test calls step with a number of
// seconds.
class StartUpTuningsTest : public GameScreenFixture {
protected:
    void SetUp() override
    {
        open(768, 1024);
        game::Context::soundsMap()->loadSounds();
    }
    // The sounds started since the last look, by the name each was loaded under.
    std::vector<std::string> played()
    {
        std::vector<std::string> out;
        // A log line reads like "play click at 0.50": the name starts at index 5 and the next
        // space is at 10, so 10 - 5 = 5 characters, "click", are kept. With no second space the
        // count becomes huge and substr stops at the end of the line.
        for (const auto& line : audio.log())
            if (line.rfind("play ", 0) == 0)
                out.push_back(line.substr(5, line.find(' ', 5) - 5));
        // Emptying the log makes the next call start afresh, so a test that looks for two sounds
        // of one moment must keep the returned list and search it twice.
        audio.clearLog();
        return out;
    }
    // Matches a part of the name, so an id is also found inside a longer one.
    static bool heard(const std::vector<std::string>& sounds, const std::string& id)
    {
        return std::any_of(sounds.begin(), sounds.end(),
                           [&](const std::string& s) { return s.find(id) != std::string::npos; });
    }
    // Sends the request the way the game does, as an event with the panel's own data under
    // "initObj", then lets a second pass so that the panel stands open when the caller looks for
    // it.
    void openPanel(const char* type, const Value& init = Value::object())
    {
        Value data = Value::object();
        data.set("initObj", init);
        game::OpenPanelEvent e(type, data);
        app->dispatchEvent(e);
        step(1);
    }
    void press(platform::DisplayObject& o)
    {
        // The bounds are taken in stage coordinates, which touches use, and once before the touch
        // goes down, so that the release lands on the same point even if the button changes while
        // pressed.
        const auto b = o.getBounds(stage.get());
        stage->touchProcessor().down(1, b.x + b.width / 2, b.y + b.height / 2);
        stage->touchProcessor().up(1, b.x + b.width / 2, b.y + b.height / 2);
    }
};

TEST_F(StartUpTuningsTest, ADialogDimsTheScreenAndSoundsAsItOpensAndAsItsButtonClosesIt)
{
    // Throws away the sounds of the start-up, so that those found below belong to the dialog.
    played();
    Value init = Value::object();
    init.set("level", 16);
    openPanel(game::OpenPanelEvent::DEFEAT_BOSS_PANEL, init);
    auto panel = popUps().getPanel<game::BeatBossPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(heard(played(), "openPanel"));
    const auto& dim = popUps().backgroundScreen();
    ASSERT_NE(dim, nullptr);
    // A dimming quad can exist without being shown; having a parent proves that it is on the
    // display list.
    ASSERT_NE(dim->parent(), nullptr);
    EXPECT_EQ(dim->color(), 0x000000u);
    EXPECT_NEAR(dim->alpha(), 0.55, 1e-6);
    EXPECT_EQ(dim->width(), static_cast<float>(core::AlignUtil::STAGE_WIDTH()));

    press(*panel->closeButton());
    step(1);
    const auto sounds = played();
    EXPECT_TRUE(heard(sounds, "buttonSound"));
    EXPECT_TRUE(heard(sounds, "closePanel"));
    EXPECT_EQ(popUps().getPanel<game::BeatBossPanel>(), nullptr);
}

TEST_F(StartUpTuningsTest, CountersAndBarsReachTheirValueInSevenTenthsOfASecond)
{
    auto text = std::make_shared<platform::TextField>(100, 30, "0");
    stage->addChild(text);
    core::TweenedTextField counter(text, core::TweenedTextField::FIXED_DELAY);
    counter.setText(Value(100));
    // One pixel per entry: 10 x 4 needs 40. The same texture serves for both parts of the bar.
    auto tex = platform::Texture::fromPixels(10, 4, std::vector<uint32_t>(40, 0xFFFFFFFF));
    auto bar = std::make_shared<core::LinearProgress>(tex, tex, platform::Point{0, 0}, true);
    stage->addChild(bar);
    bar->setLimits(0, 10, 0);
    bar->setValue(10);
    // The two steps bracket the duration: at 0.6 s both must still be short of their value, and at
    // 0.6 + 0.15 = 0.75 s both must have reached it exactly.
    step(0.6);
    EXPECT_LT(counter.text(), 100);
    EXPECT_LT(bar->value(), 10);
    step(0.15);
    EXPECT_EQ(counter.text(), 100);
    EXPECT_DOUBLE_EQ(bar->value(), 10);
}

TEST_F(StartUpTuningsTest, TheMusicPlaysAtHalfVolume)
{
    auto& sounds = *game::Context::soundsManager();
    ASSERT_TRUE(sounds.isPlaying(game::SoundsMap::MENU_MUSIC));
    bool atHalf = false;
    // Reads the raw log because played() cuts the volume off, and would also clear the lines
    // printed below on a failure.
    for (const auto& line : audio.log())
        atHalf = atHalf || (line.find("play ") == 0 && line.find(game::SoundsMap::MENU_MUSIC) != std::string::npos &&
                            line.find(" at 0.50") != std::string::npos);
    EXPECT_TRUE(atHalf) << "the menu music starts at half volume";
    if (!atHalf)
        for (const auto& line : audio.log())
            ADD_FAILURE() << line;
}

TEST_F(StartUpTuningsTest, TheSettingsPanelOffersHelpAndLanguagesAndTheLanguagesAreTheTen)
{
    playLevel(1);
    step(4);
    // Level 1 opens with its tutorial, whose overlay takes every touch outside its bubbles.
    game::Context::tutorialsModel()->breakTutorial();
    step(0.4);
    ASSERT_NE(screen().settingsBar(), nullptr);
    press(*screen().settingsBar()->settingsButton());
    step(0.4);
    auto settings = screen().settingsBar()->panel();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->helpButton(), nullptr);
    ASSERT_NE(settings->localeButton(), nullptr);
    // A hidden button would still pass the null checks above, so visibility is checked separately.
    EXPECT_TRUE(settings->helpButton()->visible());
    EXPECT_TRUE(settings->localeButton()->visible());

    openPanel(game::OpenPanelEvent::LOCALES_PANEL);
    auto locales = popUps().getPanel<game::LocalesPanel>();
    ASSERT_NE(locales, nullptr);
    EXPECT_EQ(locales->items().size(), 10u);
}

TEST_F(StartUpTuningsTest, AHoverTooltipFadesInAtOnceOverEverythingWithItsPadding)
{
    auto target = std::make_shared<platform::Quad>(100, 40, 0xFF0000);
    target->setPosition(300, 300);
    stage->addChild(target);
    popUps().assignToolTip("Hello", target.get());
    // The middle of the quad, which covers 300 to 400 across and 300 to 340 down.
    stage->touchProcessor().hover(1, 350, 320);
    auto bubble = std::dynamic_pointer_cast<core::ToolTip>(popUps().getToolTip(target.get()));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->parent(), game::Context::layersManager()->getLayer(core::LayersManager::TOP_LAYER));
    EXPECT_EQ(bubble->padding(), 10);
    step(0.1);
    EXPECT_GT(bubble->alpha(), 0) << "no wait before the fade";
    // The hover ends and the tooltip is cleared while the target is still alive, since the tooltip
    // is looked up by the target's raw pointer.
    stage->touchProcessor().hoverOut(1);
    popUps().clearToolTip(target.get());
    target->removeFromParent();
}

// Leaving a level lets the game screen's parts and atlases go; the next level loads them again.
TEST_F(StartUpTuningsTest, LeavingTheGameScreenLetsItsAtlasesGo)
{
    playLevel(2);
    // Waits at most 300 steps of a thirtieth of a second, ten seconds of game time; the assertion
    // after it tells a finished build from a timeout.
    for (int i = 0; i < 300 && !screen().built(); ++i)
        step(1.0 / 30);
    ASSERT_TRUE(screen().built());
    const auto atlases = game::Context::setupMap()->gameAtlases();
    // Without this check the last expectation would also pass if the atlases had never been
    // loaded.
    EXPECT_TRUE(game::Context::assetsManager()->hasAtlases(atlases));
    model().endGame(game::GameModel::END_EXIT);
    screen().hide();
    EXPECT_FALSE(screen().built());
    EXPECT_FALSE(game::Context::assetsManager()->hasAtlases(atlases));
}

TEST_F(StartUpTuningsTest, ALevelsPrizeAndTheRatingBonusArePaidInCoins)
{
    auto& user = *game::Context::userModel();
    Value record = Value::object();
    record.set("userId", "u1");
    record.set("coins", 100);
    record.set("cash", 7);
    user.loadUserData(record);
    user.setCurrentLevel(1);
    // The third argument is the prize: 100 + 50 = 150 coins, while the 7 cash stay untouched.
    user.saveUserScore(1000, 3, 50);
    EXPECT_EQ(user.coins(), 150);
    EXPECT_EQ(user.cash(), 7);
    const int bonus = game::Context::config().get("RATE_PANEL_BONUS").toInt32();
    // With a bonus of zero the coin check below would pass without anything being paid.
    ASSERT_GT(bonus, 0) << "the packaged game data pay for a rating";
    ASSERT_TRUE(user.rateGame());
    EXPECT_EQ(user.coins(), 150 + bonus);
    EXPECT_EQ(user.cash(), 7);
}

// A first run's storage names its account as the game names a player it does not know yet.
TEST_F(StartUpTuningsTest, AFirstRunsAccountIsTheOneTheGameCountsAsUnidentified)
{
    ASSERT_NE(storage, nullptr);
    game::Context::userModel()->setFacebookId(storage->activeUser());
    EXPECT_TRUE(game::Context::isUnidentified()) << storage->activeUser();
}

// GoogleTest wants one fixture class per suite, so the map test gets its own name over MapFixture.
class MapDragTuningsTest : public MapFixture {};

// A press that moves less than the drag threshold leaves the map; past it the map follows the
// finger; a quick flick throws it on, and it comes to rest on whole pixels.
TEST_F(MapDragTuningsTest, TheMapFollowsAFingerPastTheThresholdAndAFlickThrowsItOnToWholePixels)
{
    open(1024, 768);
    player(30, {1, 2, 3});
    showMap();
    ASSERT_NE(map(), nullptr);
    step(1);
    core::TouchSheet& sheet = *screen().sheet();
    const float startX = sheet.contents()->x();
    auto& touches = stage->touchProcessor();
    const float x = 512, y = 700;
    touches.down(1, x, y);
    touches.move(1, x + 8, y);
    EXPECT_EQ(sheet.contents()->x(), startX) << "8 pixels are no drag";
    // Positions count from the press at x, so this is 60 pixels in all, not 60 more than the last
    // move.
    touches.move(1, x + 60, y);
    const float dragged = sheet.contents()->x() - startX;
    EXPECT_NE(dragged, 0) << "60 pixels are";
    touches.move(1, x + 90, y);
    // Read before the finger lifts, so that any later change comes from the throw and not from the
    // drag.
    const float before = sheet.contents()->x();
    touches.up(1, x + 90, y);
    step(0.1);
    const float during = sheet.contents()->x();
    EXPECT_NE(during, before) << "a flick of 30 pixels throws the map on";
    // The sheet must still move after the first 0.1 s, be at rest by 0.4 s, and stand at the same
    // place at 0.9 s.
    step(0.3);
    const float rest = sheet.contents()->x();
    EXPECT_NE(rest, during) << "the throw runs for about a third of a second";
    step(0.5);
    EXPECT_EQ(sheet.contents()->x(), rest) << "and then rests";
    EXPECT_EQ(rest, std::round(rest));
}

} // namespace
