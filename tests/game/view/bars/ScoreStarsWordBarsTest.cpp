/*
 * Checks the score text, the star meter and the line that comments on the word being spelled, each
 * by sending model changes or board events and reading the display objects after some simulated
 * time. The star meter maps the score piecewise onto its markers and swaps a marker for a full
 * star at each threshold. It holds back its tutorial trigger until the board is reported stable.
 * The word line reacts to each wordStatus event, where a score of 0 means no word and an empty
 * word means that the chain was let go.
 */
#include "game/BarsFixture.h"
#include "core/ui/UiSettings.h"
#include "game/events/TutorialEvent.h"
#include "game/view/bars/ScoreBar.h"
#include "game/view/bars/StarsBar.h"
#include "game/view/bars/WordStatusBar.h"

using game::ScoreBar;
using game::StarsBar;
using game::TutorialEvent;
using game::WordStatusBar;
using levelrows::obj;

namespace {

// Thresholds 400, 700 and 1000 (the fixture's level).
struct StarsBarTest : BarsFixture {
    std::shared_ptr<StarsBar> bar = std::make_shared<StarsBar>(services);
    // Values of the "reachStar" triggers the bar has sent, in order.
    std::vector<std::string> reachStar;
    // The 0.7 s given here is how long the meter takes to move, so a test waits 0.8 s before it
    // reads the fill.
    core::UiSettings::Installed tuned{core::UiSettings{.juggler = &juggler, .progressDuration = 0.7}}; // as start-up sets it

    StarsBarTest()
    {
        // The same event type runs both ways: the test sends "stableBoard" and the bar answers
        // with "reachStar". The filter keeps the test's own events out of the list.
        dispatcher.on<TutorialEvent>(TutorialEvent::TRIGGER_TUTORIAL, this, [this](TutorialEvent& e) {
            if (e.trigger.value_or("") == "reachStar")
                reachStar.push_back(e.triggerValue.toString());
        });
    }
    // A marker's place as a fraction of the meter's width, the same scale as the meter's value, so
    // the two can be compared directly.
    double p(int marker) const { return bar->markers[marker]->x() / bar->progress->width(); }
    // Reports a stable board, which releases a star trigger that is waiting.
    void settle()
    {
        TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL, obj({{"trigger", "stableBoard"}, {"triggerValue", 1}}));
        dispatcher.dispatchEvent(e);
    }
    std::vector<float> alphas() const
    {
        return {bar->markers[0]->alpha(), bar->markers[1]->alpha(), bar->markers[2]->alpha()};
    }
};

struct WordBarTest : BarsFixture {
    std::shared_ptr<WordStatusBar> bar = std::make_shared<WordStatusBar>(services);
    // Stands for one change of the chain. Score 0 marks a chain that is no word, and an empty word
    // marks letting go.
    void status(const char* word, int score, int bonus = 0)
    {
        board("wordStatus", obj({{"word", word}, {"score", score}, {"bonus", bonus}}));
    }
};

} // namespace

TEST_F(BarsFixture, ScoreBarShowsTheModelsScoreWithDigitSeparators)
{
    auto bar = std::make_shared<ScoreBar>(services);
    EXPECT_EQ(bar->txtScore->text(), "score_label:0");
    play("score", obj({{"moves", 20}}));
    run({"gems 1234567"});
    EXPECT_EQ(bar->txtScore->text(), "score_label:1,234,567");
    bar->dispose();
    // The model's score still grows by 1, but a disposed bar no longer follows it.
    run({"gems 1"});
    EXPECT_EQ(bar->txtScore->text(), "score_label:1,234,567");
}

TEST_F(StarsBarTest, TheMarkersStandOnTheBarInOrderAndOnlyTheFirstShowsAtBuild)
{
    EXPECT_GT(p(0), 0);
    EXPECT_LT(p(0), p(1));
    EXPECT_LT(p(1), 1);
    // Only the marker of the next star to reach is shown, which at build is the first.
    EXPECT_EQ(alphas(), (std::vector<float>{1, 0, 0}));
    EXPECT_FALSE(bar->markers[0]->touchable());
}

