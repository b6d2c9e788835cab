/*
 * Drives a dictionary model through word-list loads that finish only when the test lets them, then
 * checks word lookup, letter records, random draws, wildcard choice and word points. A load has
 * two steps: loadData queues a request in files.pending, and files.answer() completes it from the
 * bytes held in files.files, so a test can look at the state in between. Bytes are therefore put
 * in the map before the load starts. Random draws take scripted values, which makes the picked
 * letter predictable. Failure reports and log lines are collected in vectors, and the letter-boost
 * tests build on the same fixture with letter groups added and English already loaded.
 */
#include "game/DictionaryFixture.h"
#include "core/utils/Random.h"
#include "game/model/DictionaryModel.h"
#include "game/model/WordModel.h"
#include "game/model/vos/LevelVO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace game {
namespace {

using testing::DeferredLoader;
using testing::dictionaryBytes;
using testing::ScriptedRandom;

class DictionaryModelTest : public ::testing::Test {
protected:
    DeferredLoader files;
    DictionaryModel dictionary;
    ScriptedRandom random;
    std::vector<std::pair<std::string, std::string>> failures;
    std::vector<std::string> logs;

    // Two tests call this again in the middle of a loop, after dictionary.reset(), so it has to
    // work on a fixture already in use. It puts both standard files back, but it does not empty
    // failures or logs.
    void SetUp() override
    {
        dictionary.setLoader(files.loader());
        core::Random::setSource(random.source());
        dictionary.setFailureHandler([this](const std::string& key, const std::string& type) {
            failures.emplace_back(key, type);
        });
        dictionary.setLogger([this](const std::string& line) { logs.push_back(line); });
        dictionary.setAlphabets(testing::fixtureAlphabets());
        // The first list is the main one, the second the tutorial one. TOE is only in the tutorial
        // list and TEA only in the main one, so a mix-up of the two shows. The blank line and the
        // carriage return after CASE are deliberate: the word check has cases for both.
        files.files["/assets/en_dict.bin"] = dictionaryBytes("CAT\nCOT\nTEA\nSEA\nOATS\n\nCASE\r\nZOO", "CAT\nTOE");
        files.files["/assets/ro_dict.bin"] = dictionaryBytes("ȘAT\nTĂT");
    }
    // The random source is installed through a static call, so without this reset it would stay in
    // place after the fixture's random member is gone.
    void TearDown() override { core::Random::reset(); }

    // Completes a load in one go. It requires exactly one pending request, so it can't be used for
    // the language that is already loaded, since that queues nothing. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void loadNow(const std::string& lang)
    {
        dictionary.loadData(lang);
        ASSERT_EQ(files.pending.size(), 1u);
        files.answer();
    }
};

TEST_F(DictionaryModelTest, WordCheckIsExactAndKeepsTheListsApart)
{
    loadNow("en");
    struct Case {
        const char* word;
        bool tutorial;
        bool expected;
    };
    // The near misses cover a lower-case copy, a prefix (CA), a longer form (CATS) and a piece of
    // the raw text that spans two entries (CAT, line break, COT). A plain search through the
    // file's text would wrongly accept CA and the two-entry piece.
    const Case cases[] = {
        {"CAT", false, true},  {"cat", false, false}, {"CA", false, false},   {"CATS", false, false},
        {"TOE", false, false}, {"TOE", true, true},   {"CAT", true, true},    {"TEA", true, false},
        // nothing is stripped from an entry, and the empty entry is never a word
        {"CASE\r", false, true}, {"CASE", false, false}, {"", false, false}, {"", true, false},
        {"ZOO", false, true},  {"CAT\nCOT", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.tutorial ? " (tutorial)" : ""));
        EXPECT_EQ(dictionary.isWordExists(c.word, c.tutorial), c.expected);
    }
}

