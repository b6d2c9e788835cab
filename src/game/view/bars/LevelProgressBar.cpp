/*
 * Shows a level's goal by filling in the parts GoalItem provides. Score events lead to update(),
 * which reads the mode, makes the icon once and then calls updateCounter(), either at once or when
 * a flying picture lands. updateCounter() takes its numbers from the models each time instead of
 * adding up events, so repeated calls do no harm to the count.
 */
#include "game/view/bars/LevelProgressBar.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "platform/event/EventDispatcher.h"

#include <string>

namespace game {

namespace {

// Done before total: 3 and 12 give "3/12".
std::string ofTotal(int done, int total)
{
    return std::to_string(done) + "/" + std::to_string(total);
}

} // namespace

LevelProgressBar::LevelProgressBar(const BarServices& services) : GoalItem("LevelProgressBar", services)
{
    txtObjective =
        core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("LevelProgressBar.txtObjective"));
    addChild(txtObjective);
    // The events differ only in whether a picture may fly; each of them leads to a fresh count.
    if (auto* d = services_.dispatcher)
        for (const char* type : {ScoreEvent::WORD_SPELLED, ScoreEvent::SCORE_UPDATE, ScoreEvent::REMOVE_JELLY,
                                  ScoreEvent::DESTROY_GEM})
            d->on<ScoreEvent>(type, this, [this](ScoreEvent& e) { update(e.type(), e.stagePoint()); });
    // With no type and no point, this draws the starting state without a flight.
    update();
}

void LevelProgressBar::update(const std::string& type, std::optional<platform::Point> from)
{
    const int level = services_.level();
    mode_ = services_.levelsModel ? services_.levelsModel->getMode(level) : LevelMode::None;
    // Filled only while empty, so the wording is chosen once, by the mode of the first update.
    if (txtObjective->text().empty())
        txtObjective->setText(services_.text(std::string("goal_") + levelModeName(mode_)));
    // The icon and its tooltip are made once and keep the mode of the first update, although mode_
    // is read again each time.
    if (!iconMade_) {
        iconMade_ = true;
        setIconPicture(picture(mode_ == GameModel::JELLY_MODE ? "gems/singleInk" : levelModeName(mode_) + std::string("Mode")), false);
        if (mode_ == GameModel::TIME_MODE)
            setTooltip(services_.text("tooltip_taskTime"));
        else if (mode_ == GameModel::ITEMS_MODE)
            setTooltip(services_.text("tooltip_taskTiles"));
        else if (mode_ == GameModel::JELLY_MODE)
            setTooltip(services_.text("tooltip_taskPoison"));
        else if (mode_ == GameModel::BOSS_MODE)
            setTooltip(services_.text("tooltip_taskBoss"));
        else if (mode_ == GameModel::SCORE_MODE)
            setTooltip(services_.text("tooltip_taskScore"));
    }
    const bool playing = services_.gameModel && services_.gameModel->playing();
    // The counter waits for the picture to land, so the number changes as the item arrives.
    // Outside play, or without a starting point, it changes at once.
    if (type == ScoreEvent::DESTROY_GEM && from && mode_ == GameModel::ITEMS_MODE && playing) {
        flyIn(picture("itemBack"), *from, 0.6f, [this] { updateCounter(); });
    } else {
        // Here the counter is refreshed right away and once more on landing.
        if (type == ScoreEvent::REMOVE_JELLY && from && mode_ == GameModel::JELLY_MODE && playing) {
            auto ink = picture("gems/singleInk");
            ink->setAlpha(0.7f);
            flyIn(ink, *from, iconScale(), [this] { updateCounter(); });
        }
        updateCounter();
    }
    // Done last, after anything this update has added to the children.
    hitAreaOnTop();
}

// Without both models the old text stays and nothing is marked as reached.
void LevelProgressBar::updateCounter()
{
    const GameModel* m = services_.gameModel;
    const LevelsModel* levels = services_.levelsModel;
    if (!m || !levels)
        return;
    const int level = services_.level();
    const auto record = levels->getLevel(level);
    bool reached = false;
    // A score level shows its target as a time level does, and ticks it once it is reached.
    if (mode_ == GameModel::TIME_MODE || mode_ == GameModel::SCORE_MODE) {
        showStatus(core::StringUtil::addDigitSeparators(m->targetScore()));
        reached = m->score() >= m->targetScore();
    } else if (mode_ == GameModel::ITEMS_MODE) {
        const int items = record ? record->items : 0;
        showStatus(ofTotal(m->destroyedGems(), items));
        reached = m->destroyedGems() >= items;
    } else if (mode_ == GameModel::WORDS_MODE) {
        const int words = record ? record->words : 0;
        const int spelled = static_cast<int>(m->spelledWords().size());
        showStatus(ofTotal(spelled, words));
        reached = spelled >= words;
    } else if (mode_ == GameModel::JELLY_MODE) {
        const int n = levels->getJellyNo(level);
        // The model counts what is left, so it is turned into what is done: 20 in all with 6 left
        // shows "14/20". Reaching the goal is judged by the remainder, not by this text.
        showStatus(ofTotal(n - m->jellyLeft(), n));
        reached = m->jellyLeft() <= 0;
    } else if (mode_ == GameModel::BOSS_MODE) {
        const int b = levels->getBossLettersNo(level);
        showStatus(ofTotal(b - m->bossLeft(), b));
        reached = m->bossLeft() <= 0;
    } else {
        showStatus("");
    }
    // Called again on every later update while the goal holds; the base class acts only on the
    // first. The check mark grows to twice its size and back.
    if (reached)
        markComplete(2);
}

} // namespace game