TEST_F(StarsBarTest, TheFillRunsPiecewiseBetweenTheMarkers)
{
    play("score", obj({{"moves", 20}}));
    EXPECT_EQ(bar->thresholds(), (std::array<int, 3>{400, 700, 1000}));
    struct Case {
        int score;
        double fill;
    };
    // Each stretch between thresholds fills its own part evenly. A score of 550 is halfway from
    // 400 to 700, so the fill is halfway from the first marker to the second. Past 1000 it stays
    // at 1.
    const double p1 = p(0), p2 = p(1);
    for (const Case& c : std::vector<Case>{{200, p1 / 2},
                                           {400, p1},
                                           {550, p1 + (p2 - p1) / 2},
                                           {700, p2},
                                           {850, p2 + (1 - p2) / 2},
                                           {1000, 1},
                                           {5000, 1}}) {
        // The step adds to the score, so only the difference is sent: going from 200 to 400 takes
        // "gems 200".
        run({"gems " + std::to_string(c.score - model.score())});
        advance(0.8); // the meter's tween
        EXPECT_NEAR(bar->progress->value(), c.fill, 1e-6) << c.score;
    }
}

TEST_F(StarsBarTest, EachStarSoundsFadesItsMarkerAndTriggersAtTheNextSettledBoard)
{
    play("score", obj({{"moves", 20}}));
    run({"gems 400"});
    EXPECT_EQ(bar->currentStars(), 1);
    EXPECT_EQ(count("starAchive"), 1);
    advance(0.6);
    EXPECT_EQ(alphas(), (std::vector<float>{0, 1, 0}));
    EXPECT_TRUE(reachStar.empty());
    // Another tutorial trigger must not release the waiting star; only "stableBoard" does.
    TutorialEvent other(TutorialEvent::TRIGGER_TUTORIAL, obj({{"trigger", "gameStarted"}}));
    dispatcher.dispatchEvent(other);
    EXPECT_TRUE(reachStar.empty());
    settle();
    // The number after the underscore is the count of stars reached.
    EXPECT_EQ(reachStar, (std::vector<std::string>{"1_1"}));
    // The trigger was used up by the first stable board, so a second one sends nothing.
    settle();
    EXPECT_EQ(reachStar.size(), 1u);
}

TEST_F(StarsBarTest, OneUpdatePastTwoThresholdsSoundsTwiceAndTriggersOnceWithTwoStars)
{
    play("score", obj({{"moves", 20}}));
    // 800 passes 400 and 700 in one update: each star has its own sound, and only the third marker
    // is left showing.
    run({"gems 800"});
    EXPECT_EQ(count("starAchive"), 2);
    advance(0.6);
    EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 1}));
    run({"gems 10"}); // a second update before the board settles adds no trigger
    settle();
    // Two updates came before the board settled, yet there is one trigger, and it carries the two
    // stars reached by then.
    EXPECT_EQ(reachStar, (std::vector<std::string>{"1_2"}));
    run({"gems 500"});
    EXPECT_EQ(bar->currentStars(), 3);
    EXPECT_EQ(count("starAchive"), 3);
    advance(0.6);
    EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0})); // the last marker gives way to its full star
}