TEST_F(DictionaryModelTest, LoadingTheCurrentLanguageAgainCallsBackAtOnce)
{
    int ready = 0;
    dictionary.loadData("en", [&] { ++ready; });
    files.answer();
    EXPECT_EQ(ready, 1);
    // The list is already there, so the callback runs before loadData returns: ready goes from 1
    // to 2 with no request queued and no answer given.
    dictionary.loadData("en", [&] { ++ready; });
    EXPECT_EQ(ready, 2);
    EXPECT_TRUE(files.pending.empty());
    EXPECT_TRUE(dictionary.isWordExists("CAT"));
}

TEST_F(DictionaryModelTest, ALanguageWithoutAListLoadsEnglishEveryTime)
{
    // The fallback replaces the language code too: after asking for xx the current language is en.
    // A second request for xx thus doesn't match the current language and queues the English file
    // again, even though that list has just been loaded.
    dictionary.loadData("xx");
    ASSERT_EQ(files.pending.size(), 1u);
    EXPECT_EQ(files.pending[0].path, "/assets/en_dict.bin");
    EXPECT_EQ(dictionary.currentLanguage(), "en");
    files.answer();
    dictionary.loadData("xx");
    EXPECT_EQ(files.pending.size(), 1u);
}

TEST_F(DictionaryModelTest, WhileLoadingEveryCheckFailsAndTheNewLanguageIsCurrent)
{
    loadNow("en");
    // Starting a load changes the language at once and drops the old words, so CAT fails before
    // the Romanian file arrives. Letters don't wait for the file: they come from the alphabets
    // given in SetUp, so Ș is known already and C, which the Romanian alphabet lacks, is not.
    dictionary.loadData("ro");
    EXPECT_EQ(dictionary.currentLanguage(), "ro");
    EXPECT_FALSE(dictionary.isWordExists("CAT"));
    EXPECT_EQ(dictionary.isLetter("C"), nullptr);
    ASSERT_NE(dictionary.isLetter("Ș"), nullptr);
    files.answer();
    EXPECT_TRUE(dictionary.isWordExists("ȘAT"));
}

TEST_F(DictionaryModelTest, ANewerLoadWinsOverAnOlderOneStillRunning)
{
    for (bool olderAnswersFirst : {true, false}) {
        SCOPED_TRACE(olderAnswersFirst ? "older answers first" : "newer answers first");
        // Clears the first round's Romanian list, so the second round can't pass on words left
        // from it. SetUp then connects the loader, handlers and alphabets again.
        dictionary.reset();
        SetUp();
        int enReady = 0, roReady = 0;
        dictionary.loadData("en", [&] { ++enReady; });
        dictionary.loadData("ro", [&] { ++roReady; });
        ASSERT_EQ(files.pending.size(), 2u);
        if (olderAnswersFirst) {
            // An answered request leaves the pending list, so the Romanian one moves from index 0
            // + 1 to index 0 and the second answer(0) reaches it. In the other branch the Romanian
            // request is answered first, at index 1, and the late English answer must not replace
            // it.
            files.answer(0);
            EXPECT_FALSE(dictionary.isWordExists("CAT"));
            EXPECT_EQ(roReady, 0);
            files.answer(0);
        } else {
            files.answer(1);
            files.answer(0);
        }
        // The overtaken load is dropped silently in both orders: its callback never runs, and its
        // words don't become available.
        EXPECT_EQ(enReady, 0);
        EXPECT_EQ(roReady, 1);
        EXPECT_EQ(dictionary.currentLanguage(), "ro");
        EXPECT_TRUE(dictionary.isWordExists("ȘAT"));
        EXPECT_FALSE(dictionary.isWordExists("CAT"));
    }
}

