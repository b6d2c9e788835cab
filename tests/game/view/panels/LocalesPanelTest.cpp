#include "game/SettingsFixture.h"

#include "game/DictionaryFixture.h"
#include "core/events/PanelEvent.h"
#include "core/utils/Random.h"
#include "game/controller/EventsMap.h"
#include "game/events/OpenPanelEvent.h"

using game::LocalesPanel;
using settingstest::SettingsFixture;

namespace {

using Log = std::vector<std::string>;

// The language panel opened as the dialog router opens it: centred, dimmed, sliding in.
struct LocalesFixture : SettingsFixture {
    // Written by the close function: how often it ran, and whether the panel was already disposed
    // or freed at the latest run.
    int closes = 0;
    bool goneWhenClosed = false;
    // Weak, so that the fixture does not keep the panel alive and a freed panel can be told from
    // an open one.
    std::weak_ptr<LocalesPanel> opened;

    std::shared_ptr<LocalesPanel> open(bool withOnClose = true)
    {
        // Stays empty without withOnClose, which is how a caller with nothing to run afterwards
        // opens the panel.
        std::function<void()> onClose;
        if (withOnClose)
            onClose = [this] {
                ++closes;
                log.push_back("onClose");
                auto p = opened.lock();
                goneWhenClosed = !p || p->isDisposed();
            };
        // As the dialog router builds it: the function rides beside the init object.
        auto p = std::static_pointer_cast<LocalesPanel>(popUps->createPanel(
            [this, onClose]() -> platform::spDisplayObject {
                auto panel = std::make_shared<LocalesPanel>(views);
                panel->initCallback = onClose;
                return panel;
            },
            core::PopUpManager::PANEL_SLIDE_BOTTOM));
        opened = p;
        // Lets the slide in finish, then drops what opening logged, so that tests compare the log
        // with the effects of their own actions only.
        step(0.35);
        log.clear();
        return p;
    }
    // Taps the box of the row with this language code; a code that has no row taps nothing.
    void tick(LocalesPanel& p, const std::string& code)
    {
        for (const auto& item : p.items())
            if (item->code() == code)
                tapOn(*item->selectedButton());
    }
};

TEST_F(LocalesFixture, RowsFollowTheFixedOrderWithTheirNamesAndTheCurrentLanguageTicked)
{
    lang.setLocale("fr");
    auto p = open();
    ASSERT_EQ(p->items().size(), 10u);
    const std::vector<std::string> codes{"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"};
    const std::vector<std::string> names{"English",   "Deutsch", "Français", "Español",   "Italiano",
                                         "Português", "Svenska", "Nederlands", "Norsk", "Română"};
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(p->items()[i]->code(), codes[i]);
        EXPECT_EQ(p->items()[i]->nameField()->text(), names[i]);
        EXPECT_NE(p->items()[i]->flag(), nullptr);
    }
    // French is the third code in the list, hence index 2.
    EXPECT_EQ(p->radioGroup()->selectedIndex(), 2);
    EXPECT_EQ(p->title()->text(), "Langue");
    // Two columns, filled row by row.
    EXPECT_FLOAT_EQ(p->items()[1]->y(), p->items()[0]->y());
    EXPECT_GT(p->items()[1]->x(), p->items()[0]->x());
    EXPECT_GT(p->items()[2]->y(), p->items()[0]->y());
}

TEST_F(LocalesFixture, UnknownLanguageShortNameListAndMissingFlagLeaveGaps)
{
    // The language "xx" has no row, so nothing is ticked and the index is -1. Its name list holds
    // two entries for ten rows: index 1 reads "Due" and index 2 onwards has no name to show.
    lang.loadLangObject(platform::parseJson(R"({"panel_locales": "Uno,Due"})"), "xx");
    lang.setLocale("xx");
    // Swedish is row 6. The picture has to go before open(), because the rows look up their flags
    // while the panel is built.
    textures.erase("flags/sv");
    auto p = open();
    EXPECT_EQ(p->radioGroup()->selectedIndex(), -1);
    EXPECT_EQ(p->items()[1]->nameField()->text(), "Due");
    EXPECT_EQ(p->items()[2]->nameField()->text(), "");
    EXPECT_EQ(p->items()[6]->flag(), nullptr);

    // Select without a ticked row only closes.
    tapOn(*p->selectButton());
    step(0.35);
    EXPECT_EQ(log, Log{"onClose"});
    EXPECT_EQ(closes, 1);
}

