// The game screen's parts keep clear of one another at every window shape a player may use:
// the board stays on the stage and off the panels and buttons, the stars bar stays on one wooden
// panel, the settings button stays off the side panel, and the spider never hangs over the board.
#include "game/GameScreenFixture.h"

#include "game/GameBase.h"
#include "game/view/bars/HelpersBar.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/bars/StarsBar.h"
#include "platform/skeleton/Armature.h"

#include <cstdio>
#include <string>

namespace {

struct Window {
    int width, height;
    int level;
};

std::string nameOf(const Window& w)
{
    return std::to_string(w.width) + "x" + std::to_string(w.height) + "_level" + std::to_string(w.level);
}

// Overlap of two rectangles by more than the rounding of a scaled picture.
bool overlap(const platform::Rectangle& a, const platform::Rectangle& b)
{
    constexpr float slack = 2;
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
           b.y + slack < a.y + a.height;
}

bool inside(const platform::Rectangle& inner, const platform::Rectangle& outer)
{
    constexpr float slack = 1;
    return inner.x + slack >= outer.x && inner.y + slack >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string show(const platform::Rectangle& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", r.x, r.y, r.width, r.height);
    return text;
}

} // namespace

class GameScreenOverlap : public GameScreenFixture, public ::testing::WithParamInterface<Window> {
protected:
    platform::Rectangle boundsOf(const platform::DisplayObject& o)
    {
        return const_cast<platform::DisplayObject&>(o).getBounds(stage.get());
    }
};

TEST_P(GameScreenOverlap, PartsKeepClearOfOneAnother)
{
    const Window w = GetParam();
    const auto fit = game::GameBase::fitScreen(w.width, w.height);
    open(fit.stageWidth, fit.stageHeight);
    playLevel(w.level);
    step(0.2);
    ASSERT_NE(board(), nullptr);
    const platform::Rectangle stageRect{0, 0, static_cast<float>(fit.stageWidth), static_cast<float>(fit.stageHeight)};
    const platform::Rectangle frame = boundsOf(*screen().game()->frame());
    EXPECT_TRUE(inside(frame, stageRect)) << "board " << show(frame) << " leaves the stage";

    std::vector<std::pair<std::string, platform::Rectangle>> around;
    for (size_t i = 0; i < screen().sideBars().size(); ++i)
        around.emplace_back("side panel " + std::to_string(i), boundsOf(*screen().sideBars()[i]));
    around.emplace_back("boosters bar", boundsOf(*screen().helpersBar()));
    around.emplace_back("settings button", boundsOf(*screen().settingsBar()->settingsButton()));
    around.emplace_back("stars bar", boundsOf(*screen().starsBar()));
    around.emplace_back("score bar", boundsOf(*screen().scoreBar()));
    ASSERT_NE(screen().goalBar(), nullptr);
    around.emplace_back("goal bar", boundsOf(*screen().goalBar()));
    for (const auto& [name, r] : around)
        EXPECT_FALSE(overlap(frame, r)) << name << " " << show(r) << " overlaps the board " << show(frame);

    // The stars bar lies on one wooden panel, not across the seam between two.
    const platform::Rectangle stars = boundsOf(*screen().starsBar());
    bool onOnePanel = false;
    for (const auto& side : screen().sideBars())
        onOnePanel = onOnePanel || inside(stars, boundsOf(*side));
    EXPECT_TRUE(onOnePanel) << "stars bar " << show(stars);
    // The settings button stands off the side panels.
    const platform::Rectangle settings = boundsOf(*screen().settingsBar()->settingsButton());
    for (const auto& side : screen().sideBars())
        EXPECT_FALSE(overlap(settings, boundsOf(*side))) << "settings button " << show(settings);

    // The spider keeps off the board at rest and all the way down and up again.
    ASSERT_NE(screen().spider(), nullptr);
    EXPECT_FALSE(overlap(boundsOf(*screen().spider()->display()), frame));
    screen().spider()->play("start");
    for (int i = 0; i < 25; ++i) {
        step(0.1);
        const platform::Rectangle spider = boundsOf(*screen().spider()->display());
        EXPECT_FALSE(overlap(spider, frame)) << "spider " << show(spider) << " over the board " << show(frame);
    }
}

// Portrait, square and landscape windows, longer and shorter than the design's 3:4, on a board
// with notched corners (17) and a tall one (28).
INSTANTIATE_TEST_SUITE_P(Windows, GameScreenOverlap,
                         ::testing::Values(Window{768, 1024, 17}, Window{768, 1024, 28}, Window{700, 1000, 28},
                                           Window{800, 1000, 17}, Window{800, 1000, 28}, Window{720, 1280, 17},
                                           Window{800, 800, 17}, Window{1024, 1024, 28}, Window{1024, 768, 17},
                                           Window{1000, 768, 28}, Window{960, 720, 17}, Window{900, 700, 28},
                                           Window{1280, 720, 17}),
                         [](const auto& info) { return nameOf(info.param); });