TEST_F(DictionaryModelTest, AFailedOrBrokenLoadIsFatalAndNeverCallsBack)
{
    // The cases break the load at successive stages: no file, bytes that don't unpack, unpacked
    // bytes that don't decode, and a decoded value of the wrong type. The empty bytes of the first
    // case are not used, because that case removes the file entry instead.
    const std::map<std::string, platform::Bytes> broken = {
        {"missing file", {}},
        {"not zlib", platform::Bytes{1, 2, 3, 4}},
        {"not AMF3", platform::zlibCompress(platform::Bytes{0xFF, 0x00})},
        {"not an object", platform::zlibCompress(platform::encodeAmf3(platform::Value("CAT")))},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        dictionary.reset();
        // The check below expects exactly one report per round, so reports from the round before
        // have to go first.
        failures.clear();
        SetUp();
        if (name == "missing file")
            files.files.erase("/assets/en_dict.bin");
        else
            files.files["/assets/en_dict.bin"] = bytes;
        int ready = 0;
        // A failed load reaches the game only through the failure handler, with a message key and
        // a type. Code that waits for the ready callback would wait forever.
        dictionary.loadData("en", [&] { ++ready; });
        files.answer();
        EXPECT_EQ(ready, 0);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].first, "alert_serverError_dictionary");
        EXPECT_EQ(failures[0].second, "fatalError");
        EXPECT_FALSE(dictionary.isWordExists("CAT"));
    }
}

TEST_F(DictionaryModelTest, AMissingPropertyIsAnEmptyList)
{
    platform::Value root = platform::Value::object();
    // The file holds a proper object with no tutorial list in it. That counts as an empty list and
    // not as a broken file: main words work, tutorial checks fail, and no failure is reported.
    root.set("WORDS", "CAT");
    files.files["/assets/en_dict.bin"] = platform::zlibCompress(platform::encodeAmf3(root));
    loadNow("en");
    EXPECT_TRUE(dictionary.isWordExists("CAT"));
    EXPECT_FALSE(dictionary.isWordExists("CAT", true));
    EXPECT_TRUE(failures.empty());
}

TEST_F(DictionaryModelTest, LetterRecordsAreUpperCasedCachedAndShared)
{
    loadNow("en");
    // The letter is upper-cased before the lookup, so "e" and "E" give the very same record,
    // compared by pointer below. Records are shared between callers, and clone is the way to get a
    // separate one.
    auto e = dictionary.isLetter("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getChar(), "E");
    EXPECT_EQ(e->getPoints(), 1);
    EXPECT_TRUE(e->isVowel());
    EXPECT_EQ(dictionary.isLetter("E"), e);
    EXPECT_EQ(dictionary.isLetter(""), nullptr);
    EXPECT_EQ(dictionary.isLetter("X"), nullptr);
    EXPECT_FALSE(dictionary.isLetter("C")->isVowel());
    auto copy = LetterModel::clone(e);
    EXPECT_NE(copy, e);
    EXPECT_EQ(copy->getChar(), "E");
    EXPECT_EQ(LetterModel::clone(spLetterModel()), nullptr);

    // Changing the language must drop the cached English records too: E was found above and is
    // unknown now. Upper-casing also has to handle letters of more than one byte, such as ș and ă.
    loadNow("ro");
    auto s = dictionary.isLetter("ș");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getChar(), "Ș");
    EXPECT_EQ(dictionary.isLetter("ă")->getChar(), "Ă");
    EXPECT_EQ(dictionary.isLetter("E"), nullptr);
}

TEST_F(DictionaryModelTest, QuestionMarkDrawsFromTheBag)
{
    loadNow("en");
    // A question mark stands for a random letter. The bag is laid out in alphabet order, so 0.0
    // picks its first entry, an A, and 0.999 its last, the single Z.
    random.values = {0.0, 0.999};
    EXPECT_EQ(dictionary.isLetter("?")->getChar(), "A");
    EXPECT_EQ(dictionary.isLetter("?")->getChar(), "Z");
}

