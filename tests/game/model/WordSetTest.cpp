/*
 * Checks a set of newline-separated words against plain standard containers that hold the same
 * words, over hand-written texts and large random ones. A typical test builds the text and a
 * reference side by side, constructs the set once, then probes it with stored words and with near
 * misses, and compares its size and listing. The random generators have fixed seeds, so a failing
 * word comes back on the next run. The later tests build the same set through its builder, in
 * steps, and expect the result to match a set built in one go.
 */
#include "game/model/WordSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <unordered_set>

namespace game {
namespace {

// A multiset, so an entry that the set visits twice appears twice here; a plain set would hide the
// repeat.
std::multiset<std::string> contents(const WordSet& s)
{
    std::multiset<std::string> out;
    s.forEach([&](std::string_view w) { out.emplace(w); });
    return out;
}

// The set built one piece of work at a time, and how many pieces that took.
WordSet builtInPieces(std::string_view text, size_t* pieces = nullptr)
{
    WordSet::Builder builder(text);
    // Starts at one because the loop's opening statement already runs a step before the first
    // increment. The loop ends only if a step given zero still makes progress.
    size_t count = 1;
    for (builder.step(0); !builder.done(); builder.step(0))
        ++count;
    if (pieces)
        *pieces = count;
    return builder.take();
}

TEST(WordSetTest, EntriesAreKeptOnceExactlyAsWritten)
{
    const std::string longWord(300, 'X'); // past a length byte
    // Five distinct entries come out of this: CAT, DOG, CAT with a carriage return, the long word
    // and "A B". Only the newline separates, so the carriage return and the space stay part of
    // their words, and blank lines add nothing.
    WordSet s("\n\nCAT\nDOG\nCAT\n\nCAT\r\n" + longWord + "\n" + longWord + "\nA B\n");
    struct Case {
        std::string word;
        bool expected;
    };
    // The refused words sit close to stored ones: another case, a prefix, an extension, two
    // neighbours joined by their separator, and the long word one byte longer or shorter.
    const Case cases[] = {
        {"CAT", true},     {"DOG", true},  {"CAT\r", true}, {"A B", true}, {longWord, true},
        {"", false},       {"cat", false}, {"CA", false},   {"CATS", false}, {"CAT\nDOG", false},
        {longWord + "X", false}, {std::string(299, 'X'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.contains(c.word), c.expected) << c.word.substr(0, 20);
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(contents(s), (std::multiset<std::string>{"A B", "CAT", "CAT\r", "DOG", longWord}));
}

TEST(WordSetTest, EmptyAndClearedSetsHoldNothing)
{
    for (const char* text : {"", "\n", "\n\n\n"}) {
        // The braces matter: with parentheses this line would declare a function named s instead
        // of building a set.
        WordSet s{std::string(text)};
        EXPECT_TRUE(s.empty());
        EXPECT_FALSE(s.contains(""));
        EXPECT_FALSE(s.contains("A"));
    }
    WordSet s("ONE\nTWO");
    s.clear();
    EXPECT_FALSE(s.contains("ONE"));
    EXPECT_EQ(s.size(), 0u);
    // Filling the set again after a clear must bring in the new word without reviving the old
    // ones.
    s.assign("THREE");
    EXPECT_TRUE(s.contains("THREE"));
    EXPECT_FALSE(s.contains("ONE"));
}

TEST(WordSetTest, AgreesWithAPlainSetOnALargeRandomList)
{
    // enough words for many buckets and groups, with repeats and UTF-8 letters
    std::mt19937 rng(11);
    // The last three letters take two bytes each in UTF-8, so a word of up to nine letters can be
    // up to 18 bytes long.
    const std::vector<std::string> letters = {"A", "B", "C", "D", "E", "Ă", "Ș", "Ö"};
    std::unordered_set<std::string> reference;
    std::string text;
    for (int i = 0; i < 60000; ++i) {
        std::string w;
        const int n = 1 + static_cast<int>(rng() % 9);
        for (int k = 0; k < n; ++k)
            w += letters[rng() % letters.size()];
        reference.insert(w);
        text += w;
        text += '\n';
        if (i % 7 == 0)
            text += w + "\n"; // a repeat
    }
    WordSet s(text);
    EXPECT_EQ(s.size(), reference.size());
    for (const auto& w : reference)
        ASSERT_TRUE(s.contains(w)) << w;
    // Counts a disagreement in either direction. Short random words are often real entries, so the
    // expected answer is taken from the reference; words of ten letters are longer than any stored
    // one and must be refused.
    size_t falsePositives = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string w;
        const int n = 1 + static_cast<int>(rng() % 10);
        for (int k = 0; k < n; ++k)
            w += letters[rng() % letters.size()];
        if (s.contains(w) != (reference.count(w) > 0))
            ++falsePositives;
    }
    EXPECT_EQ(falsePositives, 0u);
    auto all = contents(s);
    EXPECT_EQ(all.size(), reference.size());
    // The size alone would miss one word listed twice while another is skipped; removing repeats
    // makes that case come out one short.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), reference.size());
}

TEST(WordSetTest, NearMissesOfEveryWordAreTurnedAway)
{
    // a word with one letter changed shares most of its bytes, so it probes the filter and the
    // bucket scan where they are weakest; every word is still found
    std::mt19937 rng(5);
    std::vector<std::string> words;
    std::unordered_set<std::string> reference;
    std::string text;
    for (int i = 0; i < 40000; ++i) {
        std::string w;
        const int n = 3 + static_cast<int>(rng() % 14);
        for (int k = 0; k < n; ++k)
            w += static_cast<char>('A' + rng() % 26);
        // Only the first occurrence goes into the list, while the text keeps the repeats.
        if (reference.insert(w).second)
            words.push_back(w);
        text += w + "\n";
    }
    WordSet s(text);
    size_t wrong = 0;
    for (const auto& w : words) {
        ASSERT_TRUE(s.contains(w)) << w;
        for (size_t at : {size_t(0), w.size() / 2, w.size() - 1}) {
            std::string near = w;
            // Stored words use capitals only, so a lowercase letter makes a word that can't be an
            // entry. The longer and shorter variants below can be real words, for example "ABC"
            // cut from "ABCD", so those are checked against the reference.
            near[at] = 'q';
            std::string longer = w + "A";
            wrong += s.contains(near) + (s.contains(longer) != (reference.count(longer) > 0));
        }
        wrong += s.contains(std::string_view(w).substr(0, w.size() - 1)) !=
                 (reference.count(w.substr(0, w.size() - 1)) > 0);
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(WordSetTest, LongWordsAmongShortOnesShiftNoBucket)
{
    // buckets of 255 bytes or more are sized out of line; the buckets after them must still start
    // where their words are
    std::mt19937 rng(8);
    std::vector<std::string> words;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        // One word in ten is 250 to 649 bytes long, the others 3 to 12, so lengths on both sides
        // of 255 are mixed in with short words.
        std::string w(i % 10 == 0 ? 250 + rng() % 400 : 3 + rng() % 10, 'A');
        for (auto& c : w)
            c = static_cast<char>('A' + rng() % 26);
        words.push_back(w);
        text += w + "\n";
    }
    WordSet s(text);
    for (const auto& w : words) {
        ASSERT_TRUE(s.contains(w)) << w.substr(0, 20);
        // The newline is the byte that follows the word in the source text, so a comparison
        // running one byte too far would accept this.
        EXPECT_FALSE(s.contains(w + "\n"));
    }
}

TEST(WordSetTest, EveryLengthIsComparedInFullAtEachPieceOfTheWord)
{
    // words are compared in eight-byte pieces, the last one overlapping the one before; a change
    // at any byte, at either end of a piece, must be seen, for every length a table takes and
    // past it (zero bytes too, which read like a free slot)
    std::mt19937 rng(17);
    std::vector<std::string> words;
    std::string text;
    for (size_t n = 1; n <= 56; ++n)
        for (int k = 0; k < 30; ++k) {
            std::string w(n, 'A');
            for (auto& c : w)
                c = static_cast<char>('A' + rng() % 26);
            // Lengths one and two are left out: a one-byte word would become all zeros, and the
            // check at the end of this test expects no such word in the set.
            if (k == 0 && n > 2)
                w[n / 2] = '\0';
            words.push_back(w);
            text += w + "\n";
        }
    // The explicit lengths are needed because a string built from a bare literal would stop at the
    // first zero byte.
    const std::string zeros("\0\0\0", 3), leadingZero("\0AB", 3);
    text += leadingZero + "\n";
    WordSet s(text);
    // Thirty one-letter words drawn from 26 letters must repeat, so the expected size is that of
    // the reference and not the number of words generated.
    std::unordered_set<std::string> reference(words.begin(), words.end());
    reference.insert(leadingZero);
    EXPECT_EQ(s.size(), reference.size());
    EXPECT_TRUE(s.contains(leadingZero));
    EXPECT_FALSE(s.contains(zeros));
    EXPECT_FALSE(s.contains(std::string("\0AC", 3)));
    size_t wrong = 0;
    for (const auto& w : words) {
        ASSERT_TRUE(s.contains(w)) << w.size();
        // First and last bytes of the eight-byte pieces, plus the word's own last byte. For a
        // 20-byte word this tries 0, 7, 8, 15, 16 and 19 and skips the rest.
        for (size_t at : {size_t(0), size_t(7), size_t(8), size_t(15), size_t(16), size_t(23), size_t(24), size_t(31),
                          size_t(32), size_t(39), size_t(40), size_t(47), w.size() - 1}) {
            if (at >= w.size())
                continue;
            for (char c : {'\0', 'a', '\xC3'}) {
                std::string near = w;
                near[at] = c;
                // The replacement can equal the byte already there: a 16-byte word with its zero
                // at index 8 is unchanged by a zero written at 8, and must still be found. Hence
                // the lookup in the reference.
                wrong += s.contains(near) != (reference.count(near) > 0);
            }
        }
        wrong += s.contains(std::string(w.size(), '\0'));
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(contents(s).size(), reference.size());
}

TEST(WordSetTest, CrowdedListsOfOneLengthKeepEveryWord)
{
    // many words of one length fill a table's pages unevenly, so a few words find no bucket and
    // are kept apart; each is found once, listed once, and its near misses are refused
    for (size_t count : {size_t(5), size_t(90), size_t(3000), size_t(200000)}) {
        std::mt19937 rng(static_cast<unsigned>(count));
        std::unordered_set<std::string> reference;
        std::string text;
        // Loops on the number of distinct words, so the set's size can be compared with the count
        // directly, although about one word in five is written twice.
        while (reference.size() < count) {
            std::string w(12, 'A');
            for (auto& c : w)
                c = static_cast<char>('A' + rng() % 26);
            if (reference.insert(w).second) {
                text += w + "\n";
                if (rng() % 5 == 0)
                    text += w + "\n";
            }
        }
        WordSet s(text);
        EXPECT_EQ(s.size(), count);
        size_t wrong = 0;
        for (const auto& w : reference) {
            wrong += !s.contains(w);
            std::string near = w;
            near[rng() % near.size()] = 'q';
            wrong += s.contains(near);
        }
        EXPECT_EQ(wrong, 0u) << count;
        const auto all = contents(s);
        EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), count);
        EXPECT_EQ(all.size(), count);
    }
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST(WordSetBuilderTest, ASetBuiltPieceByPieceHoldsWhatOneBuiltAtOnceHolds)
{
    std::mt19937 rng(23);
    std::string large;
    // Six letters and lengths from 1 to 56 give many repeats among the short words, as only six
    // one-letter words exist.
    for (int i = 0; i < 60000; ++i) {
        const size_t n = 1 + rng() % 56;
        for (size_t k = 0; k < n; ++k)
            large += static_cast<char>('A' + rng() % 6);
        large += i % 7 ? "\n" : "\n\n"; // empty entries too
    }
    large += large.substr(0, 5000); // repeats, placed in later runs
    const std::string oneLength = [] {
        std::string t;
        // Starting at 100000 keeps the digits at six, so each word is seven bytes long.
        for (int i = 0; i < 30000; ++i)
            t += "W" + std::to_string(100000 + i) + "\n";
        return t;
    }();
    const std::string cases[] = {"", "\n\n", "CAT", "CAT\nCAT\nDOG", std::string(40, 'L') + "\nCAT",
                                 std::string(56, 'L') + "\nCAT", oneLength, large};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        const WordSet whole(text);
        size_t pieces = 0;
        const WordSet sliced = builtInPieces(text, &pieces);
        EXPECT_EQ(sliced.size(), whole.size());
        EXPECT_EQ(contents(sliced), contents(whole));
        // Only the last two texts are this long; the small ones may finish in a few steps.
        if (text.size() > 100000) {
            EXPECT_GT(pieces, 100u) << "a large list is built in many pieces";
        }
    }
    // near misses of the large list are refused by both
    const WordSet whole(large), sliced = builtInPieces(large);
    // A stride of 37 often lands inside a word, so the piece up to the next newline may or may not
    // be an entry. The two sets are therefore compared with each other; landing on a newline gives
    // an empty piece, which is skipped.
    for (size_t at = 0; at + 1 < 20000; at += 37) {
        std::string w = large.substr(at, large.find('\n', at) - at);
        if (w.empty())
            continue;
        EXPECT_EQ(sliced.contains(w), whole.contains(w)) << w;
        // The letters stop at F, so a word ending in Z can't be stored.
        w.back() = 'Z';
        EXPECT_FALSE(sliced.contains(w)) << w;
    }
}

TEST(WordSetTest, TheWordsOfOneLengthAreListedOnceEachWithNoOther)
{
    // one crowded length (some words find no bucket), long words kept apart, a zero byte first
    std::string text;
    std::multiset<std::string> all;
    for (int i = 0; i < 50000; ++i) {
        // 37 shares no factor with 50000, so the remainders visit each number once, in scattered
        // order: i = 1 gives Q1000037 and i = 1352 gives Q1000024. Each word is eight bytes long.
        const std::string w = "Q" + std::to_string(1000000 + i * 37 % 50000);
        text += w + "\n" + w + "\n";
        all.insert(w);
    }
    for (size_t n = 1; n <= 56; ++n) {
        const std::string w = std::string(n, 'A' + n % 26);
        text += w + "\n";
        all.insert(w);
    }
    const std::string zeroFirst("\0ZZ", 3);
    text += zeroFirst + "\n";
    all.insert(zeroFirst);
    const WordSet set(text);
    // Length 8 should list 50001 words, the crowded ones plus one run of a single letter; length 3
    // lists two, because of the word with a leading zero; the other lengths list one.
    for (size_t n : {size_t(1), size_t(3), size_t(8), size_t(32), size_t(33), size_t(40), size_t(41), size_t(48),
                     size_t(49), size_t(56)}) {
        std::multiset<std::string> listed, expected;
        set.forEachOfLength(n, [&](std::string_view w) { listed.emplace(w); });
        for (const auto& w : all)
            if (w.size() == n)
                expected.insert(w);
        EXPECT_EQ(listed, expected) << n << " bytes";
    }
}

TEST(WordSetBuilderTest, TakingBeforeTheEndGivesNoHalfBuiltSet)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "WORD" + std::to_string(i) + "\n";
    WordSet::Builder builder(text);
    builder.step(0);
    // The test means something only if one smallest step leaves work to do, so it stops here
    // otherwise.
    ASSERT_FALSE(builder.done());
    // An early take must also leave the builder usable: the same builder goes on stepping below
    // and is taken from again once done.
    EXPECT_TRUE(builder.take().empty());
    while (!builder.done())
        builder.step(SIZE_MAX);
    const WordSet set = builder.take();
    EXPECT_EQ(set.size(), 20000u);
    EXPECT_TRUE(set.contains("WORD19999"));
}

} // namespace
} // namespace game