TEST_F(LocalesFixture, TouchAnywhereOnARowTicksItAndATickedBoxStaysTicked)
{
    // English is in use, so row 0 starts ticked; ticking another row must clear it, as the group
    // holds one choice at a time.
    auto p = open();
    ASSERT_EQ(p->radioGroup()->selectedIndex(), 0);
    auto& row = *p->items()[3];
    // On the name, away from the box.
    auto b = row.nameField()->getBounds(stage.get());
    tap(b.x + 10, b.y + b.height / 2);
    EXPECT_EQ(p->radioGroup()->selectedIndex(), 3);
    EXPECT_FALSE(p->items()[0]->selectedButton()->isSelected());
    // Again, and on the box itself: no toggle back.
    tap(b.x + 10, b.y + b.height / 2);
    tapOn(*row.selectedButton());
    EXPECT_EQ(p->radioGroup()->selectedIndex(), 3);
    EXPECT_TRUE(row.selectedButton()->isSelected());
    // The box of another row.
    tapOn(*p->items()[5]->selectedButton());
    EXPECT_EQ(p->radioGroup()->selectedIndex(), 5);
    EXPECT_FALSE(row.selectedButton()->isSelected());
}

TEST_F(LocalesFixture, SelectingTheLanguageInUseOnlyCloses)
{
    auto p = open();
    tapOn(*p->selectButton());
    step(0.35);
    // The log holds nothing but the close: no locale change, no post to the server and no loading
    // indicator.
    EXPECT_EQ(log, Log{"onClose"});
    EXPECT_EQ(*lang.locale(), "en");
}

