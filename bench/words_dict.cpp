// Word lists and the hint finder on the largest built list: load against inflating alone and
// against a std::unordered_set<std::string>, lookups against the same baseline, and the hint
// search on a full 9 x 9 board without a three-letter word.
#include "game/model/BoardModel.h"
#include "game/model/DictionaryModel.h"
#include "game/model/LetterCase.h"
#include "platform/value/Amf3.h"
#include "platform/value/Zlib.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

// Counting operator new for the memory and allocation measures.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Bytes now held by blocks that came through operator new. It goes down on delete as well as up on
// new, so the difference between two readings is what the code between them kept, with its
// temporaries cancelled out.
std::atomic<size_t> gLiveBytes{0};
// Only ever goes up, so a difference over a loop, divided by the lookups made, gives allocations
// per lookup.
std::atomic<size_t> gAllocations{0};
} // namespace

// Replaces the global operator new for the whole program. The library's array form calls this one
// by default, so strings and containers are counted too, while a direct malloc is not. A size of 0
// is raised to 1 because malloc(0) may return null, which would look like a failure here.
void* operator new(size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    // The block's usable size is counted rather than n, because operator delete has only the
    // pointer to go by and must subtract exactly what was added.
    gLiveBytes += malloc_usable_size(p);
    ++gAllocations;
    return p;
}
void operator delete(void* p) noexcept
{
    if (p) {
        // The size has to be read before the free; afterwards the block is no longer there to ask.
        gLiveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}
// The size passed in is ignored: it is the size requested, which may be less than the usable size
// that was added.
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

using game::BoardModel;
using game::DictionaryModel;

// The environment variable wins whenever it is set. Otherwise the folder is found from the running
// executable, so the working directory does not matter.
std::string assetsDir()
{
    if (const char* env = std::getenv("WORDGAME_ASSETS_DIR"))
        return env;
    // the benchmark programs sit in the build folder, next to assets/
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets").string();
}

// The largest of the built lists.
const platform::Bytes& largestList(std::string* langOut = nullptr)
{
    // Declared before bytes because the initialiser of bytes writes to it. That initialiser runs
    // once, and later calls find both already filled.
    static std::string lang;
    static const platform::Bytes bytes = [] {
        platform::Bytes best;
        for (const char* l : {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"}) {
            std::ifstream in(assetsDir() + "/" + l + "_dict.bin", std::ios::binary);
            platform::Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Compares the sizes of the compressed files, not word counts. A missing file reads as
            // empty and never wins, and on a tie the earlier language stays.
            if (b.size() > best.size()) {
                best = std::move(b);
                lang = l;
            }
        }
        if (best.empty()) {
            std::fprintf(stderr, "no word lists in %s: build the wordlists target first\n", assetsDir().c_str());
            std::exit(1);
        }
        return best;
    }();
    if (langOut)
        *langOut = lang;
    // The reference is to a static, so loaders may keep it after their caller has returned.
    return bytes;
}

// Collects each distinct letter in the order it first occurs. LetterCase::next moves i past one
// letter, so a letter of several bytes stays together as one string. The rows are filed under the
// largest list's language, so text must come from that same list.
platform::Value alphabetOf(const std::string& text)
{
    // the letters that occur in the list, as rows of the game data
    std::unordered_set<std::string> seen;
    std::vector<std::string> order;
    for (size_t i = 0; i < text.size();) {
        const size_t s = i;
        game::LetterCase::next(text, i);
        std::string ch = text.substr(s, i - s);
        if (ch != "\n" && seen.insert(ch).second)
            order.push_back(ch);
    }
    platform::Value rows = platform::Value::array();
    for (const auto& ch : order)
        rows.push(platform::Value::array({ch, 3.0, 1, 0}));
    platform::Value a = platform::Value::object();
    std::string lang;
    largestList(&lang);
    a.set(lang, rows);
    return a;
}

const std::string& wordsText()
{
    static const std::string text = [] {
        platform::Value root = platform::decodeAmf3(platform::zlibInflate(largestList(), DictionaryModel::kMaxInflatedBytes));
        return root.get("WORDS").asString();
    }();
    return text;
}

// Loads the largest list with a loader that answers at once from memory, so no file is read once
// largestList has run. No scheduler is set here, unlike in BM_EachLanguage.
void loadOurs(DictionaryModel& dictionary)
{
    std::string lang;
    const platform::Bytes& bytes = largestList(&lang);
    dictionary.reset();
    dictionary.setLogger([](const std::string&) {});
    dictionary.setLoader([&bytes](const std::string&, auto complete, auto) { complete(bytes); });
    dictionary.loadData(lang);
}

// Splits at newlines into one string per word, skipping empty lines and merging duplicates. With
// "ab\n\ncd", start goes 0, 3, 4 and 7: "ab" is added, the empty line is not, and "cd" is added
// although no newline ends it.
std::unordered_set<std::string> baselineSet(const std::string& text)
{
    std::unordered_set<std::string> set;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        if (nl > start)
            set.emplace(text, start, nl - start);
        start = nl + 1;
    }
    return set;
}

// The yardstick for the load benchmarks: the same bytes inflated under the same limit, with
// nothing decoded or stored.
void BM_InflateOnly(benchmark::State& state)
{
    const platform::Bytes& bytes = largestList();
    size_t out = 0;
    for (auto _ : state) {
        platform::Bytes inflated = platform::zlibInflate(bytes, DictionaryModel::kMaxInflatedBytes);
        out = inflated.size();
        benchmark::DoNotOptimize(inflated.data());
    }
    state.counters["inflated_MB"] = out / 1e6;
}

void BM_LoadWordSet(benchmark::State& state)
{
    DictionaryModel dictionary;
    size_t retained = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Dropping the previous iteration's words happens with the timer paused and before the
        // reading of gLiveBytes, so it affects neither the time nor the retained bytes.
        dictionary.reset();
        const size_t before = gLiveBytes;
        state.ResumeTiming();
        loadOurs(dictionary);
        state.PauseTiming();
        retained = gLiveBytes - before;
        state.ResumeTiming();
    }
    // The word blocks come from malloc, which the operator-new count does not see: both are given.
    state.counters["new_MB"] = retained / 1e6;
    state.counters["set_MB"] = dictionary.wordsMemoryBytes() / 1e6;
}