TEST_F(DictionaryModelTest, AMissingAlphabetIsLoggedAndGivesNoLetter)
{
    // With no alphabet for the language, the letter calls answer null or an empty list and don't
    // fail, so callers have to check the result. The word list is independent of this and loads as
    // usual.
    dictionary.setAlphabets(platform::Value::object());
    loadNow("en");
    EXPECT_EQ(dictionary.isLetter("A"), nullptr);
    EXPECT_EQ(dictionary.isLetter("?"), nullptr);
    EXPECT_EQ(dictionary.getRandomLetter(), nullptr);
    EXPECT_EQ(dictionary.getRandomVowel(), nullptr);
    EXPECT_TRUE(dictionary.getLettersFrequency(DictionaryModel::LetterBoosts{50, 0}).empty());
    // isLetter("C") is null here as well, so the list passed in holds three nulls and no usable
    // letter.
    EXPECT_EQ(dictionary.wildcardSubstitution({dictionary.isLetter("C"), nullptr, nullptr}), nullptr);
    bool logged = false;
    // Other lines may be logged as well, so the whole log is searched for the message.
    for (const auto& l : logs)
        logged = logged || l.find("Alphabet is not found!") != std::string::npos;
    EXPECT_TRUE(logged);
    // the word list still loads
    EXPECT_TRUE(dictionary.isWordExists("CAT"));
}

TEST_F(DictionaryModelTest, BrokenAlphabetRowsAreSkipped)
{
    platform::Value a = platform::Value::object();
    // A bad row costs only itself. B is not an array, the next row has an empty letter and C's row
    // stops after the letter, so these are skipped, while A before them and D after them stay
    // usable.
    a.set("en", platform::Value::array({testing::row("A", 5, 1, 1), platform::Value("B"),
                                        platform::Value::array({"", 3, 1, 0}), platform::Value::array({"C"}),
                                        testing::row("D", 1e12, 2, 0)}));
    dictionary.setAlphabets(a);
    loadNow("en");
    EXPECT_NE(dictionary.isLetter("A"), nullptr);
    EXPECT_EQ(dictionary.isLetter("C"), nullptr);
    EXPECT_NE(dictionary.isLetter("D"), nullptr);
    // a huge frequency does not size the bag
    EXPECT_NE(dictionary.getRandomLetter(), nullptr);
    EXPECT_FALSE(logs.empty());
}

class LetterBoostTest : public DictionaryModelTest {
protected:
    // The groups overlap on purpose: E is in both, which shows how the two boosts meet on one
    // letter. They are set before English is loaded, and derived tests start with a full,
    // untouched bag.
    void SetUp() override
    {
        DictionaryModelTest::SetUp();
        platform::Value sel = platform::Value::object();
        platform::Value en = platform::Value::object();
        en.set("top5", "ACE");
        en.set("bottom5", "EZ");
        sel.set("en", en);
        dictionary.setSelectedLetters(sel);
        loadNow("en");
    }
    // Turns the ordered rows into a map for lookup by letter. The alphabet's order is lost here,
    // so the order has to be checked on the list itself.
    std::map<std::string, double> frequencies(std::optional<DictionaryModel::LetterBoosts> level)
    {
        auto list = dictionary.getLettersFrequency(level);
        return {list.begin(), list.end()};
    }
};

