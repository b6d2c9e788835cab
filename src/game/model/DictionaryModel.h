#pragma once

#include "game/model/LetterModel.h"
#include "game/model/WordSet.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class LevelVO;

// The current language's word lists and letters. The locator owns the running app's one
// (`Context::dictionaryModel()`) and hands it to the board, the word checks and the loaders; a
// test makes its own.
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
    void setAlphabets(platform::Value alphabets);
    const platform::Value& alphabets() const;
    void setSelectedLetters(platform::Value selectedLetters);

    void loadData(const std::string& lang, std::function<void()> onReady = nullptr);
    // Work a frame gives a word list's load when a scheduler is set: bytes of the list inflated,
    // split and placed (about 4 ms here). Counted in work, not time, so a load takes the same
    // frames on every run and scripted runs and pictures come out the same.
    static constexpr size_t SLICE_BYTES = size_t(1) << 20;
    // A load asked for has not yet come in (nor failed).
    bool loading() const;
    // Runs fn once the list being loaded is in (now when none is loading); dropped if it fails.
    void whenLoaded(std::function<void()> fn);

    // Fewest letters a word has; a shorter entry of a list never counts.
    static constexpr size_t MIN_WORD_LETTERS = 3;

    bool isWordExists(std::string_view word, bool tutorial = false) const;
    spLetterModel isLetter(std::string_view ch);

    LetterFrequencies getLettersFrequency(const std::optional<LetterBoosts>& level);
    void setLettersFrequency(const std::optional<LetterBoosts>& level);
    // The same for a level record (none: no level).
    LetterFrequencies getLettersFrequency(const LevelVO* level);
    void setLettersFrequency(const LevelVO* level);
    spLetterModel getRandomLetter();
    spLetterModel getRandomVowel();
    // Records of a traced chain in order, a blank record ("" or none) for each gap. The letter is
    // found for the gap at `gap` (the first gap when none is given) against the list the chain is
    // checked against: the tutorial list while a tutorial shows.
    spLetterModel wildcardSubstitution(const std::vector<spLetterModel>& letters, bool tutorial = false,
                                       std::optional<size_t> gap = std::nullopt) const;

    const platform::Value& currentAlphabet() const;
    const std::string& currentLanguage() const;

    // Letters of the current alphabet.
    int letterCount() const;
    // Position of a letter in the current alphabet, or -1. No allocation.
    int letterIndex(std::string_view ch) const;
    // True when the main list holds the word made of these three alphabet letters; a flat table
    // built with each load makes this the hint finder's inner test.
    bool isWordOfIndices(int a, int b, int c);

    // Wiring: the shell hands in the asset loader, the failure alert, the log and the
    // language-to-file table; each has a stand-in so a test can run without them. Random draws
    // come from core::Random.
    void setLoader(Loader loader);
    void setFailureHandler(FailureHandler handler);
    void setLogger(Logger logger);
    // With a scheduler a list is inflated and built a slice a frame (of about sliceBytes' work;
    // 0: one piece of work a frame), and more slices in a frame while timeLeft says the frame
    // has time for them; without one, all at once.
    void setScheduler(Scheduler scheduler, size_t sliceBytes = SLICE_BYTES, std::function<bool()> timeLeft = nullptr);
    void setDictionaryFiles(std::map<std::string, std::string> langToPath);
    std::optional<std::string> getDictionaryFile(const std::string& lang) const;
    // Folder that the stand-in loader reads from (the asset root).
    void setBasePath(std::string path);

    DictionaryModel();
    ~DictionaryModel();
    DictionaryModel(const DictionaryModel&) = delete;
    DictionaryModel& operator=(const DictionaryModel&) = delete;

    // Back to the state before the game data.
    void reset();

    // Size of the word sets' memory (text and table), for the benchmark.
    size_t wordsMemoryBytes() const;
    // The main list, whole (the level bot's player reads it).
    const WordSet& words() const;
    // Changes with every load begun and every reset: with the list's size, tells a copy made of
    // words() that it is out of date.
    uint64_t loadGeneration() const;

private:
    void takeAlphabet();
    void onLoaded(uint64_t generation, platform::Bytes bytes);
    void loadSlice(uint64_t generation);
    void onBuilt(uint64_t generation);
    void onFailed(uint64_t generation, const std::string& error);
    void buildLetters();
    void buildTriples();
    double boostFactor(const std::string& letter) const;
    static spLetterModel makeLetter(const Row& row);
    static double random();
    void log(const std::string& line) const;
    bool completesWord(std::vector<std::string_view>& parts, const std::vector<size_t>& gaps, size_t gap,
                       const std::vector<const Row*>& byPoints, std::string& buffer, bool tutorial) const;

    struct State;
    // Shared with the frames a load runs on, so a slice scheduled before the model went finds it
    // gone.
    std::shared_ptr<State> s_;
};

} // namespace game
