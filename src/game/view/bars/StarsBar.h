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

    explicit StarsBar(const BarServices& services = BarServices::shared());
    ~StarsBar() override;
    void dispose() override;

    // The meter's fill for score s with thresholds t1..t3 and the first two markers at p1, p2 of
    // the bar. Thresholds out of order or equal never divide by zero: a span of no length counts
    // as passed once its end is reached.
    static double fillFor(int s, int t1, int t2, int t3, double p1, double p2);

    int currentStars() const { return currentStars_; }
    bool waitingForTrigger() const { return waiting_; }
    std::array<int, 3> thresholds() const { return {t1_, t2_, t3_}; }

    platform::spImage shape;
    core::spLinearProgress progress;
    std::array<spScoreThreshold, 3> markers;

private:
    BarServices services_;
    int t1_ = 0, t2_ = 0, t3_ = 0;
    int currentStars_ = 0;
    bool waiting_ = false;

    void onStartGame(int level);
    void onScoreUpdate();
    void fadeMarker(int index, float alpha);
    void waitForTrigger();
    void onTriggerTutorial(const std::string& trigger);
};

using spStarsBar = std::shared_ptr<StarsBar>;

} // namespace game
