#include "game/view/bars/WordStatusBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/ScoreEvent.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <cmath>

namespace game {

using core::LayoutManager;
using platform::DisplayObject;

namespace {

platform::Property scaleXOf(DisplayObject& o) { return platform::property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(o); }
platform::Property scaleYOf(DisplayObject& o) { return platform::property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(o); }
platform::Property alphaOf(DisplayObject& o) { return platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(o); }

} // namespace

WordStatusBar::WordStatusBar(const BarServices& services) : services_(services)
{
    checkmark = std::make_shared<platform::Image>(services_.texture("bars/wordCheckmark"));
    LayoutManager::apply(checkmark.get(), "WordStatusBar.checkmark");
    core::AlignUtil::pivotCenter(checkmark.get());
    addChild(checkmark);
    const core::TextStyle wordStyle = LayoutManager::askStyle("WordStatusBar.txtWord");
    const core::TextStyle pointsStyle = LayoutManager::askStyle("WordStatusBar.txtPoints");
    wordColor_ = wordStyle.color;
    noMatchColor_ = pointsStyle.color;
    txtWord = core::DisplayUtil::createTextFieldFromStyle(wordStyle);
    addChild(txtWord);
    txtPoints = core::DisplayUtil::createTextFieldFromStyle(pointsStyle);
    addChild(txtPoints);
    reset();
    if (auto* d = services_.dispatcher) {
        d->on<ScoreEvent>(ScoreEvent::WORD_STATUS, this,
                          [this](ScoreEvent& e) { showWord(e.word.value_or(""), e.score); });
        d->on<ScoreEvent>(ScoreEvent::WORD_SPELLED, this, [this](ScoreEvent&) { fadeCheckmark(); });
    }
}

// A disposed bar has let go already; the dispatcher may be gone by the time it is freed.
WordStatusBar::~WordStatusBar()
{
    if (!isDisposed() && services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
}

void WordStatusBar::dispose()
{
    if (isDisposed())
        return;
    if (services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
    if (checkmark)
        services_.jug().removeTweens(checkmark.get());
    platform::Sprite::dispose();
}

void WordStatusBar::reset()
{
    fadeCheckmark();
    txtWord->setText("");
    txtPoints->setText("");
}

void WordStatusBar::showWord(const std::string& word, int score)
{
    if (word.empty()) {
        reset();
        return;
    }
    if (score > 0)
        pulseCheckmark();
    else
        fadeCheckmark();
    txtWord->setText(word);
    txtWord->setColor(score > 0 ? wordColor_ : noMatchColor_);
    txtPoints->setText(score > 0 ? services_.text("spell_score", {platform::Value(core::StringUtil::addDigitSeparators(score))})
                                 : services_.text("spell_no_match"));
    centre();
}

void WordStatusBar::pulseCheckmark()
{
    auto& j = services_.jug();
    j.removeTweens(checkmark.get());
    checkmark->setScale(1);
    checkmark->setAlpha(1);
    auto t = j.tween(checkmark, PULSE_TIME, platform::ease::linear);
    t->to(scaleXOf(*checkmark), PULSE_SCALE).to(scaleYOf(*checkmark), PULSE_SCALE);
    t->setRepeatCount(0).setYoyo(true);
}

void WordStatusBar::fadeCheckmark()
{
    auto& j = services_.jug();
    j.removeTweens(checkmark.get());
    j.tween(checkmark, PULSE_TIME, platform::ease::linear)
        ->to(scaleXOf(*checkmark), PULSE_SCALE)
        .to(scaleYOf(*checkmark), PULSE_SCALE)
        .to(alphaOf(*checkmark), 0);
}

// Check mark, word and points as one line centred over the board's columns.
void WordStatusBar::centre()
{
    const float h = std::round(checkmark->texture() ? checkmark->texture()->width() / 2.0f : checkmark->width() / 2);
    const float wordWidth = txtWord->textBounds().width;
    const float pointsWidth = txtPoints->textBounds().width;
    const float total = h + wordWidth + TEXT_GAP + pointsWidth + TEXT_GAP;
    const float x0 = std::round((COLUMNS * SLOT_SIZE - total) / 2);
    checkmark->setX(x0);
    txtWord->setX(x0 + h);
    txtPoints->setX(txtWord->x() + wordWidth + TEXT_GAP);
}

} // namespace game
