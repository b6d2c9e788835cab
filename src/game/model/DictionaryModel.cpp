/*
 * Holds the alphabet and word lists of one language, answers whether words exist and deals letters
 * by their frequency. loadData picks the file and takes the alphabet, then the bytes pass through
 * onLoaded, loadSlice and onBuilt, each of which drops out when a newer load has begun. All state
 * sits in one shared State that callbacks watch through a weak pointer. setAlphabets has to come
 * before loadData, which reads the rows of the language at its start. Letter records, the letter
 * bag and the three-letter table are built from those rows on first use.
 */
#include "game/model/DictionaryModel.h"
#include "core/service/LogUtil.h"

#include "core/utils/Random.h"
#include "game/model/DictionaryFile.h"
#include "game/model/LetterCase.h"
#include "game/model/WordListLoad.h"
#include "game/model/vos/LevelVO.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace game {

namespace {

// Together with equal_to<> this lets find take a string_view, so a lookup builds no temporary
// string. Stored keys are hashed as views too, which gives both sides the same hash.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using ViewMap = std::unordered_map<std::string, V, ViewHash, std::equal_to<>>;

// Most copies of one letter in the bag, whatever a row's frequency says: the game data is outside
// input and must never size an allocation.
constexpr double kMaxCopies = 1000;
// Alphabets up to this size get the flat three-letter table (kMaxTripleLetters^3 bits).
constexpr int kMaxTripleLetters = 64;
// Each gap multiplies the wildcard search by the size of the alphabet: with 26 letters three gaps
// mean up to 17576 words to try, a fourth would make it 456976.
constexpr size_t kMaxGaps = 3;

// Built once and copied into each State, so setDictionaryFiles changes one model's table only. The
// paths start with a slash because the base path is put straight before them: "." and
// "/assets/en_dict.bin" give "./assets/en_dict.bin".
const std::map<std::string, std::string>& defaultFiles()
{
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> m;
        for (const char* lang : {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"})
            m[lang] = std::string("/assets/") + lang + "_dict.bin";
        return m;
    }();
    return files;
}

} // namespace

// One accepted row of the alphabet. Its position in State::rows is the letter's index everywhere
// else in this model.
struct DictionaryModel::Row {
    std::string letter;
    double frequency = 0;
    int points = 0;
    bool vowel = false;
};

using AlphabetRow = DictionaryModel::Row;

// indexOf, letterPool and triples all name letters by their position in rows, so they are
// worthless once rows changes and must be emptied or rebuilt with it.
struct DictionaryModel::State {
    // The language really in use, which is the default one when the language asked for has no
    // file. Unset until the first load.
    std::optional<std::string> lang;
    platform::Value alphabets = platform::Value::object();
    platform::Value alphabet = platform::Value::array();
    std::vector<AlphabetRow> rows;
    bool hasAlphabet = false;
    platform::Value selectedLetters = platform::Value::object();
    WordSet words;
    WordSet tutorialWords;
    ViewMap<spLetterModel> letters;
    bool lettersBuilt = false;
    ViewMap<int> indexOf;
    ViewMap<double> letterFrequency;
    // The bag of letters: one entry per copy, each an index into rows. Draws take entries out, and
    // an empty bag is filled again.
    std::vector<uint16_t> letterPool;
    // One bit for each ordered triple of letter indices, set when the three letters form a word.
    std::vector<uint64_t> triples;
    // Letters along each side of the table; 0 means there is no table.
    int tripleSide = 0;
    bool triplesBuilt = false;
    // Belongs to the current load and is replaced by the next one, unlike the waiting list, which
    // collects callers until a load ends.
    std::function<void()> onReady;
    std::vector<std::function<void()>> waiting;
    std::unique_ptr<WordListLoad> pending;
    bool loading = false;
    // Number of the newest load; callbacks carry the number they were made with and do nothing
    // when it differs.
    uint64_t generation = 0;

    std::map<std::string, std::string> files = defaultFiles();
    std::string basePath = ".";
    DictionaryModel::Loader loader;
    DictionaryModel::FailureHandler onFailure;
    DictionaryModel::Logger logger;
    DictionaryModel::Scheduler scheduler;
    size_t sliceBytes = DictionaryModel::SLICE_BYTES;
    std::function<bool()> timeLeft;
};

namespace {

// The loader used when none is set. It reads at once, so one of the two callbacks runs before it
// returns and loadData may end with the load already over.
void readFile(const std::string& path, std::function<void(platform::Bytes)> onComplete,
              std::function<void(const std::string&)> onError)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        onError("cannot open " + path);
        return;
    }
    platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        onError("cannot read " + path);
        return;
    }
    onComplete(std::move(bytes));
}

} // namespace