TEST_F(StarsBarTest, EachStarReachedPopsInOverItsMarkerAndStays)
{
    play("score", obj({{"moves", 20}}));
    std::vector<float> base;
    for (int n = 0; n < 3; ++n) {
        const auto& star = bar->reachedStars[n];
        ASSERT_NE(star, nullptr);
        EXPECT_FALSE(star->visible()) << "no star shows before it is reached";
        EXPECT_FALSE(star->touchable());
        // Centred on its marker, a little taller than it.
        EXPECT_FLOAT_EQ(star->x(), bar->markers[n]->x());
        // The star is placed by its centre while the marker is placed by its top edge, hence the
        // half height.
        EXPECT_FLOAT_EQ(star->y(), bar->markers[n]->y() + bar->markers[n]->height() / 2);
        EXPECT_GT(star->height(), bar->markers[n]->height());
        // The full-size scale is noted before any star pops, because the pop animates this very
        // value.
        base.push_back(star->scaleX());
    }
    struct Case {
        int score;
        std::vector<bool> shown;
    };
    for (const Case& c : std::vector<Case>{{399, {false, false, false}},
                                           {400, {true, false, false}},
                                           {699, {true, false, false}},
                                           {1000, {true, true, true}},
                                           {1500, {true, true, true}}}) {
        run({"gems " + std::to_string(c.score - model.score())});
        // Half a pop is long enough for a new star to be visible and already larger than nothing.
        // The step from 699 to 1000 starts two stars at once, and both must show by now.
        advance(StarsBar::STAR_POP / 2);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(bar->reachedStars[n]->visible(), c.shown[n]) << c.score << " star " << n + 1;
            if (c.shown[n]) {
                EXPECT_GT(bar->reachedStars[n]->scaleX(), 0) << "it pops in";
            }
        }
        // Leaves time for the pops to finish, after which each star must be back at its noted
        // scale.
        advance(2 * StarsBar::STAR_POP + 0.01);
        for (int n = 0; n < 3; ++n)
            if (c.shown[n]) {
                EXPECT_NEAR(bar->reachedStars[n]->scaleX(), base[n], 1e-4) << c.score << " star " << n + 1;
            }
    }
    // Counted over all rows: a star that is already reached makes no further sound, not even at
    // 1500.
    EXPECT_EQ(count("starAchive"), 3);
    EXPECT_EQ(std::count(textures.begin(), textures.end(), "fullStar"), 3);
}

TEST(StarsBarFill, ZeroOrEqualThresholdsNeverDivideByZero)
{
    struct Case {
        int s, t1, t2, t3;
        double fill;
    };
    const double p1 = 0.4, p2 = 0.7;
    // A score equal to the first threshold gives p1 even when that threshold is 0, and a score
    // past the last one gives 1. With 100, 100, 200 the middle stretch is empty and 150 gives 0.7
    // + 0.3 x 50/100 = 0.85. With a second threshold of 50 below the first, 120 is measured from
    // 50: 0.7 + 0.3 x 70/150 = 0.84.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0, p1},
                                           {5, 0, 0, 0, 1},
                                           {100, 100, 100, 100, p1},
                                           {101, 100, 100, 100, 1},
                                           {150, 100, 100, 200, 0.7 + 0.3 * 0.5},
                                           {100, 100, 50, 200, p1},
                                           {120, 100, 50, 200, 0.7 + 0.3 * 70 / 150}}) {
        const double f = StarsBar::fillFor(c.s, c.t1, c.t2, c.t3, p1, p2);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_NEAR(f, c.fill, 1e-9) << c.s << " " << c.t1 << " " << c.t2 << " " << c.t3;
    }
}

TEST_F(WordBarTest, AWordShowsItsPointsInTheWordColourWithAPulsingCheckMark)
{
    const uint32_t wordColour = core::LayoutManager::askStyle("WordStatusBar.txtWord").color;
    const uint32_t noMatch = core::LayoutManager::askStyle("WordStatusBar.txtPoints").color;
    // The colour checks below would prove nothing if a word and a non-word had the same colour.
    ASSERT_NE(wordColour, noMatch);
    status("CAT", 1200);
    EXPECT_EQ(bar->txtWord->text(), "CAT");
    EXPECT_EQ(bar->txtPoints->text(), "spell_score:1,200");
    EXPECT_EQ(bar->txtWord->color(), wordColour);
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 1);
    advance(0.5);
    // One pulse lasts a second: the mark grows to 1.9 in the first half and is back at 1 after the
    // second.
    EXPECT_NEAR(bar->checkmark->scaleX(), 1.9, 0.05);
    advance(0.5);
    EXPECT_NEAR(bar->checkmark->scaleX(), 1, 0.05);
    advance(0.25);
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 1); // pulses without end

    // Centred over the nine columns: check mark, word, 8, points, 8.
    const float h = 22, word = bar->txtWord->textBounds().width, points = bar->txtPoints->textBounds().width;
    // With a word 60 wide and points 100 wide the line takes 22 + 60 + 8 + 100 + 8 = 198, so it
    // starts at (702 - 198) / 2 = 252. The word then stands at 274 and the points at 342.
    const float x0 = std::round((9 * 78 - (h + word + 8 + points + 8)) / 2);
    EXPECT_FLOAT_EQ(bar->checkmark->x(), x0);
    EXPECT_FLOAT_EQ(bar->txtWord->x(), x0 + h);
    EXPECT_FLOAT_EQ(bar->txtPoints->x(), x0 + h + word + 8);

    // Four letters are long enough, so the score of 0 gives the no-match text, and the mark fades
    // within 0.55 s.
    status("CATX", 0);
    EXPECT_EQ(bar->txtWord->color(), noMatch);
    EXPECT_EQ(bar->txtPoints->text(), "spell_no_match");
    advance(0.55);
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 0);
}

