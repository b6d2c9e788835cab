#pragma once

#include "core/ui/LinearProgress.h"
#include "game/view/bars/BarServices.h"
#include "game/view/components/ScoreThreshold.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <array>
#include <memory>

namespace game {

// The star meter: a fill that moves piecewise-linearly between the star markers, a sound per
// star reached and the "reachStar" tutorial trigger on the first settled board after a new star.
class StarsBar : public platform::Sprite {
public:
    static constexpr double MARKER_FADE = 0.5;
    // A star reached pops in over its marker and stays for the rest of the level.
    static constexpr double STAR_POP = 0.25;
    static constexpr float STAR_POP_SCALE = 1.4f;
    // A full star stands a little taller than its marker, so it covers it.
    static constexpr float STAR_SIZE = 1.15f;

    explicit StarsBar(const BarServices& services);
    ~StarsBar() override;
    void dispose() override;

    // The meter's fill for score s with thresholds t1..t3 and the first two markers at p1, p2 of
    // the bar. Thresholds out of order or equal never divide by zero: a span of no length counts
    // as passed once its end is reached.
    static double fillFor(int s, int t1, int t2, int t3, double p1, double p2);

    int currentStars() const { return currentStars_; }
    std::array<int, 3> thresholds() const { return {t1_, t2_, t3_}; }

    platform::spImage shape;
    core::spLinearProgress progress;
    std::array<spScoreThreshold, 3> markers;
    // One full star per threshold, shown once that star is reached.
    std::array<platform::spImage, 3> reachedStars;

private:
    BarServices services_;
    int t1_ = 0, t2_ = 0, t3_ = 0;
    int currentStars_ = 0;
    std::array<float, 3> baseStarScale_{1, 1, 1};
    bool waiting_ = false;

    void onStartGame(int level);
    void onScoreUpdate();
    void fadeMarker(int index, float alpha);
    void markStar(int index);
    void waitForTrigger();
    void onTriggerTutorial(const std::string& trigger);
};

using spStarsBar = std::shared_ptr<StarsBar>;

} // namespace game