DictionaryModel::DictionaryModel() : s_(std::make_shared<State>()) {}

DictionaryModel::~DictionaryModel() = default;

// Takes effect with the next load of another language; rows already taken stay as they are.
void DictionaryModel::setAlphabets(platform::Value alphabets)
{
    s_->alphabets = alphabets.isObject() ? std::move(alphabets) : platform::Value::object();
}

const platform::Value& DictionaryModel::alphabets() const { return s_->alphabets; }

void DictionaryModel::setSelectedLetters(platform::Value selectedLetters)
{
    s_->selectedLetters = selectedLetters.isObject() ? std::move(selectedLetters) : platform::Value::object();
}

void DictionaryModel::setLoader(Loader loader) { s_->loader = std::move(loader); }
void DictionaryModel::setFailureHandler(FailureHandler handler) { s_->onFailure = std::move(handler); }
void DictionaryModel::setLogger(Logger logger) { s_->logger = std::move(logger); }
// With an empty scheduler the whole list is read in one go and sliceBytes is not used. timeLeft
// may be empty, which means one slice per scheduled call.
void DictionaryModel::setScheduler(Scheduler scheduler, size_t sliceBytes, std::function<bool()> timeLeft)
{
    s_->scheduler = std::move(scheduler);
    s_->sliceBytes = sliceBytes;
    s_->timeLeft = std::move(timeLeft);
}
// Replaces the whole table. A language that is not in it falls back to DEFAULT_LOCALE, so without
// an entry for that one the load fails.
void DictionaryModel::setDictionaryFiles(std::map<std::string, std::string> langToPath)
{
    s_->files = std::move(langToPath);
}
void DictionaryModel::setBasePath(std::string path) { s_->basePath = std::move(path); }

std::optional<std::string> DictionaryModel::getDictionaryFile(const std::string& lang) const
{
    auto it = s_->files.find(lang);
    if (it == s_->files.end())
        return std::nullopt;
    return it->second;
}

// Callbacks still waiting are dropped without being called, and the hooks must be set again
// afterwards. The State object itself lives on, so weak pointers to it still lock; the generation
// is therefore counted up, not zeroed, or a later load could get the number of an old one.
void DictionaryModel::reset()
{
    State& s = *s_;
    s.lang.reset();
    s.alphabets = platform::Value::object();
    s.alphabet = platform::Value::array();
    s.rows.clear();
    s.hasAlphabet = false;
    s.selectedLetters = platform::Value::object();
    s.words.clear();
    s.tutorialWords.clear();
    s.letters.clear();
    s.lettersBuilt = false;
    s.indexOf.clear();
    s.letterFrequency.clear();
    s.letterPool.clear();
    s.triples.clear();
    s.tripleSide = 0;
    s.onReady = nullptr;
    s.waiting.clear();
    s.pending.reset();
    s.loading = false;
    ++s.generation; // a load still running is forgotten
    s.files = defaultFiles();
    s.basePath = ".";
    s.loader = nullptr;
    s.onFailure = nullptr;
    s.logger = nullptr;
    s.scheduler = nullptr;
    s.sliceBytes = SLICE_BYTES;
    s.timeLeft = nullptr;
}

double DictionaryModel::random() { return core::Random::next(); }

void DictionaryModel::log(const std::string& line) const
{
    if (s_->logger)
        s_->logger(line);
    else
        core::LogUtil::debugLine("DictionaryModel: " + line);
}