TEST_F(WordBarTest, LettingGoOrSpellingEmptiesOrFades)
{
    status("DOG", 30);
    // Once the word is spelled the mark grows while it fades, and the word itself stays readable.
    run({"word 30"});
    advance(0.55);
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 0);
    EXPECT_NEAR(bar->checkmark->scaleX(), 1.9, 1e-3);
    EXPECT_EQ(bar->txtWord->text(), "DOG");

    status("DOG", 30);
    // Letting go of a valid word empties both texts at once, with none of the shaking that a
    // non-word gets.
    status("", 0);
    EXPECT_EQ(bar->txtWord->text(), "");
    EXPECT_EQ(bar->txtPoints->text(), "");
    advance(0.55);
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 0);

    status("DOG", 30);
    bar->reset();
    EXPECT_EQ(bar->txtPoints->text(), "");
}

TEST_F(WordBarTest, NoCheckMarkShowsBeforeAWordNorStaysBesideANonWord)
{
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 0) << "a new level shows no mark";
    advance(0.1);
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 0);

    // A chain that changes every frame while it is no word must not keep restarting the fade.
    status("CAT", 30);
    // Neighbouring entries differ, also from the last back to the first, so every frame brings a
    // real change of the chain.
    const char* chains[] = {"CATX", "CATXY", "CATX", "CATXZ"};
    // 18 frames at 1/30 s make 0.6 s, a little more than the fade needs. A fade begun again on
    // each frame would still leave the mark visible.
    for (int frame = 0; frame < 18; ++frame) {
        status(chains[frame % 4], 0);
        advance(1.0 / 30);
    }
    EXPECT_FLOAT_EQ(bar->checkmark->alpha(), 0);
    EXPECT_EQ(bar->txtPoints->text(), "spell_no_match");
}

TEST_F(WordBarTest, AWordShowsWhatItEarnsInAllWithItsLengthBonus)
{
    struct Case {
        const char* word;
        int score, bonus;
        const char* text;
    };
    // The text names the total first and then the bonus in it: 6 + 400 = 406. In the long row the
    // commas inside 2,414 and 2,400 are digit separators, and the one between them parts the two
    // arguments.
    for (const Case& c : std::vector<Case>{{"CAT", 5, 0, "spell_score:5"},
                                           {"CATS", 6, 400, "spell_score_bonus:406,400"},
                                           {"ELEPHANT", 14, 2400, "spell_score_bonus:2,414,2,400"},
                                           // No word, no bonus, whatever the event says.
                                           {"CATX", 0, 400, "spell_no_match"}}) {
        status(c.word, c.score, c.bonus);
        EXPECT_EQ(bar->txtPoints->text(), c.text) << c.word;
        // The whole line still fits over the board's nine columns.
        EXPECT_LE(bar->txtPoints->x() + bar->txtPoints->textBounds().width, 9 * 78) << c.word;
        EXPECT_GE(bar->checkmark->x(), 0) << c.word;
    }
}