TEST_F(LetterBoostTest, BoostsScaleTheirGroupsAndTheBottomGroupWins)
{
    struct Case {
        const char* name;
        std::optional<DictionaryModel::LetterBoosts> level;
        std::map<std::string, double> expected;
    };
    const std::map<std::string, double> plain = {{"A", 8}, {"C", 3}, {"E", 12}, {"O", 7.5}, {"T", 9}, {"S", 6}, {"Z", 0.1}};
    // A boost is a percentage added to the frequency: +50 turns A's 8 into 8 × 1.5 = 12, and -100
    // turns Z's 0.1 into 0. A bottom boost of 0 leaves the top boost on E alone, so E is 18 in the
    // third case. With -100 it drops to 0, and the row stays in the list with that zero.
    const Case cases[] = {
        {"no level", std::nullopt, plain},
        {"no boosts", DictionaryModel::LetterBoosts{0, 0}, plain},
        {"top +50", DictionaryModel::LetterBoosts{50, 0},
         {{"A", 12}, {"C", 4.5}, {"E", 18}, {"O", 7.5}, {"T", 9}, {"S", 6}, {"Z", 0.1}}},
        {"bottom -100, E in both", DictionaryModel::LetterBoosts{50, -100},
         {{"A", 12}, {"C", 4.5}, {"E", 0}, {"O", 7.5}, {"T", 9}, {"S", 6}, {"Z", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = frequencies(c.level);
        // The sizes are compared first because got[letter] adds a missing letter with frequency 0,
        // which would pass for an expected 0.
        ASSERT_EQ(got.size(), c.expected.size());
        for (const auto& [letter, f] : c.expected)
            EXPECT_DOUBLE_EQ(got[letter], f) << letter;
    }
    // the rows keep the alphabet's order
    auto list = dictionary.getLettersFrequency(std::nullopt);
    EXPECT_EQ(list.front().first, "A");
    EXPECT_EQ(list.back().first, "Z");
}

TEST_F(LetterBoostTest, ALevelRecordCarriesItsBoosts)
{
    LevelVO level;
    level.top5Frequency = 50;
    level.bottom5Frequency = -100;
    auto list = dictionary.getLettersFrequency(&level);
    std::map<std::string, double> got(list.begin(), list.end());
    EXPECT_DOUBLE_EQ(got["A"], 12);
    EXPECT_DOUBLE_EQ(got["E"], 0);
    // A null level means no boost, so A is back at its plain 8. The cast selects the overload that
    // takes a level record.
    list = dictionary.getLettersFrequency(static_cast<const LevelVO*>(nullptr));
    got = std::map<std::string, double>(list.begin(), list.end());
    EXPECT_DOUBLE_EQ(got["A"], 8);
}

TEST_F(LetterBoostTest, NoGroupForTheLanguageMeansNoBoost)
{
    // A boost applies only to letters in the current language's groups. With no groups set, the
    // +50 finds nothing to scale and A stays at 8.
    dictionary.setSelectedLetters(platform::Value::object());
    EXPECT_DOUBLE_EQ(frequencies(DictionaryModel::LetterBoosts{50, 50})["A"], 8);
}

// Draws up to n letters and counts them by character. It stops at the first null, so a total below
// n means the dictionary ran out of letters to give. The draws take letters out of the bag, so
// calls one after another continue from where the last one stopped.
std::map<std::string, int> drawAll(DictionaryModel& dictionary, size_t n)
{
    std::map<std::string, int> drawn;
    for (size_t i = 0; i < n; ++i) {
        auto l = dictionary.getRandomLetter();
        if (!l)
            break;
        ++drawn[l->getChar()];
    }
    return drawn;
}

TEST_F(LetterBoostTest, TheBagIsDrawnWithoutReplacementAndRefills)
{
    // ceil of each frequency: A8 C3 E12 O8 T9 S6 Z1 = 47 letters
    const std::map<std::string, int> full = {{"A", 8}, {"C", 3}, {"E", 12}, {"O", 8}, {"T", 9}, {"S", 6}, {"Z", 1}};
    // The fixed value picks from inside the bag and not from an end, but the totals don't depend
    // on it: 47 draws without replacement take out the whole bag in any order. The 200 values
    // cover both rounds of 47.
    random.values.assign(200, 0.37);
    EXPECT_EQ(drawAll(dictionary, 47), full);
    EXPECT_EQ(drawAll(dictionary, 47), full); // refilled after the last letter
}

TEST_F(LetterBoostTest, ABoostEmptiesTheBagAndANegativeOneKeepsLettersOut)
{
    random.values.assign(200, 0.0);
    // A value of 0.0 takes the first entry left, so letters come out in alphabet order and the
    // next one can be told in advance.
    drawAll(dictionary, 10); // 8 A and 2 C gone
    dictionary.setLettersFrequency(DictionaryModel::LetterBoosts{0, 0});
    // no boost: the partly drawn bag stays, so the next letter is the third C
    EXPECT_EQ(dictionary.getRandomLetter()->getChar(), "C");
    // A boost other than zero throws away what was left in the bag. The 34 draws below are exactly
    // one new bag without E and Z; the eight A would be missing if the old remainder had been
    // kept.
    dictionary.setLettersFrequency(DictionaryModel::LetterBoosts{0, -100});
    // refilled with the boost: E and Z never come out
    auto drawn = drawAll(dictionary, 8 + 3 + 8 + 9 + 6);
    EXPECT_EQ(drawn, (std::map<std::string, int>{{"A", 8}, {"C", 3}, {"O", 8}, {"T", 9}, {"S", 6}}));
}

TEST_F(LetterBoostTest, RandomVowelsFollowTheirFrequenciesAndLeaveTheBag)
{
    // vowels: A 8, E 12, O ceil(7.5) = 8 -> 28 entries
    random.values = {0.0, 8.0 / 28, 19.99 / 28, 20.0 / 28, 0.9999};
    const char* expected[] = {"A", "E", "E", "O", "O"};
    for (const char* e : expected) {
        auto v = dictionary.getRandomVowel();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getChar(), e);
        EXPECT_TRUE(v->isVowel());
    }
    random.values.assign(100, 0.0);
    // The five vowel draws have moved the position in the script, and assigning new values doesn't
    // move it back.
    random.next = 0;
    EXPECT_EQ(drawAll(dictionary, 47).size(), 7u); // the bag was untouched
}

TEST_F(DictionaryModelTest, WildcardTakesTheBestScoringLetterThatMakesAWord)
{
    loadNow("en");
    // Gives null for a letter outside the alphabet, and a null counts as a gap. The cases must use
    // only letters of the English fixture, or they would test something else.
    auto L = [this](const char* c) { return dictionary.isLetter(c); };
    // A gap can be a record without a letter, as here, or a null pointer. Both are accepted.
    const spLetterModel gap = std::make_shared<const LetterModel>();
    struct Case {
        const char* name;
        std::vector<spLetterModel> letters;
        const char* expected; // nullptr: none
    };
    const Case cases[] = {
        {"C ? T: O (2 points) beats A", {L("C"), gap, L("T")}, "O"},
        {"gap as none", {L("C"), nullptr, L("T")}, "O"},
        {"first letter", {gap, L("E"), L("A")}, "T"},
        {"no fit", {L("Z"), gap, L("Z")}, nullptr},
        {"two records", {L("C"), gap}, nullptr},
        {"no gap", {L("C"), L("A"), L("T")}, nullptr},
        {"four letters", {L("O"), gap, L("T"), L("S")}, "A"},
        // two gaps: the first is answered with a letter that some second letter completes
        {"two gaps", {L("C"), gap, gap}, "O"},
        {"empty", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = dictionary.wildcardSubstitution(c.letters);
        if (!c.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->getChar(), c.expected);
        }
    }
    // the result is a record of its own
    EXPECT_NE(dictionary.wildcardSubstitution({L("C"), gap, L("T")}), L("O"));
}

TEST_F(DictionaryModelTest, AWordOfFewerThanThreeLettersNeverCountsWhateverTheListHolds)
{
    // The short words are really in these lists, in the main and the tutorial one, so only the
    // length rule can turn them down. The files are replaced before the loads, because a load
    // takes the list as it is then.
    files.files["/assets/en_dict.bin"] = dictionaryBytes("AT\nCAT\nOX", "TO\nTOE");
    files.files["/assets/ro_dict.bin"] = dictionaryBytes("ȘA\nȘĂ\nȘAT");
    loadNow("en");
    struct Case {
        const char* word;
        bool tutorial;
        bool expected;
    };
    for (const Case& c : {Case{"AT", false, false}, Case{"OX", false, false}, Case{"TO", true, false},
                          Case{"CAT", false, true}, Case{"TOE", true, true}}) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(dictionary.isWordExists(c.word, c.tutorial), c.expected);
    }
    // letters are counted, not bytes: two two-byte letters are still two letters
    loadNow("ro");
    EXPECT_FALSE(dictionary.isWordExists("ȘĂ"));
    EXPECT_FALSE(dictionary.isWordExists("ȘA"));
    EXPECT_TRUE(dictionary.isWordExists("ȘAT"));
}

TEST_F(DictionaryModelTest, WildcardIsChosenAgainstTheListTheChainIsCheckedIn)
{
    // the main list holds CAT and COT, the tutorial list only CAT: O scores more but is no
    // tutorial word
    loadNow("en");
    auto L = [this](const char* c) { return dictionary.isLetter(c); };
    const spLetterModel gap = std::make_shared<const LetterModel>();
    auto main = dictionary.wildcardSubstitution({L("C"), gap, L("T")});
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getChar(), "O");
    // The same letters give another answer for the other list. Choosing O here would fill the gap
    // with a letter whose word the tutorial check then refuses.
    auto tutorial = dictionary.wildcardSubstitution({L("C"), gap, L("T")}, true);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getChar(), "A");
    EXPECT_EQ(dictionary.wildcardSubstitution({L("Z"), gap, L("T")}, true), nullptr);

    // with two gaps the one asked for is answered: T E A and S E A, asked for the last gap
    struct Case {
        std::vector<spLetterModel> letters;
        // The position of the gap to fill. With E in the middle, place 2 gets A and place 0 gets
        // T, both from TEA. In the last case place 1 already holds A, so the answer is null
        // although a T at place 2 would make CAT.
        size_t at;
        const char* expected;
    };
    for (const Case& c : {Case{{gap, L("E"), gap}, 2, "A"}, Case{{gap, L("E"), gap}, 0, "T"},
                          Case{{L("C"), L("A"), gap}, 1, nullptr}}) {
        auto got = dictionary.wildcardSubstitution(c.letters, false, c.at);
        if (!c.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->getChar(), c.expected);
        }
    }
}

