// Text pictures as the game's labels make them, in the game's own face: a title with the game's
// glow, a loading-style wide glow, a shadowed heading, a plain wrapped paragraph, a short number.
// For each: the whole picture (a label's text changed, then drawn: layout, each line's coverage,
// the filters), and its two parts alone, the lines' coverage from the face and the filters'
// composition. Reported per picture in microseconds of processor time.
#include "platform/display/FontRegistry.h"
#include "platform/display/NullRenderer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TtfFont.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

const std::string kFonts = std::string(WORDGAME_BINARY_DIR) + "/assets/fonts/";

struct Style {
    const char* name;
    float width, height, size;
    bool bold, wrap;
    std::vector<TextFilter> filters;
    const char* texts[2]; // a label's text flips between these
};

const Style kStyles[] = {
    {"title_glow", 560, 70, 40, true, false, {TextFilter::glow(0x7A3B00, 1, 4, 6)}, {"Level 12: Choose", "Level 13: Choose"}},
    {"wide_glow", 420, 60, 28, true, false, {TextFilter::glow(0x2B5876, 0.8f, 10, 10)}, {"Loading words", "Loading levels"}},
    {"heading_shadow", 560, 70, 40, true, false, {TextFilter::dropShadow(3, 45, 0, 0.6f, 4, 1)}, {"Well done!", "Try again!"}},
    {"paragraph", 560, 160, 24, false, true, {},
     {"Spell three words of five letters before the moves run out, and the bonus tile is yours.",
      "Spell four words of five letters before the time runs out, and the golden tile is yours."}},
    {"number", 120, 40, 30, true, false, {}, {"1250", "1300"}},
};

struct Fonts {
    Fonts() { FontRegistry::registerTtf("Merge Pro", kFonts + "MergePro.ttf", kFonts + "MergePro-Bold.ttf"); }
    ~Fonts() { FontRegistry::clear(); }
};

// A label's text changed and the label drawn: it makes its picture anew.
void BM_TextPicture(benchmark::State& state)
{
    const Style& style = kStyles[state.range(0)];
    state.SetLabel(style.name);
    Fonts fonts;
    auto renderer = std::make_shared<NullRenderer>(768, 1024);
    Renderer::setCurrent(renderer);
    {
        auto stage = std::make_shared<Stage>(768, 1024, 0);
        auto label = std::make_shared<TextField>(style.width, style.height, style.texts[0], "Merge Pro", style.size, 0xFFFFFF,
                                                 style.bold);
        label->setWordWrap(style.wrap);
        label->setFilters(style.filters);
        label->setPosition(40, 40);
        stage->addChild(label);
        int flip = 0;
        for (auto _ : state) {
            label->setText(style.texts[++flip % 2]);
            benchmark::DoNotOptimize(stage->buildDrawList(stage->viewMatrix(*renderer), 768, 1024).vertices.data());
        }
    }
    Renderer::setCurrent(nullptr);
}
BENCHMARK(BM_TextPicture)->DenseRange(0, static_cast<int>(std::size(kStyles)) - 1)->Unit(benchmark::kMicrosecond);

// The face's coverage of a line, alone (for the wrapped paragraph, its whole text as one line).
void BM_TextLineCoverage(benchmark::State& state)
{
    const Style& style = kStyles[state.range(0)];
    state.SetLabel(style.name);
    TtfFont face(kFonts + "MergePro.ttf", kFonts + "MergePro-Bold.ttf");
    int flip = 0;
    for (auto _ : state) {
        LineCoverage line = face.lineCoverage(style.texts[++flip % 2], style.size, style.bold, false, false, true);
        benchmark::DoNotOptimize(line.alpha.data());
    }
}
BENCHMARK(BM_TextLineCoverage)->DenseRange(0, static_cast<int>(std::size(kStyles)) - 1)->Unit(benchmark::kMicrosecond);

// The filters composed over a line's coverage, alone.
void BM_TextCompose(benchmark::State& state)
{
    const Style& style = kStyles[state.range(0)];
    state.SetLabel(style.name);
    TtfFont face(kFonts + "MergePro.ttf", kFonts + "MergePro-Bold.ttf");
    const LineCoverage line = face.lineCoverage(style.texts[0], style.size, style.bold, false, false, true);
    int pad = 0;
    for (const TextFilter& f : style.filters)
        pad = std::max(pad, f.reach());
    const int w = line.width + 2 * pad, h = line.height + 2 * pad;
    std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            cov[static_cast<size_t>(y + pad) * w + x + pad] = line.alpha[static_cast<size_t>(y) * line.width + x];
    for (auto _ : state) {
        std::vector<uint32_t> px = TextFilter::compose(cov, w, h, 0xFFFFFF, style.filters);
        benchmark::DoNotOptimize(px.data());
    }
    state.counters["pixels"] = w * h;
}
BENCHMARK(BM_TextCompose)->DenseRange(0, static_cast<int>(std::size(kStyles)) - 1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