// Needs lang to be set. Without rows for the language hasAlphabet stays false and letter requests
// give null, but the word list is still loaded.
void DictionaryModel::takeAlphabet()
{
    State& s = *s_;
    s.rows.clear();
    s.indexOf.clear();
    s.hasAlphabet = false;
    s.alphabet = platform::Value::array();
    const platform::Value rows = s.alphabets.get(*s.lang);
    if (!rows.isArray()) {
        log(std::string(ALPHABET_NOT_FOUND) + " (" + *s.lang + ")");
        return;
    }
    s.alphabet = rows;
    s.hasAlphabet = true;
    for (size_t i = 0; i < rows.length(); ++i) {
        const platform::Value row = rows.get(i);
        const platform::Value letter = row.get(size_t(0));
        if (!row.isArray() || !letter.isString() || letter.asString().empty() || !row.get(size_t(1)).isNumber()) {
            log("alphabet row " + std::to_string(i) + " of " + *s.lang + " skipped: not [letter, frequency, points, vowel]");
            continue;
        }
        AlphabetRow r;
        r.letter = letter.asString();
        r.frequency = row.get(size_t(1)).toNumber();
        // A NaN or infinity could not be turned into a number of copies; as 0 the letter simply
        // gets none in the bag.
        if (!std::isfinite(r.frequency))
            r.frequency = 0;
        r.points = row.get(size_t(2)).toInt32();
        r.vowel = row.get(size_t(3)).toInt32() == 1;
        // This must come before the push, while the size of rows is still the index of this row,
        // and before the move empties r. A letter listed twice keeps its first index. Skipped rows
        // take no index, so indices can differ from positions in the game data.
        s.indexOf.emplace(r.letter, static_cast<int>(s.rows.size()));
        s.rows.push_back(std::move(r));
    }
}

void DictionaryModel::loadData(const std::string& lang, std::function<void()> onReady)
{
    State& s = *s_;
    // A repeated call for the language in use loads nothing: the callback runs now or joins those
    // waiting.
    if (s.lang && *s.lang == lang) {
        whenLoaded(std::move(onReady)); // that list may still be coming in
        return;
    }
    std::string use = lang;
    auto file = getDictionaryFile(use);
    if (!file) {
        use = DEFAULT_LOCALE;
        file = getDictionaryFile(use);
    }
    // Everything of the old language is cleared before the loader is called, because a loader may
    // answer before it returns.
    s.onReady = std::move(onReady);
    s.pending.reset();
    s.loading = true;
    s.words.clear();
    s.tutorialWords.clear();
    s.triples.clear();
    s.tripleSide = 0;
    s.triplesBuilt = false;
    s.letters.clear();
    s.lettersBuilt = false;
    s.letterPool.clear();
    // Set first, since takeAlphabet looks up the rows by it.
    s.lang = use;
    takeAlphabet();

    // Each load has its number; an answer to a load that a newer one replaced is dropped, so the
    // lists of two languages never mix and the newer callback is the one that runs.
    const uint64_t generation = ++s.generation;
    // Reported only after the new number is given out, as onFailed ignores any other.
    if (!file) {
        onFailed(generation, "no word list for " + use);
        return;
    }
    // An answer that comes after the model went finds nobody.
    std::weak_ptr<State> alive = s_;
    auto complete = [this, alive, generation](platform::Bytes bytes) {
        if (alive.lock())
            onLoaded(generation, std::move(bytes));
    };
    auto fail = [this, alive, generation](const std::string& error) {
        if (alive.lock())
            onFailed(generation, error);
    };
    // A loader that was set gets the path as it stands in the table; the base path is added only
    // for the built-in reader.
    if (s.loader)
        s.loader(*file, std::move(complete), std::move(fail));
    else
        readFile(s.basePath + *file, std::move(complete), std::move(fail));
}

void DictionaryModel::onLoaded(uint64_t generation, platform::Bytes bytes)
{
    State& s = *s_;
    if (generation != s.generation)
        return;
    // An exception from the data ends as an ordinary failed load and does not reach the loader
    // that delivered the bytes.
    try {
        s.pending = std::make_unique<WordListLoad>(std::move(bytes), kMaxInflatedBytes);
    } catch (const std::exception& e) {
        onFailed(generation, e.what());
        return;
    }
    loadSlice(generation);
}