TEST_F(LocalesFixture, NewLanguageSwitchesTextsPostsAndLoadsItsWordsBehindTheIndicator)
{
    // The loaded words are English, so choosing German needs a new word list, and the fixture
    // holds its ready callback until the test runs it.
    dictionary = "en";
    auto p = open();
    tick(*p, "de");
    tapOn(*p->selectButton());
    // The closing has begun; the change is already in force, the panel goes afterwards.
    EXPECT_EQ(log, (Log{"localeChange", "changeLocale de", "showLoading", "loadDictionary de"}));
    EXPECT_EQ(*lang.locale(), "de");
    EXPECT_EQ(user.locale(), "de");
    EXPECT_EQ(lang.getLang("button_select"), "Auswählen");
    step(0.35);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(goneWhenClosed);
    // The indicator waits for the word list.
    ASSERT_EQ(dictionaryReady.size(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hideLoading"), 0);
    // The word list arrives after the panel has been disposed, so hiding the indicator must not
    // depend on the panel still being open.
    dictionaryReady[0]();
    EXPECT_EQ(log.back(), "hideLoading");
}

TEST_F(LocalesFixture, DictionaryAlreadyInThatLanguageHidesTheIndicatorAtOnce)
{
    // Texts in English while the words loaded are Dutch.
    dictionary = "nl";
    auto p = open();
    tick(*p, "nl");
    tapOn(*p->selectButton());
    // The locale changes as usual, but with the Dutch words in place the indicator is shown and
    // hidden within the same tap and no ready callback is left waiting.
    EXPECT_EQ(log, (Log{"localeChange", "changeLocale nl", "showLoading", "loadDictionary nl", "hideLoading"}));
    EXPECT_TRUE(dictionaryReady.empty());
    step(0.35);
    EXPECT_EQ(closes, 1);
}

TEST_F(LocalesFixture, CloseButtonKeepsTheLanguageAndRunsOnCloseOnceAfterThePanelHasGone)
{
    auto p = open();
    // A tick alone is not a choice: Italian is marked here but never selected, so the locale is
    // still "en" at the end.
    tick(*p, "it");
    tapOn(*p->closeButton());
    // The close function waits for the slide out, so it has not run yet right after the tap.
    EXPECT_EQ(closes, 0);
    // A second close while it slides out changes nothing.
    p->close();
    tapOn(*p->selectButton());
    step(0.35);
    EXPECT_EQ(log, Log{"onClose"});
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(goneWhenClosed);
    EXPECT_EQ(*lang.locale(), "en");
}

TEST_F(LocalesFixture, OnCloseRunsExactlyOnceOnEveryPath)
{
    struct Path {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the fixture and
        // the panel come in as arguments.
        void (*act)(LocalesFixture&, LocalesPanel&);
    };
    const Path paths[] = {
        {"close button", [](LocalesFixture& f, LocalesPanel& p) { f.tapOn(*p.closeButton()); }},
        {"select same", [](LocalesFixture& f, LocalesPanel& p) { f.tapOn(*p.selectButton()); }},
        {"select new",
         [](LocalesFixture& f, LocalesPanel& p) {
             f.tick(p, "sv");
             f.tapOn(*p.selectButton());
         }},
        {"closed twice",
         [](LocalesFixture&, LocalesPanel& p) {
             p.close();
             p.close();
         }},
        {"removed without closing", [](LocalesFixture& f, LocalesPanel& p) { f.popUps->removePanel(&p); }},
        {"all panels closed", [](LocalesFixture& f, LocalesPanel&) { f.popUps->closeAllPanels(); }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        closes = 0;
        // The "select new" path leaves the user on Swedish, so the locale is put back before each
        // path.
        user.setLocale("en");
        auto p = open();
        path.act(*this, *p);
        step(0.35);
        // Finishes queued disposals and drops the test's own reference, then waits another second
        // so that a second call of the close function would show up in the count. The flag
        // goneWhenClosed needs no reset, as each run of the function writes it anew.
        platform::DisplayObject::flushDisposals();
        p.reset();
        step(1);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(goneWhenClosed);
    }
}

TEST_F(LocalesFixture, APanelFreedWithItsOwnerNeverCallsBack)
{
    // The owner goes first, as a screen or fixture torn down with the panel still open.
    auto owner = std::make_unique<int>(0);
    int* calls = owner.get();
    // Built without the pop-up manager, so nothing closes this panel and its destructor is the
    // only thing that ends it.
    auto p = std::make_shared<LocalesPanel>(views);
    p->initCallback = [calls] { ++*calls; };
    p->init();
    EXPECT_EQ(*calls, 0);
    owner.reset();
    p.reset(); // its destructor disposes it: nothing may write through `calls` now (ASan checks)
    platform::DisplayObject::flushDisposals();
}

TEST_F(LocalesFixture, PicturesMissingFromTheAtlasLeaveGapsNotFaults)
{
    textures.clear();
    auto p = open();
    ASSERT_EQ(p->items().size(), 10u);
    EXPECT_EQ(p->items()[0]->flag(), nullptr);
    // Called directly instead of tapping the button, so the test does not rely on a button that
    // has its picture.
    p->select();
    step(0.35);
    EXPECT_EQ(closes, 1);
}

TEST_F(LocalesFixture, OpenedWithoutOnCloseFromTheSettingsPanel)
{
    // With no close function the callback is an empty std::function, and calling one throws, so
    // the panel has to check it before closing. The chosen language must still take effect.
    auto p = open(false);
    tick(*p, "es");
    tapOn(*p->selectButton());
    step(0.35);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(user.locale(), "es");
    EXPECT_TRUE(p->isDisposed());
}

} // namespace

namespace {

// The real dialog router between the settings panel, the start screen and the language panel.
TEST_F(LocalesFixture, RouterBuildsThePanelFromTheRequestsOfTheSettingsPanelAndTheStartScreen)
{
    game::EventsMap router(&dispatcher, popUps.get(), nullptr, &juggler);
    router.registerDialogClass<LocalesPanel>("LocalesPanel", [this] { return std::make_shared<LocalesPanel>(views); });
    // With the fixture's own handler cleared, the request of the settings panel has to reach the
    // router through the dispatcher.
    settingsViews->openPanel = nullptr;

    // The settings panel's language button.
    auto settings = openSettings();
    tapOn(*settings->localeButton());
    auto fromSettings = popUps->getPanel<LocalesPanel>();
    ASSERT_NE(fromSettings, nullptr);
    EXPECT_TRUE(fromSettings->lockBackground);
    EXPECT_TRUE(fromSettings->centerOnScreen);
    step(0.35);
    tapOn(*fromSettings->closeButton());
    step(0.35);
    EXPECT_TRUE(fromSettings->isDisposed());

    // The start screen's Play for a new player: its function runs once the panel has gone.
    int moved = 0;
    game::OpenPanelEvent play(game::OpenPanelEvent::LOCALES_PANEL, platform::Value(), [&] { ++moved; });
    dispatcher.dispatchEvent(play);
    auto fromStart = popUps->getPanel<LocalesPanel>();
    ASSERT_NE(fromStart, nullptr);
    step(0.35);
    tick(*fromStart, "pt");
    tapOn(*fromStart->selectButton());
    // The language is already switched while the panel slides out, but the player moves on only
    // after it has gone, and only once.
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(user.locale(), "pt");
    step(0.35);
    EXPECT_EQ(moved, 1);
    step(1);
    EXPECT_EQ(moved, 1);
}

} // namespace

namespace {

// With the real word lists: the board's dictionary follows the chosen language.
TEST_F(LocalesFixture, NewLanguageLoadsItsWordListAndOnlyItsWordsCount)
{
    game::testing::DeferredLoader files;
    game::testing::ScriptedRandom random;
    // Puts the random source back even when an ASSERT leaves the test early. Declared after
    // `random`, it is destroyed first, so the source is never left pointing at a dead object.
    struct Restore {
        ~Restore() { core::Random::reset(); }
    } restore;
    game::DictionaryModel words;
    words.setLoader(files.loader());
    core::Random::setSource(random.source());
    words.setAlphabets(game::testing::fixtureAlphabets());
    files.files["/assets/en_dict.bin"] = game::testing::dictionaryBytes("CAT\nTEA");
    files.files["/assets/ro_dict.bin"] = game::testing::dictionaryBytes("ȘAT\nTĂT");
    // The English list is loaded completely first, so that CAT is known to be a word before the
    // switch and its absence afterwards means the list was replaced.
    words.loadData("en");
    files.answer();
    ASSERT_TRUE(words.isWordExists("CAT"));
    auto& s = *settingsViews;
    s.useDictionary(&words);

    auto p = open();
    tick(*p, "ro");
    tapOn(*p->selectButton());
    EXPECT_EQ(log, (Log{"localeChange", "changeLocale ro", "showLoading"}));
    // The model reports the new language as soon as loading starts; the file itself is still
    // pending and the indicator stays up until it is answered.
    EXPECT_EQ(words.currentLanguage(), "ro");
    EXPECT_EQ(lang.getLang("button_select"), "Alege");
    ASSERT_EQ(files.pending.size(), 1u);
    files.answer();
    EXPECT_EQ(log.back(), "hideLoading");
    EXPECT_TRUE(words.isWordExists("ȘAT"));
    EXPECT_FALSE(words.isWordExists("CAT"));
    step(0.35);
    EXPECT_EQ(closes, 1);
}

} // namespace