void BM_LoadUnorderedSetBaseline(benchmark::State& state)
{
    size_t retained = 0, words = 0;
    for (auto _ : state) {
        const size_t before = gLiveBytes;
        // the same road: inflate, decode, then one string per word
        platform::Value root = platform::decodeAmf3(platform::zlibInflate(largestList(), DictionaryModel::kMaxInflatedBytes));
        auto set = baselineSet(root.get("WORDS").asString());
        // Lets go of the decoded tree before the reading, so that the retained bytes are those of
        // the set alone.
        root = platform::Value();
        state.PauseTiming();
        retained = gLiveBytes - before;
        words = set.size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(set);
    }
    state.counters["heap_MB"] = retained / 1e6;
    state.counters["words"] = static_cast<double>(words);
}

// Half words of the list, half the same words with one letter changed; far more than the caches
// hold, as the board's look-ups come one at a time.
constexpr size_t kMix = size_t(1) << 18;
// Built once from a fixed seed, so both lookup benchmarks ask for the same words in the same
// order. Even entries are left as they are and odd ones get one byte overwritten with 'Q'.
const std::vector<std::string>& lookupMix()
{
    static const std::vector<std::string> mix = [] {
        const std::string& text = wordsText();
        std::vector<std::string> words;
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            if (nl == std::string::npos)
                nl = text.size();
            words.push_back(text.substr(start, nl - start));
            start = nl + 1;
        }
        std::mt19937 rng(42);
        std::vector<std::string> out;
        for (size_t i = 0; i < kMix; ++i) {
            std::string w = words[rng() % words.size()];
            if (i % 2)
                w[rng() % w.size()] = 'Q';
            out.push_back(std::move(w));
        }
        return out;
    }();
    return mix;
}

void BM_LookupWordSet(benchmark::State& state)
{
    DictionaryModel dictionary;
    loadOurs(dictionary);
    const auto& mix = lookupMix();
    size_t i = 0, hits = 0;
    // Read after the dictionary and the mix are ready, so that building them does not count as
    // lookup allocations.
    const size_t allocsBefore = gAllocations;
    for (auto _ : state) {
        // kMix is a power of two, so the mask wraps the index without a division: 262143 stays as
        // it is and 262144 becomes 0.
        hits += dictionary.isWordExists(mix[i++ & (kMix - 1)]);
    }
    state.counters["allocs_per_lookup"] = static_cast<double>(gAllocations - allocsBefore) / state.iterations();
    benchmark::DoNotOptimize(hits);
}

void BM_LookupUnorderedSetBaseline(benchmark::State& state)
{
    // Static because the benchmark library may call this function several times while it settles
    // the iteration count; the set is then built only once.
    static const auto set = baselineSet(wordsText());
    const auto& mix = lookupMix();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += set.count(mix[i++ & (kMix - 1)]);
    }
    benchmark::DoNotOptimize(hits);
}

// A plain letter with fixed answers to everything else. Being hinted changes nothing, so repeated
// searches meet the same board.
struct BenchTile : BoardModel::Tile {
    std::string ch;
    // The view points into ch, so it holds only until ch is changed.
    std::string_view hintChar() const override { return ch; }
    bool isBlank() const override { return false; }
    bool hasBat() const override { return false; }
    const Tile* pairMate() const override { return nullptr; }
    void setHinted(bool, double) override {}
};