// A slice of the load (more while the frame has time); the next one runs on the next frame, so
// no frame waits for a whole list.
void DictionaryModel::loadSlice(uint64_t generation)
{
    State& s = *s_;
    if (generation != s.generation || !s.pending)
        return;
    try {
        // Without a scheduler the limit is SIZE_MAX, so one step may take everything. With one,
        // further slices run in the same call as long as timeLeft says so; otherwise pending keeps
        // its place for the next call.
        while (!s.pending->step(s.scheduler ? s.sliceBytes : SIZE_MAX)) {
            if (s.timeLeft && s.timeLeft())
                continue;
            s.scheduler([this, alive = std::weak_ptr<State>(s_), generation] {
                if (alive.lock())
                    loadSlice(generation);
            });
            return;
        }
    } catch (const std::exception& e) {
        // Dropped before the failure is reported: the handler may start a new load, whose own
        // pending must not be thrown away here.
        s.pending.reset();
        onFailed(generation, e.what());
        return;
    }
    // The lists are moved out before pending, which holds them, is destroyed. From here words are
    // found, though with a scheduler loading() stays true until onBuilt runs.
    s.words = std::move(s.pending->words());
    s.tutorialWords = std::move(s.pending->tutorial());
    s.pending.reset();
    s.triplesBuilt = false; // built by the first hint search, not by the load
    if (s.scheduler)
        s.scheduler([this, alive = std::weak_ptr<State>(s_), generation] {
            if (alive.lock())
                onBuilt(generation);
        });
    else
        onBuilt(generation);
}

// Who waits for the list hears of it on the frame after its last slice.
void DictionaryModel::onBuilt(uint64_t generation)
{
    State& s = *s_;
    if (generation != s.generation || !s.loading)
        return;
    // The flag falls and the callbacks move to locals before any of them runs. A callback may then
    // start another load or call whenLoaded without changing the list being walked. The load's own
    // callback goes first, the others follow in the order they came.
    s.loading = false;
    auto cb = std::move(s.onReady);
    s.onReady = nullptr;
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    if (cb)
        cb();
    for (auto& fn : waiting)
        if (fn)
            fn();
}

bool DictionaryModel::loading() const { return s_->loading; }

// Runs fn before returning when no load is under way, which is also so before the first load.
// During a load fn is kept until onBuilt, or dropped if the load fails.
void DictionaryModel::whenLoaded(std::function<void()> fn)
{
    if (!fn)
        return;
    if (!s_->loading) {
        fn();
        return;
    }
    s_->waiting.push_back(std::move(fn));
}

void DictionaryModel::onFailed(uint64_t generation, const std::string& error)
{
    State& s = *s_;
    if (generation != s.generation)
        return;
    // Callbacks for success are dropped uncalled; the failure handler is the only one told. It is
    // called last, with the state already settled, so it may start a new load. The alphabet stays,
    // so letters can still be dealt while the word lists are empty.
    s.onReady = nullptr;
    s.waiting.clear();
    s.loading = false;
    log("word list of " + s.lang.value_or("?") + " not loaded: " + error);
    if (s.onFailure)
        s.onFailure(DICTIONARY_ERROR, FATAL_ERROR);
}

void DictionaryModel::buildTriples()
{
    State& s = *s_;
    s.triples.clear();
    s.tripleSide = 0;
    const int n = static_cast<int>(s.rows.size());
    // A larger alphabet gets no table, and isWordOfIndices asks the word list instead.
    if (n == 0 || n > kMaxTripleLetters)
        return;
    // Length in bytes of the longest letter; it bounds both the matching below and the word
    // lengths visited.
    size_t longest = 0;
    for (const auto& r : s.rows)
        longest = std::max(longest, r.letter.size());
    s.tripleSide = n;
    // Rounded up to whole 64-bit words: 26 letters need 17576 bits, which take 275 words.
    s.triples.assign((size_t(n) * n * n + 63) / 64, 0);
    // Only words of three letters' bytes are read, not the whole list: the first hint search of
    // a level builds this table within a frame.
    auto take = [&](std::string_view w) {
        int idx[3];
        size_t i = 0;
        for (int k = 0; k < 3; ++k) {
            if (i >= w.size())
                return;
            const size_t start = i;
            LetterCase::next(w, i);
            // Letters written with several code points are matched as the alphabet writes them.
            int found = -1;
            // Starts with one character and grows byte by byte until the alphabet knows the piece.
            // The shortest match wins, so where both "I" and "IJ" are letters, "IJ" is read as
            // starting with "I".
            for (size_t end = i; end <= w.size() && end - start <= longest; ++end) {
                auto it = s.indexOf.find(w.substr(start, end - start));
                if (it != s.indexOf.end()) {
                    found = it->second;
                    i = end;
                    break;
                }
            }
            if (found < 0)
                return;
            idx[k] = found;
        }
        // Bytes left over mean more than three letters: with two-byte letters in the alphabet
        // "ABCD" is visited too, and is dropped here.
        if (i != w.size())
            return;
        // The indices are digits of a number in base n. For n = 26 the letters 2, 0, 19 give (2 *
        // 26 + 0) * 26 + 19 = 1371, which is bit 27 of word 21.
        const size_t bit = (size_t(idx[0]) * n + idx[1]) * n + idx[2];
        s.triples[bit >> 6] |= uint64_t(1) << (bit & 63);
    };
    // Every letter has at least one byte, so three letters span 3 to 3 * longest bytes: 3 to 6
    // when the longest has two.
    for (size_t bytes = 3; bytes <= 3 * longest; ++bytes)
        s.words.forEachOfLength(bytes, take);
}

