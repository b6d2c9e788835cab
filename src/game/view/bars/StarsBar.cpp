/*
 * Drives a star meter from the game model's score. START_GAME reads the level's three thresholds
 * and sets the fill and star count back; SCORE_UPDATE then moves the fill and raises currentStars_
 * for the thresholds reached. A new star fades its marker out, pops in a full star, plays a sound
 * and arms a single wait for the "stableBoard" trigger, which is answered with "reachStar".
 * Listeners and tweens live in the dispatcher and the juggler, so dispose has to release them
 * there.
 */
#include "game/view/bars/StarsBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <string>

namespace game {

using core::LayoutManager;

namespace {

// How far s has come from one end to the other, without a cap: between 100 and 300, a score of 150
// gives 0.25 and 400 gives 1.5.
double span(int s, int from, int to)
{
    if (to <= from)
        return s >= to ? 1 : 0;
    return static_cast<double>(s - from) / (to - from);
}

} // namespace

StarsBar::StarsBar(const BarServices& services) : services_(services)
{
    shape = std::make_shared<platform::Image>(services_.texture("starsMeterShape"));
    LayoutManager::apply(shape.get(), "StarsBar.shape");
    addChild(shape);
    progress = std::make_shared<core::LinearProgress>(services_.texture("starsBar"), services_.texture("starsMeter"),
                                                      platform::Point{-1, -2}, true);
    progress->setLimits(0, 1, 0);
    addChild(progress);
    // Only the first marker shows at the start. The others wait at alpha 0 until the star before
    // them is reached.
    for (int n = 1; n <= 3; ++n) {
        auto m = std::make_shared<ScoreThreshold>(n, services_);
        LayoutManager::apply(m.get(), "StarsBar.threshold" + std::to_string(n));
        m->setAlpha(n == 1 ? 1 : 0);
        addChild(m);
        markers[n - 1] = m;
    }
    // A loop of its own, so that the stars come after all markers in child order and are drawn
    // above them.
    for (int n = 0; n < 3; ++n) {
        auto star = std::make_shared<platform::Image>(services_.texture("fullStar"));
        star->setTouchable(false);
        core::AlignUtil::pivotCenter(star.get());
        const float h = std::max(1.0f, markers[n]->height());
        // Fits the star to 1.15 times its marker's height: a marker 40 high and a picture 92 high
        // give 40 * 1.15 / 92 = 0.5. The scale is kept because markStar animates around it.
        baseStarScale_[n] = star->height() > 0 ? h * STAR_SIZE / star->height() : 1.0f;
        star->setScale(baseStarScale_[n]);
        star->setPosition(markers[n]->x(), markers[n]->y() + h / 2);
        star->setVisible(false);
        addChild(star);
        reachedStars[n] = star;
    }
    if (auto* d = services_.dispatcher) {
        d->on<GameEvent>(GameEvent::START_GAME, this, [this](GameEvent& e) { onStartGame(e.level); });
        d->on<ScoreEvent>(ScoreEvent::SCORE_UPDATE, this, [this](ScoreEvent&) { onScoreUpdate(); });
    }
}

// A disposed bar has let go already; the dispatcher may be gone by the time it is freed.
StarsBar::~StarsBar()
{
    if (!isDisposed() && services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
}

void StarsBar::dispose()
{
    if (isDisposed())
        return;
    if (services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
    waiting_ = false;
    // A star's pop has a completion callback that captures this, so its tween must not outlive the
    // bar.
    for (auto& m : markers)
        if (m)
            services_.jug().removeTweens(m.get());
    for (auto& r : reachedStars)
        if (r)
            services_.jug().removeTweens(r.get());
    platform::Sprite::dispose();
}

// Joins three straight stretches: 0 to p1 at t1, p1 to p2 at t2, and p2 to 1 at t3. With
// thresholds 100, 300, 600 and markers at 0.4 and 0.7, a score of 200 gives 0.4 + 0.3 * 0.5 =
// 0.55. A score of 750 gives 1.15, as nothing here caps the result.
double StarsBar::fillFor(int s, int t1, int t2, int t3, double p1, double p2)
{
    // With t1 at 0, a score of 0 counts as the whole first stretch and gives p1.
    if (s <= t1)
        return p1 * (t1 > 0 ? static_cast<double>(s) / t1 : (s >= t1 ? 1 : 0));
    if (s <= t2)
        return p1 + (p2 - p1) * span(s, t1, t2);
    return p2 + (1 - p2) * span(s, t2, t3);
}

void StarsBar::onStartGame(int level)
{
    if (services_.levelsModel) {
        const auto record = services_.levelsModel->getLevel(level);
        // A level without a record is looked up with score 0. Without a levels model the
        // thresholds keep their previous values.
        const int score = record ? record->score : 0;
        t1_ = services_.levelsModel->getLevelThreshold(1, level, score);
        t2_ = services_.levelsModel->getLevelThreshold(2, level, score);
        t3_ = services_.levelsModel->getLevelThreshold(3, level, score);
    }
    progress->setLimits(0, 1, 0);
    currentStars_ = 0;
}

void StarsBar::onScoreUpdate()
{
    if (!services_.gameModel)
        return;
    const int s = services_.gameModel->score();
    const float width = progress->width();
    // Takes the marker's place as a share of the width, so that the fill meets it exactly at its
    // threshold: x 120 of 300 gives 0.4. A bar without width gives 0 instead of a division by
    // zero.
    const double p1 = width > 0 ? markers[0]->x() / width : 0;
    const double p2 = width > 0 ? markers[1]->x() / width : 0;
    progress->setValue(fillFor(s, t1_, t2_, t3_, p1, p2));

    const int before = currentStars_;
    // Three separate checks in rising order, not an else chain, so one big jump in score can earn
    // several stars in a single call, with a sound for each. A marker told to fade in and then out
    // within the call keeps only the last fade.
    if (currentStars_ < 1 && s >= t1_) {
        fadeMarker(0, 0);
        fadeMarker(1, 1);
        currentStars_ = 1;
        markStar(0);
        services_.sound("starAchive");
    }
    if (currentStars_ < 2 && s >= t2_) {
        fadeMarker(1, 0);
        fadeMarker(2, 1);
        currentStars_ = 2;
        markStar(1);
        services_.sound("starAchive");
    }
    if (currentStars_ < 3 && s >= t3_) {
        currentStars_ = 3;
        // The last marker gives way to its full star: three stars look done.
        fadeMarker(2, 0);
        markStar(2);
        services_.sound("starAchive");
    }
    if (currentStars_ > before)
        waitForTrigger();
}

void StarsBar::fadeMarker(int index, float alpha)
{
    auto& m = markers[index];
    auto& j = services_.jug();
    // Removes an earlier fade first; two tweens would otherwise both write the alpha.
    j.removeTweens(m.get());
    j.tween(m, MARKER_FADE, platform::ease::linear)
        ->to(platform::property<&platform::DisplayObject::alpha, &platform::DisplayObject::setAlpha>(*m), alpha);
}

// Pops in two tweens, the second started when the first completes. With a resting scale of 0.5 the
// star grows from 0 to 0.7 and then settles back to 0.5.
void StarsBar::markStar(int index)
{
    auto& star = reachedStars[index];
    auto& j = services_.jug();
    j.removeTweens(star.get());
    const float base = baseStarScale_[index];
    star->setVisible(true);
    star->setScale(0);
    auto sx = platform::property<&platform::DisplayObject::scaleX, &platform::DisplayObject::setScaleX>(*star);
    auto sy = platform::property<&platform::DisplayObject::scaleY, &platform::DisplayObject::setScaleY>(*star);
    j.tween(star, STAR_POP, platform::ease::linear)
        ->to(sx, base * STAR_POP_SCALE)
        .to(sy, base * STAR_POP_SCALE)
        .onComplete([this, index, base] {
            auto& s = reachedStars[index];
            auto bx = platform::property<&platform::DisplayObject::scaleX, &platform::DisplayObject::setScaleX>(*s);
            auto by = platform::property<&platform::DisplayObject::scaleY, &platform::DisplayObject::setScaleY>(*s);
            services_.jug().tween(s, STAR_POP, platform::ease::linear)->to(bx, base).to(by, base);
        });
}

// Stars gained before the board settles share one listener, and the trigger then reports the count
// reached by that time.
void StarsBar::waitForTrigger()
{
    if (waiting_ || !services_.dispatcher)
        return;
    waiting_ = true;
    services_.dispatcher->on<TutorialEvent>(TutorialEvent::TRIGGER_TUTORIAL, this,
                                            [this](TutorialEvent& e) { onTriggerTutorial(e.trigger.value_or("")); });
}

void StarsBar::onTriggerTutorial(const std::string& trigger)
{
    if (!waiting_ || trigger != "stableBoard")
        return;
    waiting_ = false;
    auto* d = services_.dispatcher;
    // The event sent below has the type this bar listened for, so taking the listener off first
    // keeps it from coming back here.
    d->removeEventListener(TutorialEvent::TRIGGER_TUTORIAL, this);
    TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL);
    e.trigger = std::string("reachStar");
    // Level and star count joined by an underscore: two stars on level 12 give "12_2".
    e.triggerValue = platform::Value(std::to_string(services_.level()) + "_" + std::to_string(currentStars_));
    d->dispatchEvent(e);
}

} // namespace game