// Owns its tiles by value. Pointers from letterAt go stale when cells is reassigned, so a model
// must not be used across a change of board.
struct BenchGrid : BoardModel::Grid {
    std::vector<std::vector<BenchTile>> cells;
    int rowCount() const override { return static_cast<int>(cells.size()); }
    int columnCount(int row) const override { return static_cast<int>(cells[row].size()); }
    BoardModel::Tile* letterAt(int r, int c) const override { return const_cast<BenchTile*>(&cells[r][c]); }
};

// Times the search that comes up empty, which has no early find to stop at. The board is chosen
// first, outside the timed loop, by trying random ones with the same hint search.
void BM_HintSearchNoWord9x9(benchmark::State& state)
{
    DictionaryModel dictionary;
    loadOurs(dictionary);
    dictionary.setAlphabets(alphabetOf(wordsText()));
    std::string lang;
    largestList(&lang);
    // a fresh load so the alphabet is taken
    dictionary.setLoader([](const std::string&, auto complete, auto) { complete(largestList()); });
    // The loader ignores the name it is asked for, so both this load and the next receive the
    // largest list's bytes.
    dictionary.loadData("xx-none");
    dictionary.loadData(lang);

    // The fixed seed makes the run of boards repeatable for a given list. The model's random
    // service draws from the same generator, so any draw it makes shifts the boards that follow.
    std::mt19937 rng(3);
    BoardModel::Services s;
    s.isPlaying = [] { return true; };
    s.isTutorialPlaying = [] { return false; };
    s.random = [&rng] { return std::uniform_real_distribution<double>(0, 1)(rng); };
    s.dictionary = &dictionary;
    // boards of consonants until one has no three-letter word anywhere
    const std::vector<std::string> letters = {"B", "C", "D", "F", "G", "H", "K", "L", "M", "N", "P", "R", "S", "T", "V", "Z"};
    BenchGrid grid;
    for (int attempt = 0;; ++attempt) {
        grid.cells.assign(9, std::vector<BenchTile>(9));
        for (auto& row : grid.cells)
            for (auto& t : row)
                t.ch = letters[rng() % letters.size()];
        BoardModel probe(&grid, s);
        probe.hint();
        if (probe.hintedItems().empty())
            break;
        // Gives up when attempt reaches 10001, that is after 10002 boards, instead of looping for
        // ever on a list where every board holds a word.
        if (attempt > 10000) {
            state.SkipWithError("no word-free board found");
            return;
        }
    }
    BoardModel finder(&grid, s);
    for (auto _ : state) {
        finder.hint();
        // Checked on every pass, since a found word would mean the timing is no longer that of an
        // empty search.
        if (!finder.hintedItems().empty())
            state.SkipWithError("the board holds a word");
    }
    state.SetLabel(lang);
}