bool DictionaryModel::isWordExists(std::string_view word, bool tutorial) const
{
    // Whatever a list holds, a word of one or two letters never scores. Letters are counted by
    // the bytes that start a UTF-8 character, only as far as the third.
    // Three ASCII bytes first, the common case, are three letters.
    static_assert(MIN_WORD_LETTERS == 3);
    // The size is tested first because a shorter word has no third byte to read. "ÄÖ" has four
    // bytes but only two that start a character, so it is refused; "ÄÖÜ" counts three and goes on
    // to the list.
    if (word.size() < MIN_WORD_LETTERS || ((word[0] | word[1] | word[2]) & 0x80) != 0) {
        size_t letters = 0;
        for (size_t i = 0; i < word.size() && letters < MIN_WORD_LETTERS; ++i)
            letters += (static_cast<unsigned char>(word[i]) & 0xC0) != 0x80;
        if (letters < MIN_WORD_LETTERS)
            return false;
    }
    const State& s = *s_;
    return (tutorial ? s.tutorialWords : s.words).contains(word);
}

int DictionaryModel::letterCount() const { return static_cast<int>(s_->rows.size()); }

// Matches the alphabet's own spelling only, with no change of case. The -1 for an unknown letter
// can be passed on to isWordOfIndices, which answers false to it.
int DictionaryModel::letterIndex(std::string_view ch) const
{
    const State& s = *s_;
    auto it = s.indexOf.find(ch);
    return it == s.indexOf.end() ? -1 : it->second;
}

bool DictionaryModel::isWordOfIndices(int a, int b, int c)
{
    State& s = *s_;
    // While the list is empty the table is not marked as built; otherwise a question asked during
    // the load would fix an empty table for good.
    if (!s.triplesBuilt && !s.words.empty()) {
        buildTriples();
        s.triplesBuilt = true;
    }
    const int n = s.tripleSide;
    // Without a table n is 0 and every index lands here, so the inner test checks them against
    // rows before the letters are joined.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
        if (n == 0 && a >= 0 && b >= 0 && c >= 0 && a < int(s.rows.size()) && b < int(s.rows.size()) &&
            c < int(s.rows.size())) {
            // No flat table for this alphabet: ask the list itself.
            std::string w = s.rows[a].letter + s.rows[b].letter + s.rows[c].letter;
            return s.words.contains(w);
        }
        return false;
    }
    // Must stay the same formula as in buildTriples, or the wrong bit is read.
    const size_t bit = (size_t(a) * n + b) * n + c;
    return (s.triples[bit >> 6] >> (bit & 63)) & 1;
}

spLetterModel DictionaryModel::makeLetter(const Row& row)
{
    return std::make_shared<const LetterModel>(row.letter, row.points, row.vowel);
}

// Both spellings of a letter share one record. emplace keeps what is there, so a letter without
// case is stored once and the first of two equal rows wins.
void DictionaryModel::buildLetters()
{
    State& s = *s_;
    s.letters.clear();
    for (const auto& r : s.rows) {
        auto rec = std::make_shared<const LetterModel>(r.letter, r.points, r.vowel);
        s.letters.emplace(r.letter, rec);
        s.letters.emplace(LetterCase::toLower(r.letter), rec);
    }
    s.lettersBuilt = true;
}

spLetterModel DictionaryModel::isLetter(std::string_view ch)
{
    State& s = *s_;
    if (!s.hasAlphabet)
        return nullptr;
    if (!s.lettersBuilt)
        buildLetters();
    // A question mark stands for a random letter, and asking for it takes a copy out of the bag.
    if (ch == "?")
        return getRandomLetter();
    if (ch.empty())
        return nullptr;
    auto it = s.letters.find(ch);
    // Second try for spellings that are not stored as such, by way of their upper case.
    if (it == s.letters.end())
        it = s.letters.find(LetterCase::toUpper(ch));
    return it == s.letters.end() ? nullptr : it->second;
}