// The line is centred in the width it is given and never runs past it: a line too long for it
// has its texts made smaller, about the line's middle; one that fits keeps its size.
TEST_F(WordBarTest, TheLineStaysWithinItsWidthAndShrinksOnlyWhenItMust)
{
    struct Case {
        float width;
        const char* word;
        int score, bonus;
        bool shrinks;
    };
    for (const Case& c : std::vector<Case>{{702, "CAT", 5, 0, false},
                                           {150, "CAT", 5, 0, true},
                                           {300, "ABRACADABRA", 40, 5500, true}}) {
        // The width is set before the word arrives, so that the line is laid out for it.
        bar->setLineWidth(c.width);
        status(c.word, c.score, c.bonus);
        const float s = bar->txtWord->scaleX();
        EXPECT_EQ(s < 1, c.shrinks) << c.width << " " << c.word;
        EXPECT_FLOAT_EQ(bar->txtPoints->scaleX(), s);
        const float left = bar->checkmark->x();
        // The text bounds are unscaled, so the width is multiplied by the scale; the 8 is the
        // margin that closes the line.
        const float right = bar->txtPoints->x() + s * bar->txtPoints->textBounds().width + 8;
        // The check mark is centred on the line's start; all of it stays inside.
        EXPECT_GE(bar->checkmark->getBounds(bar.get()).x, -1) << c.width << " " << c.word;
        EXPECT_LE(right, c.width + 1) << c.width << " " << c.word;
        // Equal space on both sides makes the two ends add up to the width: a line from 252 to 450
        // in 702 gives 702.
        EXPECT_NEAR(left + right, c.width, 2) << "centred: " << c.width << " " << c.word;
        // Both texts keep the middle of the line they had at full size.
        const float full = core::LayoutManager::askStyle("WordStatusBar.txtWord").height / 2.0f;
        for (const auto& t : {bar->txtWord, bar->txtPoints}) {
            const platform::Rectangle b = t->getBounds(bar.get());
            // Bounds taken in the bar's space include the scale, so this fails if a shrunken text
            // stays at the top of the line and does not move to its middle.
            EXPECT_NEAR(b.y + b.height / 2, full, 1) << c.width << " " << c.word;
        }
    }
}

TEST_F(WordBarTest, AShortChainSaysItIsTooShortNotThatItIsNoWord)
{
    struct Case {
        const char* word;
        const char* text;
    };
    // Three letters are the least a word can have. The accented rows make sure that letters are
    // counted and not bytes: "ÅÄ" is four bytes in UTF-8 and must still be too short.
    for (const Case& c : std::vector<Case>{{"A", "spell_too_short:3"},
                                           {"AB", "spell_too_short:3"},
                                           {"ÅÄ", "spell_too_short:3"},
                                           {"ABC", "spell_no_match"},
                                           {"ÅÄÖ", "spell_no_match"}}) {
        status(c.word, 0);
        EXPECT_EQ(bar->txtPoints->text(), c.text) << c.word;
    }
}

TEST_F(WordBarTest, LettingGoOfANonWordShakesBuzzesAndThenClears)
{
    status("XQZ", 0);
    const float wordX = bar->txtWord->x();
    // Letting go of a non-word of several letters counts as a try: it buzzes and shakes, and the
    // texts are held for a while before they clear.
    status("", 0);
    EXPECT_EQ(count("wordWrong"), 1);
    EXPECT_EQ(bar->txtWord->text(), "XQZ") << "still readable while it shakes";
    EXPECT_EQ(bar->txtPoints->text(), "spell_no_match");
    advance(0.07);
    EXPECT_NE(bar->txtWord->x(), wordX);
    // The shake is over 0.57 s after letting go, but the texts are still held; by 0.97 s they are
    // gone.
    advance(0.5);
    EXPECT_FLOAT_EQ(bar->txtWord->x(), wordX) << "comes to rest where it was";
    advance(0.4);
    EXPECT_EQ(bar->txtWord->text(), "");
    EXPECT_EQ(bar->txtPoints->text(), "");

    // A new chain during the hold replaces it at once and is not cleared by the old hold.
    status("XQ", 0);
    // Two letters are already a try, so this is the second buzz.
    status("", 0);
    status("DOG", 30);
    // Long enough for the old hold to run out, which must not wipe the new word.
    advance(1);
    EXPECT_EQ(bar->txtWord->text(), "DOG");
    EXPECT_EQ(count("wordWrong"), 2);

    // One tile let go is a tap, not a try: it clears at once without a sound.
    status("", 0);
    status("D", 0);
    // The count stays at 2: neither letting go of the word "DOG" nor of the single "D" may buzz.
    status("", 0);
    EXPECT_EQ(bar->txtWord->text(), "");
    EXPECT_EQ(count("wordWrong"), 2);
}