// Every language in one run: its load against inflating it alone (the load's frames run back to
// back, the slowest of them reported), the set's memory against a std::unordered_set<std::string>
// of the same words, and lookups against that set, timed in alternating slices so that both see
// the same load on the machine.
double threadSeconds()
{
    // This clock advances only while the calling thread runs, so time spent waiting for a core is
    // left out.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The benchmark's argument is an index into this table, so the range registered for
// BM_EachLanguage, 0 to 9 with both ends included, must match its ten entries.
const char* const kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"};

void BM_EachLanguage(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::string lang = kLanguages[state.range(0)];
    std::ifstream in(assetsDir() + "/" + lang + "_dict.bin", std::ios::binary);
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        state.SkipWithError("no word list: build the wordlists target first");
        return;
    }
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    DictionaryModel dictionary;
    for (auto _ : state) {
        // Starting values far above any real time, so that the first measurement replaces them.
        double inflate = 1e9, load = 1e9, slowestFrame = 1e9;
        size_t frameCount = 0;
        // Three rounds, keeping the smallest of each time, since other work on the machine can
        // only make a round longer.
        for (int k = 0; k < 3; ++k) {
            auto t0 = Clock::now();
            platform::Bytes inflated = platform::zlibInflate(bytes, DictionaryModel::kMaxInflatedBytes);
            benchmark::DoNotOptimize(inflated.data());
            auto t1 = Clock::now();
            inflate = std::min(inflate, seconds(t0, t1));
            dictionary.reset();
            dictionary.setLogger([](const std::string&) {});
            // Captures the local bytes by reference; bytes is declared before the dictionary and
            // so outlives it.
            dictionary.setLoader([&bytes](const std::string&, auto complete, auto) { complete(bytes); });
            // The game's frames, run back to back: each slice is one frame's share of the load.
            std::deque<std::function<void()>> frames;
            dictionary.setScheduler([&frames](std::function<void()> fn) { frames.push_back(std::move(fn)); });
            t0 = Clock::now();
            dictionary.loadData(lang);
            auto last = Clock::now();
            // The call to loadData is itself the first slice, hence the count from 1: if three
            // more are queued in turn, load_frames is 4.
            double slowest = seconds(t0, last);
            size_t count = 1;
            while (!frames.empty()) {
                // Taken out of the queue before it runs, because a slice may push the next one
                // onto the same deque.
                auto fn = std::move(frames.front());
                frames.pop_front();
                fn();
                const auto now = Clock::now();
                slowest = std::max(slowest, seconds(last, now));
                last = now;
                ++count;
            }
            load = std::min(load, seconds(t0, last));
            slowestFrame = std::min(slowestFrame, slowest);
            frameCount = count;
            // With the queue empty nothing more can arrive, so a load still under way here has
            // failed.
            if (dictionary.loading())
                state.SkipWithError("the list did not come in");
        }
        const std::string text =
            platform::decodeAmf3(platform::zlibInflate(bytes, DictionaryModel::kMaxInflatedBytes)).get("WORDS").asString();
        // Read once text exists, so that the difference below covers the set and not the text it
        // is built from.
        const size_t before = gLiveBytes;
        const auto baseline = baselineSet(text);
        const size_t baselineBytes = gLiveBytes - before;

        // The words come from the set, which holds no empty strings, so the remainder by w.size()
        // below never divides by zero.
        std::vector<std::string> words(baseline.begin(), baseline.end());
        std::mt19937 rng(42);
        std::vector<std::string> mix;
        // 65536 entries make exactly 16 slices of 4096, so the inner loops below never run past
        // the end.
        for (size_t i = 0; i < (size_t(1) << 16); ++i) {
            std::string w = words[rng() % words.size()];
            if (i % 2)
                w[rng() % w.size()] = 'Q';
            mix.push_back(std::move(w));
        }
        double ours = 0, theirs = 0;
        // Also each pair of slices on the thread's own clock: on a loaded machine the time the
        // thread waits for a core lands on whichever set runs then; the median pair sees little.
        std::vector<double> pairs;
        size_t hits = 0;
        const size_t allocsBefore = gAllocations;
        // Eight rounds of 16 slices give up to 128 pairs, each set looking up the same 4096 words
        // right after the other.
        for (int round = 0; round < 8; ++round)
            for (size_t at = 0; at < mix.size(); at += 4096) {
                const double c0 = threadSeconds();
                auto t0 = Clock::now();
                for (size_t i = at; i < at + 4096; ++i)
                    hits += dictionary.isWordExists(mix[i]);
                auto t1 = Clock::now();
                const double c1 = threadSeconds();
                for (size_t i = at; i < at + 4096; ++i)
                    hits += baseline.count(mix[i]);
                auto t2 = Clock::now();
                const double c2 = threadSeconds();
                ours += seconds(t0, t1);
                theirs += seconds(t1, t2);
                // Skips a pair in which the thread clock did not move, which would divide by zero.
                // The ratio is the baseline's time over ours, so 2.0 means ours took half as long.
                if (c1 > c0)
                    pairs.push_back((c2 - c1) / (c1 - c0));
            }
        std::sort(pairs.begin(), pairs.end());
        benchmark::DoNotOptimize(hits);
        // both sets' lookups together: neither allocates
        const double allocs = static_cast<double>(gAllocations - allocsBefore) / (16.0 * mix.size());
        state.counters["allocs_per_lookup"] = allocs;
        state.counters["words"] = static_cast<double>(baseline.size());
        state.counters["load_per_inflate"] = load / inflate;
        state.counters["load_frames"] = static_cast<double>(frameCount);
        // the slowest frame of the load (the best of three loads)
        state.counters["slowest_frame_ms"] = slowestFrame * 1e3;
        state.counters["memory_share"] = static_cast<double>(dictionary.wordsMemoryBytes()) / baselineBytes;
        state.counters["lookup_speedup"] = theirs / ours;
        // The upper middle of the sorted ratios: entry 64 of 128.
        state.counters["lookup_speedup_median"] = pairs.empty() ? 0.0 : pairs[pairs.size() / 2];
        // Only our own lookups count here, 8 x 65536 = 524288 of them, so 0.0524288 seconds in all
        // would be 100 ns each.
        state.counters["lookup_ns"] = ours * 1e9 / (8.0 * mix.size());
    }
    state.SetLabel(lang);
}

} // namespace

BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadWordSet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadUnorderedSetBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LookupWordSet);
BENCHMARK(BM_LookupUnorderedSetBaseline);
BENCHMARK(BM_HintSearchNoWord9x9)->Unit(benchmark::kMicrosecond);
// One iteration is enough because the function repeats its own measurements; the time the library
// prints covers all of that work, so the counters are the figures to read.
BENCHMARK(BM_EachLanguage)->DenseRange(0, 9)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