// The boost is a percentage: 50 gives 1.5, -100 gives 0, and a letter without a boost keeps 1.
double DictionaryModel::boostFactor(const std::string& letter) const
{
    const State& s = *s_;
    auto it = s.letterFrequency.find(letter);
    if (it == s.letterFrequency.end() || it->second == 0)
        return 1;
    return 1 + it->second * 0.01;
}

void DictionaryModel::setLettersFrequency(const std::optional<LetterBoosts>& level)
{
    State& s = *s_;
    // The boosts of an earlier level go even when this one brings none.
    s.letterFrequency.clear();
    if (!level || (level->top5Frequency == 0 && level->bottom5Frequency == 0) || !s.lang)
        return;
    const platform::Value entry = s.selectedLetters.get(*s.lang);
    if (!entry.isObject())
        return;
    // The bag was filled by the old weights; emptied, it is filled by the new ones at the next
    // draw.
    s.letterPool.clear();
    // Gives the value to each character of the group's text. bottom5 is applied after top5, so a
    // letter in both ends up with the bottom5 value.
    auto boost = [&](const char* key, int value) {
        const platform::Value group = entry.get(key);
        if (value == 0 || !group.isString())
            return;
        const std::string& text = group.asString();
        for (size_t i = 0; i < text.size();) {
            const size_t start = i;
            LetterCase::next(text, i);
            s.letterFrequency[text.substr(start, i - start)] = value;
        }
    };
    boost("top5", level->top5Frequency);
    boost("bottom5", level->bottom5Frequency);
}

// Not a plain getter: it installs the level's boosts, which later fillings of the bag use as well.
// The results are not rounded to copies.
DictionaryModel::LetterFrequencies DictionaryModel::getLettersFrequency(const std::optional<LetterBoosts>& level)
{
    setLettersFrequency(level);
    LetterFrequencies out;
    for (const auto& r : s_->rows)
        out.emplace_back(r.letter, r.frequency * boostFactor(r.letter));
    return out;
}

namespace {
// No level means no boosts, which makes setLettersFrequency clear the old ones.
std::optional<DictionaryModel::LetterBoosts> boostsOf(const LevelVO* level)
{
    if (!level)
        return std::nullopt;
    return DictionaryModel::LetterBoosts{level->top5Frequency, level->bottom5Frequency};
}
} // namespace

DictionaryModel::LetterFrequencies DictionaryModel::getLettersFrequency(const LevelVO* level)
{
    return getLettersFrequency(boostsOf(level));
}

void DictionaryModel::setLettersFrequency(const LevelVO* level) { setLettersFrequency(boostsOf(level)); }

// Letters are drawn without being put back, so over one filling of the bag each comes up exactly
// as often as it has copies.
spLetterModel DictionaryModel::getRandomLetter()
{
    State& s = *s_;
    if (s.letterPool.empty()) {
        if (!s.hasAlphabet) {
            log(std::string(ALPHABET_NOT_FOUND) + " (" + s.lang.value_or("no language") + ")");
            return nullptr;
        }
        for (size_t i = 0; i < s.rows.size(); ++i) {
            // Rounded up, so any frequency above 0 gives at least one copy: 2.1 with a boost of 50
            // is 3.15 and gives 4. A negative product is cut to 0.
            const double copies = std::clamp(std::ceil(s.rows[i].frequency * boostFactor(s.rows[i].letter)), 0.0, kMaxCopies);
            s.letterPool.insert(s.letterPool.end(), static_cast<size_t>(copies), static_cast<uint16_t>(i));
        }
    }
    // Still empty when no row has a frequency above 0.
    if (s.letterPool.empty())
        return nullptr;
    // The cut to the last entry keeps the position valid even if the random number comes out as 1.
    const size_t pos = std::min(static_cast<size_t>(random() * s.letterPool.size()), s.letterPool.size() - 1);
    const AlphabetRow& row = s.rows[s.letterPool[pos]];
    s.letterPool.erase(s.letterPool.begin() + static_cast<std::ptrdiff_t>(pos));
    return std::make_shared<const LetterModel>(row.letter, row.points, row.vowel);
}

