// AMF3 against JSON on a game-data-sized tree: decode vs parse, encode vs dump.
#include "platform/value/Amf3.h"
#include "platform/value/Json.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

using namespace platform;

namespace {

// Shaped like a game data file: thousands of level rows with board layouts as text, goals and
// thresholds; texts per language; a few tuning numbers.
Value buildGameData()
{
    // The fixed seed and mt19937's standard-defined sequence give the same tree on every run. Each
    // pick draws the next number, so adding, removing or moving one changes all the data generated
    // after it.
    std::mt19937 rng(12345);
    // Gives 0 to n - 1, so pick(5) can index the five modes; n must be above zero, as it is the
    // divisor.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* modes[] = {"classic", "timed", "obstacles", "collect", "bonus"};
    const char* goalTypes[] = {"score", "words", "letters", "ice", "stone", "gems"};

    Value levels = Value::array();
    for (int i = 1; i <= 10000; ++i) {
        Value row = Value::object();
        row.set("id", i);
        // Integer division: ids 1 to 19 get area 1, id 20 starts area 2, and id 10000 lands in
        // 501.
        row.set("area", 1 + i / 20);
        row.set("mode", modes[pick(5)]);
        row.set("moves", 10 + pick(30));
        row.set("time", pick(4) == 0 ? 60 + pick(120) : 0);
        std::string layout;
        // The literal below holds 32 characters, so pick(32) reaches all of them but not the
        // terminating zero; its length and that number must change together.
        for (int c = 0; c < 81; ++c)
            layout += "..........ABCDEFGHIJKLMNOPRSTU#*"[pick(32)];
        row.set("layout", layout);
        row.set("obstacles", std::string(static_cast<size_t>(pick(20)), 'x'));
        Value goals = Value::array();
        // n is drawn once, in the initialiser; drawn in the condition it would change on each
        // pass.
        for (int g = 0, n = 1 + pick(3); g < n; ++g) {
            Value goal = Value::object();
            goal.set("type", goalTypes[pick(6)]);
            goal.set("count", 5 + pick(50));
            goals.push(goal);
        }
        row.set("goals", goals);
        // The ranges don't overlap (1000-1999, 3000-4999, 6000-9999), so the three thresholds
        // always rise. A braced list is evaluated left to right, which keeps the order of draws
        // fixed.
        row.set("stars", Value::array({Value(1000 + pick(1000)), Value(3000 + pick(2000)), Value(6000 + pick(4000))}));
        row.set("bonusRate", 0.05 + pick(100) / 1000.0);
        row.set("tutorial", pick(10) == 0);
        row.set("boosters", Value::array({Value(pick(3)), Value(pick(3)), Value(pick(3))}));
        levels.push(row);
    }

    const char* langs[] = {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "no", "ro"};
    Value texts = Value::object();
    for (const char* lang : langs) {
        Value t = Value::object();
        for (int k = 0; k < 2000; ++k) {
            std::string text;
            for (int w = 0, n = 3 + pick(10); w < n; ++w) {
                if (w)
                    text += ' ';
                for (int c = 0, m = 2 + pick(8); c < m; ++c)
                    text += static_cast<char>('a' + pick(26));
            }
            // The same 2000 keys recur under all ten languages, with different text, making 20000
            // entries.
            t.set("text_key_" + std::to_string(k), text);
        }
        texts.set(lang, t);
    }

    Value config = Value::object();
    config.set("LIVES_MAX", 5);
    config.set("LIFE_SECONDS", 1800);
    config.set("COIN_RATE", 1.25);
    config.set("VERSION", "1.4.2");

    Value root = Value::object();
    root.set("LEVELS", levels);
    root.set("TEXTS", texts);
    root.set("CONFIG", config);
    return root;
}

// Members are initialised in declaration order, and the later ones read the earlier: tree must
// precede amf3 and dom, and dom must precede json.
struct Fixture {
    Value tree = buildGameData();
    Bytes amf3 = encodeAmf3(tree);
    nlohmann::json dom = valueToJson(tree);
    std::string json = dom.dump();
};

Fixture& data()
{
    // Built once, on the first call, then shared by all the benchmarks. They call data() before
    // their timed loops, so building the tree isn't measured.
    static Fixture f;
    return f;
}

void BM_Amf3Decode(benchmark::State& state)
{
    // The decoded result is a temporary, so the time includes destroying it as well as building
    // it.
    const Bytes& in = data().amf3;
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAmf3(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["bytes"] = static_cast<double>(in.size());
}

void BM_JsonParse(benchmark::State& state)
{
    const std::string& in = data().json;
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(in));
    // The rate is over the JSON text's own size, so compare times with AMF3, not bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["bytes"] = static_cast<double>(in.size());
}

// JSON text all the way to a Value, as the game would load an authored file.
void BM_JsonParseToValue(benchmark::State& state)
{
    const std::string& in = data().json;
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_Amf3Encode(benchmark::State& state)
{
    const Value& tree = data().tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeAmf3(tree));
    // Counts the bytes produced; the fixture's amf3 is the same tree's encoding, so its size
    // serves here.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data().amf3.size()));
}

void BM_JsonDump(benchmark::State& state)
{
    // Starts from the ready DOM, so converting the Value tree to JSON stays outside the
    // measurement.
    const nlohmann::json& dom = data().dom;
    for (auto _ : state)
        benchmark::DoNotOptimize(dom.dump());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data().json.size()));
}

// Both readers in turn within each iteration, so both see the same machine load; the counter
// "speedup" is JSON parse time over AMF3 decode time.
void BM_DecodeVsParseSideBySide(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const Bytes& amf3 = data().amf3;
    const std::string& json = data().json;
    double amfSeconds = 0, jsonSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(decodeAmf3(amf3));
        // One reading ends the decode and starts the parse, leaving no gap between the two spans.
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(nlohmann::json::parse(json));
        auto t2 = Clock::now();
        amfSeconds += std::chrono::duration<double>(t1 - t0).count();
        jsonSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["amf3_ms"] = 1000 * amfSeconds / static_cast<double>(state.iterations());
    state.counters["json_ms"] = 1000 * jsonSeconds / static_cast<double>(state.iterations());
    // A ratio of totals, not a mean of ratios: 30 ms of parsing against 10 ms of decoding gives 3.
    state.counters["speedup"] = jsonSeconds / amfSeconds;
}

// Other programs share the machine; the fastest repetition is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void setup(benchmark::internal::Benchmark* b)
{
    // "min" is computed for each counter separately, so for "speedup" it is the lowest ratio, not
    // that of the fastest repetition.
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_Amf3Decode)->Apply(setup);
BENCHMARK(BM_JsonParse)->Apply(setup);
BENCHMARK(BM_JsonParseToValue)->Apply(setup);
BENCHMARK(BM_Amf3Encode)->Apply(setup);
BENCHMARK(BM_JsonDump)->Apply(setup);
BENCHMARK(BM_DecodeVsParseSideBySide)->Apply(setup);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