TEST_F(DictionaryModelTest, WordPointsAreTheLettersPoints)
{
    loadNow("en");
    struct Case {
        const char* word;
        int points;
    };
    // CAT is 3 + 1 + 1 = 5 and ZOO is 10 + 2 + 2 = 14. Points don't depend on the word being in
    // the list: CAX counts C and A, and X adds nothing as it is not in the alphabet. A question
    // mark adds nothing either, so C?T is 3 + 1 and no random letter is drawn for it.
    const Case cases[] = {{"CAT", 5}, {"CAX", 4}, {"", 0}, {"cat", 5}, {"ZOO", 14}, {"C?T", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(WordModel(c.word, &dictionary).getPoints(), c.points);
    }
    WordModel w("CAT", &dictionary);
    // Setting a new word has to replace the points as well, or the 5 of CAT would remain.
    w.setWord("ZOO");
    EXPECT_EQ(w.getWord(), "ZOO");
    EXPECT_EQ(w.getPoints(), 14);
    EXPECT_EQ(WordModel("CAT").getPoints(), 0) << "no dictionary, no letters";
}

TEST_F(DictionaryModelTest, ThreeLetterTableMatchesTheList)
{
    loadNow("en");
    // Looks the index up on each call, which matters because an index belongs to the current
    // alphabet: those taken for English mean nothing after the Romanian load. An unknown letter
    // gives -1, and the table lookup has to accept that and answer false, as with X above.
    const auto i = [this](const char* c) { return dictionary.letterIndex(c); };
    EXPECT_TRUE(dictionary.isWordOfIndices(i("C"), i("A"), i("T")));
    EXPECT_TRUE(dictionary.isWordOfIndices(i("Z"), i("O"), i("O")));
    EXPECT_FALSE(dictionary.isWordOfIndices(i("C"), i("A"), i("S")));
    EXPECT_FALSE(dictionary.isWordOfIndices(i("C"), i("X"), i("T")));
    EXPECT_EQ(i("X"), -1);
    loadNow("ro");
    EXPECT_TRUE(dictionary.isWordOfIndices(i("Ș"), i("A"), i("T")));
    EXPECT_TRUE(dictionary.isWordOfIndices(i("T"), i("Ă"), i("T")));
    EXPECT_FALSE(dictionary.isWordOfIndices(i("T"), i("A"), i("T")));
}

// Each app has its own dictionary: two of them load, check and draw their own language's words
// and letters whatever the other does, and one going away leaves the other as it was.
TEST_F(DictionaryModelTest, TwoDictionariesKeepTheirOwnLanguages)
{
    // Held by pointer so that it can be destroyed before the test ends, while the first dictionary
    // is still in use.
    auto other = std::make_unique<DictionaryModel>();
    DeferredLoader otherFiles;
    otherFiles.files["/assets/ro_dict.bin"] = dictionaryBytes("ȘAT\nTĂT", "ȘAT");
    other->setLoader(otherFiles.loader());
    other->setAlphabets(testing::fixtureAlphabets());
    std::vector<std::pair<std::string, std::string>> otherFailures;
    other->setFailureHandler([&](const std::string& key, const std::string& type) { otherFailures.emplace_back(key, type); });
    int enReady = 0, roReady = 0;
    dictionary.loadData("en", [&] { ++enReady; });
    other->loadData("ro", [&] { ++roReady; });
    ASSERT_EQ(files.pending.size(), 1u);
    ASSERT_EQ(otherFiles.pending.size(), 1u);
    // Only the second dictionary's load is answered. The first has to go on waiting, with its
    // callback not run, until its own file arrives.
    otherFiles.answer();
    EXPECT_EQ(roReady, 1);
    EXPECT_EQ(enReady, 0) << "the other's list is not this one's";
    EXPECT_TRUE(dictionary.loading());
    EXPECT_FALSE(dictionary.isWordExists("ȘAT"));
    files.answer();
    EXPECT_EQ(enReady, 1);

    EXPECT_EQ(dictionary.currentLanguage(), "en");
    EXPECT_EQ(other->currentLanguage(), "ro");
    EXPECT_TRUE(dictionary.isWordExists("CAT"));
    EXPECT_FALSE(dictionary.isWordExists("ȘAT"));
    EXPECT_TRUE(other->isWordExists("ȘAT"));
    EXPECT_FALSE(other->isWordExists("CAT"));
    EXPECT_TRUE(other->isWordExists("ȘAT", true));
    EXPECT_FALSE(dictionary.isWordExists("ȘAT", true));
    ASSERT_NE(dictionary.isLetter("c"), nullptr);
    EXPECT_EQ(other->isLetter("c"), nullptr) << "C is no letter of the Romanian fixture";
    EXPECT_EQ(other->isLetter("ș")->getPoints(), 4);
    EXPECT_EQ(dictionary.isLetter("ș"), nullptr);

    // A level's boosts and a failure stay with the one they happen to.
    platform::Value groups = platform::Value::object();
    platform::Value en = platform::Value::object();
    // Z is the only boosted letter and +100 doubles it, from 0.1 to 0.2. The other dictionary got
    // no groups, so the same boost leaves its A at 10.
    en.set("top5", "Z");
    groups.set("en", en);
    dictionary.setSelectedLetters(groups);
    const auto boosted = dictionary.getLettersFrequency(DictionaryModel::LetterBoosts{100, 0});
    const auto plain = other->getLettersFrequency(DictionaryModel::LetterBoosts{100, 0});
    EXPECT_DOUBLE_EQ(std::find_if(boosted.begin(), boosted.end(), [](const auto& f) { return f.first == "Z"; })->second, 0.2);
    EXPECT_EQ(plain.front(), (std::pair<std::string, double>{"A", 10}));
    // An unknown language falls back to the English file, which this loader doesn't have. The
    // failure must reach the handler of the dictionary that asked and not the first one's.
    other->loadData("xx");
    ASSERT_EQ(otherFiles.pending.size(), 1u);
    otherFiles.answer(); // no English list among the other's files
    EXPECT_EQ(otherFailures.size(), 1u);
    EXPECT_TRUE(failures.empty());

    other.reset();
    EXPECT_TRUE(dictionary.isWordExists("CAT"));
    EXPECT_EQ(dictionary.isLetter("C")->getPoints(), 3);
}

} // namespace
} // namespace game