// Draws by the plain frequencies: the bag is neither read nor reduced, and boosts do not count.
// With 9 copies of A and 12 of E, pick 10 passes A, becomes 1 and falls on E.
spLetterModel DictionaryModel::getRandomVowel()
{
    const State& s = *s_;
    size_t total = 0;
    for (const auto& r : s.rows)
        if (r.vowel)
            total += static_cast<size_t>(std::clamp(std::ceil(r.frequency), 0.0, kMaxCopies));
    if (total == 0)
        return nullptr;
    size_t pick = std::min(static_cast<size_t>(random() * total), total - 1);
    for (const auto& r : s.rows) {
        if (!r.vowel)
            continue;
        // Has to be the same sum as in the first pass, or the pick could run past the last vowel.
        const auto copies = static_cast<size_t>(std::clamp(std::ceil(r.frequency), 0.0, kMaxCopies));
        if (pick < copies)
            return std::make_shared<const LetterModel>(r.letter, r.points, true);
        pick -= copies;
    }
    return nullptr;
}

// Tries every letter in gap number `gap` and calls itself for the next, until all are filled and
// the joined word can be looked up. Nothing is restored on the way back, since each level
// overwrites its own part before going deeper. The buffer is shared so that its memory is reused
// between tries.
bool DictionaryModel::completesWord(std::vector<std::string_view>& parts, const std::vector<size_t>& gaps, size_t gap,
                                    const std::vector<const Row*>& byPoints, std::string& buffer, bool tutorial) const
{
    if (gap == gaps.size()) {
        buffer.clear();
        for (auto p : parts)
            buffer += p;
        return isWordExists(buffer, tutorial);
    }
    for (const Row* r : byPoints) {
        parts[gaps[gap]] = r->letter;
        if (completesWord(parts, gaps, gap + 1, byPoints, buffer, tutorial))
            return true;
    }
    return false;
}

// Finds the letter of most points that can stand in a gap so that the whole makes a word. Null
// when there are fewer than three letters, no gap or too many, when the gap asked for is not one,
// or when nothing fits.
spLetterModel DictionaryModel::wildcardSubstitution(const std::vector<spLetterModel>& letters, bool tutorial,
                                                   std::optional<size_t> gap) const
{
    if (letters.size() < 3)
        return nullptr;
    std::vector<std::string_view> parts;
    std::vector<size_t> gaps;
    for (size_t i = 0; i < letters.size(); ++i) {
        // A missing letter counts as a gap just like a blank one.
        if (!letters[i] || letters[i]->isBlank()) {
            gaps.push_back(i);
            parts.emplace_back();
        } else {
            parts.emplace_back(letters[i]->getChar());
        }
    }
    // With several gaps the one asked for goes first; the others only need some letter that
    // makes a word.
    if (gaps.empty() || gaps.size() > kMaxGaps)
        return nullptr;
    if (gap) {
        auto it = std::find(gaps.begin(), gaps.end(), *gap);
        if (it == gaps.end())
            return nullptr;
        // Moves the gap asked for to the front and keeps the order of the others: gaps 1, 3, 4
        // with 4 asked for become 4, 1, 3.
        std::rotate(gaps.begin(), it, it + 1);
    }
    std::vector<const Row*> byPoints;
    for (const auto& r : s_->rows)
        byPoints.push_back(&r);
    // Stable, so letters of equal points are tried in alphabet order and the answer is the same
    // each time.
    std::stable_sort(byPoints.begin(), byPoints.end(), [](const Row* a, const Row* b) { return a->points > b->points; });
    std::string buffer;
    // The first gap is filled here and not in completesWord, which tells only whether a word came
    // about, not by which letter. The points of letters in other gaps play no part in the choice.
    for (const Row* r : byPoints) {
        parts[gaps[0]] = r->letter;
        if (completesWord(parts, gaps, 1, byPoints, buffer, tutorial))
            return makeLetter(*r);
    }
    return nullptr;
}

const platform::Value& DictionaryModel::currentAlphabet() const { return s_->alphabet; }

// Returns a reference, so an empty text that outlives the call stands in before the first load.
const std::string& DictionaryModel::currentLanguage() const
{
    static const std::string none;
    return s_->lang ? *s_->lang : none;
}

size_t DictionaryModel::wordsMemoryBytes() const { return s_->words.memoryBytes() + s_->tutorialWords.memoryBytes(); }

// The reference stays good across loads, but its contents are cleared and replaced by them.
const WordSet& DictionaryModel::words() const { return s_->words; }

// Goes up when a load starts and on reset, not when the list has arrived.
uint64_t DictionaryModel::loadGeneration() const { return s_->generation; }

} // namespace game
