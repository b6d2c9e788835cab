#include "game/view/bars/WordStatusBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/ScoreEvent.h"
#include "game/model/DictionaryModel.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using core::LayoutManager;
using platform::DisplayObject;

namespace {

platform::Property scaleXOf(DisplayObject& o) { return platform::property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(o); }
platform::Property scaleYOf(DisplayObject& o) { return platform::property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(o); }
platform::Property alphaOf(DisplayObject& o) { return platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(o); }

size_t utf8Letters(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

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
    textY_ = txtWord->y();
    textHeight_ = txtWord->height();
    txtPoints = core::DisplayUtil::createTextFieldFromStyle(pointsStyle);
    addChild(txtPoints);
    reset();
    // Nothing was shown yet: no mark may flash up at the start of a level.
    hideCheckmark();
    if (auto* d = services_.dispatcher) {
        d->on<ScoreEvent>(ScoreEvent::WORD_STATUS, this,
                          [this](ScoreEvent& e) { showWord(e.word.value_or(""), e.score, e.bonus); });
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
    cancelReject();
    platform::Sprite::dispose();
}

void WordStatusBar::reset()
{
    fadeCheckmark();
    clearTexts();
}

void WordStatusBar::clearTexts()
{
    cancelReject();
    rejected_ = false;
    txtWord->setText("");
    txtPoints->setText("");
    txtWord->setX(std::round(txtWord->x()));
}

void WordStatusBar::showWord(const std::string& word, int score, int bonus)
{
    if (word.empty()) {
        if (rejected_) {
            reject();
            return;
        }
        reset();
        return;
    }
    cancelReject();
    if (score > 0)
        pulseCheckmark();
    else
        fadeCheckmark();
    const size_t letters = utf8Letters(word);
    rejected_ = score <= 0 && letters >= 2;
    txtWord->setText(word);
    txtWord->setColor(score > 0 ? wordColor_ : noMatchColor_);
    std::string status;
    if (score > 0 && bonus > 0)
        status = services_.text("spell_score_bonus", {platform::Value(core::StringUtil::addDigitSeparators(score + bonus)),
                                                      platform::Value(core::StringUtil::addDigitSeparators(bonus))});
    else if (score > 0)
        status = services_.text("spell_score", {platform::Value(core::StringUtil::addDigitSeparators(score))});
    else if (letters < DictionaryModel::MIN_WORD_LETTERS)
        status = services_.text("spell_too_short", {platform::Value(static_cast<int>(DictionaryModel::MIN_WORD_LETTERS))});
    else
        status = services_.text("spell_no_match");
    txtPoints->setText(status);
    centre();
}

// The chain was let go and was no word: the texts shake, a short buzz sounds, then they clear.
void WordStatusBar::reject()
{
    rejected_ = false;
    auto& j = services_.jug();
    cancelReject();
    services_.sound("wordWrong");
    const float wordX = txtWord->x();
    const float pointsX = txtPoints->x();
    for (int k = 0; k < REJECT_SHAKES; ++k) {
        const float dx = k + 1 == REJECT_SHAKES ? 0 : (k % 2 ? -REJECT_SHAKE_X : REJECT_SHAKE_X);
        rejectCalls_.push_back(j.delayCall(this, k * REJECT_SHAKE_TIME, [this, wordX, pointsX, dx] {
            txtWord->setX(wordX + dx);
            txtPoints->setX(pointsX + dx);
        }));
    }
    rejectCalls_.push_back(j.delayCall(this, REJECT_HOLD_TIME, [this] {
        fadeCheckmark();
        clearTexts();
    }));
}

void WordStatusBar::cancelReject()
{
    for (auto& c : rejectCalls_)
        if (c)
            c->cancel();
    rejectCalls_.clear();
}

void WordStatusBar::pulseCheckmark()
{
    auto& j = services_.jug();
    j.removeTweens(checkmark.get());
    fading_ = false;
    checkmark->setScale(1);
    checkmark->setAlpha(1);
    auto t = j.tween(checkmark, PULSE_TIME, platform::ease::linear);
    t->to(scaleXOf(*checkmark), PULSE_SCALE).to(scaleYOf(*checkmark), PULSE_SCALE);
    t->setRepeatCount(0).setYoyo(true);
}

void WordStatusBar::fadeCheckmark()
{
    // A fade under way or a hidden mark is left alone: a chain that changes every frame would
    // otherwise restart the fade and keep the mark on screen.
    if (fading_ || checkmark->alpha() <= 0)
        return;
    fading_ = true;
    auto& j = services_.jug();
    j.removeTweens(checkmark.get());
    j.tween(checkmark, PULSE_TIME, platform::ease::linear)
        ->to(scaleXOf(*checkmark), PULSE_SCALE)
        .to(scaleYOf(*checkmark), PULSE_SCALE)
        .to(alphaOf(*checkmark), 0)
        .onComplete([this] { fading_ = false; });
}

void WordStatusBar::hideCheckmark()
{
    services_.jug().removeTweens(checkmark.get());
    fading_ = false;
    checkmark->setAlpha(0);
    checkmark->setScale(1);
}

void WordStatusBar::setLineWidth(float width)
{
    lineWidth_ = std::max(0.0f, width);
    centre();
}

// Check mark, word and points as one line centred over the line's width (the board's columns);
// a line that would be wider has its texts made smaller, so it never runs past either end.
void WordStatusBar::centre()
{
    const float h = std::round(checkmark->texture() ? checkmark->texture()->width() / 2.0f : checkmark->width() / 2);
    const float wordWidth = txtWord->textBounds().width;
    const float pointsWidth = txtPoints->textBounds().width;
    // The check mark is centred on the line's start, so half of it lies before: room for it too.
    const float texts = wordWidth + pointsWidth, room = lineWidth_ - 3 * h - 2 * TEXT_GAP;
    const float s = texts > room && texts > 0 ? std::max(0.0f, room) / texts : 1;
    for (auto* t : {&txtWord, &txtPoints}) {
        (*t)->setScale(s);
        // Made smaller about the line's middle.
        (*t)->setY(textY_ + std::round(textHeight_ * (1 - s) / 2));
    }
    const float total = h + s * wordWidth + TEXT_GAP + s * pointsWidth + TEXT_GAP;
    const float x0 = std::round((lineWidth_ - total) / 2);
    checkmark->setX(x0);
    txtWord->setX(x0 + h);
    txtPoints->setX(txtWord->x() + s * wordWidth + TEXT_GAP);
}

} // namespace game
