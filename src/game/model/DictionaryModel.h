#pragma once

#include "game/model/LetterModel.h"
#include "game/model/WordSet.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class LevelVO;

// The current language's word lists and letters. One list per running app, so every member is
// static.
class DictionaryModel {
public:
    // Fetches a file as binary data and answers exactly once, through one of the two callbacks.
    using Loader = std::function<void(const std::string& path, std::function<void(platform::Bytes)> onComplete,
                                      std::function<void(const std::string& error)> onError)>;
    // The load of a word list failed: the text key to show and the alert type.
    using FailureHandler = std::function<void(const std::string& textKey, const std::string& alertType)>;
    using Logger = std::function<void(const std::string& line)>;
    // Runs a function on a later frame.
    using Scheduler = std::function<void(std::function<void()> fn)>;

    static constexpr const char* DEFAULT_LOCALE = "en";
    static constexpr const char* DICTIONARY_ERROR = "alert_serverError_dictionary";
    static constexpr const char* FATAL_ERROR = "fatalError";
    static constexpr const char* ALPHABET_NOT_FOUND = "Alphabet is not found!";
    // Largest inflated word-list file taken in.
    static constexpr size_t kMaxInflatedBytes = size_t(256) << 20;

    // A level's letter boosts in percent (0 = none).
    struct LetterBoosts {
        int top5Frequency = 0;
        int bottom5Frequency = 0;
    };
    // One parsed alphabet row.
    struct Row;
    // Letter to effective frequency in percent, in the alphabet's order.
    using LetterFrequencies = std::vector<std::pair<std::string, double>>;

    // Set by the loading chain from the game data before the first load.
    static void setAlphabets(platform::Value alphabets);
    static const platform::Value& alphabets();
    static void setSelectedLetters(platform::Value selectedLetters);

    static void loadData(const std::string& lang, std::function<void()> onReady = nullptr);
    // Work a frame gives a word list's load when a scheduler is set: bytes of the list inflated,
    // split and placed (about 4 ms here). Counted in work, not time, so a load takes the same
    // frames on every run and scripted runs and pictures come out the same.
    static constexpr size_t SLICE_BYTES = size_t(1) << 20;
    // A load asked for has not yet come in (nor failed).
    static bool loading();
    // Runs fn once the list being loaded is in (now when none is loading); dropped if it fails.
    static void whenLoaded(std::function<void()> fn);

    // Fewest letters a word has; a shorter entry of a list never counts.
    static constexpr size_t MIN_WORD_LETTERS = 3;

    static bool isWordExists(std::string_view word, bool tutorial = false);
    static spLetterModel isLetter(std::string_view ch);

    static LetterFrequencies getLettersFrequency(const std::optional<LetterBoosts>& level);
    static void setLettersFrequency(const std::optional<LetterBoosts>& level);
    // The same for a level record (none: no level).
    static LetterFrequencies getLettersFrequency(const LevelVO* level);
    static void setLettersFrequency(const LevelVO* level);
    static spLetterModel getRandomLetter();
    static spLetterModel getRandomVowel();
    // Records of a traced chain in order, a blank record ("" or none) for each gap. The letter is
    // found for the gap at `gap` (the first gap when none is given) against the list the chain is
    // checked against: the tutorial list while a tutorial shows.
    static spLetterModel wildcardSubstitution(const std::vector<spLetterModel>& letters, bool tutorial = false,
                                              std::optional<size_t> gap = std::nullopt);

    static const platform::Value& currentAlphabet();
    static const std::string& currentLanguage();

    // Letters of the current alphabet.
    static int letterCount();
    // Position of a letter in the current alphabet, or -1. No allocation.
    static int letterIndex(std::string_view ch);
    // True when the main list holds the word made of these three alphabet letters; a flat table
    // built with each load makes this the hint finder's inner test.
    static bool isWordOfIndices(int a, int b, int c);

    // Wiring: the shell hands in the asset loader, the failure alert, the log and the
    // language-to-file table; each has a stand-in so a test can run without them. Random draws
    // come from core::Random.
    static void setLoader(Loader loader);
    static void setFailureHandler(FailureHandler handler);
    static void setLogger(Logger logger);
    // With a scheduler a list is inflated and built a slice a frame (of about sliceBytes' work;
    // 0: one piece of work a frame), and more slices in a frame while timeLeft says the frame
    // has time for them; without one, all at once.
    static void setScheduler(Scheduler scheduler, size_t sliceBytes = SLICE_BYTES,
                             std::function<bool()> timeLeft = nullptr);
    // The frames a load runs on are going (the app ends): a load not in yet is dropped, and the
    // next loadData loads its list afresh whatever the language.
    static void dropLoad();
    static void setDictionaryFiles(std::map<std::string, std::string> langToPath);
    static std::optional<std::string> getDictionaryFile(const std::string& lang);
    // Folder that the stand-in loader reads from (the asset root).
    static void setBasePath(std::string path);

    // Back to the state before the game data (for tests and the app's restart).
    static void reset();

    // Size of the word sets' memory (text and table), for the benchmark.
    static size_t wordsMemoryBytes();
    // The main list, whole (the level bot's player reads it).
    static const WordSet& words();
    // Changes with every load begun and every reset: with the list's size, tells a copy made of
    // words() that it is out of date.
    static uint64_t loadGeneration();

private:
    static void takeAlphabet();
    static void onLoaded(uint64_t generation, platform::Bytes bytes);
    static void loadSlice(uint64_t generation);
    static void onBuilt(uint64_t generation);
    static void onFailed(uint64_t generation, const std::string& error);
    static void buildLetters();
    static void buildTriples();
    static double boostFactor(const std::string& letter);
    static spLetterModel makeLetter(const Row& row);
    static double random();
    static void log(const std::string& line);
    static bool completesWord(std::vector<std::string_view>& parts, const std::vector<size_t>& gaps, size_t gap,
                              const std::vector<const Row*>& byPoints, std::string& buffer, bool tutorial);
};

} // namespace game
