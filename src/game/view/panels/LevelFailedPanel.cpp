/*
 * Shows the outcome of a finished level and decides what opens after it. createChildren reads the
 * level result first and builds the win or loss view from it; the buttons lead to onContinue,
 * onTryAgain or onClose. On a win, currentFacts gathers the state of models and config, winChain
 * turns it into an ordered list of requests, and closeThenSend dispatches them once the panel has
 * closed. A loss sends a single request or, from the close button, none. The acted_ flag and
 * isClosing() make later presses do nothing.
 */
#include "game/view/panels/LevelFailedPanel.h"

#include "game/events/DialogRequests.h"
#include "game/view/components/HighScores.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/Random.h"
#include "core/utils/StringUtil.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/GameModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Scale9Image.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using core::LayoutManager;
using platform::Value;

namespace {
const char* const P = "LevelFailedPanel.";

// Moves the object from where it stands, so it must run once, after the layout has placed it. An
// object at (100, 50) with an offset of (-20, 5) ends at (80, 55). A null object or a missing
// offset changes nothing.
void shiftBy(platform::DisplayObject* object, const std::string& key)
{
    if (!object)
        return;
    if (auto offset = LayoutManager::askPoint(key))
        object->setPosition(object->x() + offset->x, object->y() + offset->y);
}

// A value that is not an array gives an empty list, so winChain then finds no level at which to
// ask for a rating.
std::vector<int> intList(const Value& list)
{
    std::vector<int> out;
    for (size_t i = 0; list.isArray() && i < list.length(); ++i)
        out.push_back(list.get(i).toInt32());
    return out;
}
} // namespace

LevelFailedPanel::LevelFailedPanel(const ViewServices& services) : services_(services) {}
LevelFailedPanel::~LevelFailedPanel() = default;

bool LevelFailedPanel::isWin() const { return result_.ending == GameModel::END_SUCCESS; }

bool LevelFailedPanel::isInviteLevel(int level, int start, int period)
{
    // Level 15 is left out even when the period lands on it. With start 5 and period 5, levels 5,
    // 10 and 20 count, while level 12 gives 7 % 5 = 2 and does not.
    if (level < start || level == 15)
        return false;
    // With no period only the first level counts (0 is the only multiple of 0).
    if (period <= 0)
        return level == start;
    return (level - start) % period == 0;
}

// Builds at most three requests: the boss panel, one follow-up from the if-else chain and an
// unlocked booster. Nothing is sent here; facts is changed only to record that the invite was
// chosen.
std::vector<LevelFailedPanel::Request> LevelFailedPanel::winChain(const LevelResult& result, ChainFacts& facts)
{
    std::vector<Request> out;
    const int level = result.levelNo;
    // This stands before the check on the last completed level, so beating a boss again on a
    // replay still opens its panel.
    if (facts.mode == GameModel::BOSS_MODE) {
        out.emplace_back(OpenPanelEvent::with(OpenPanelEvent::DEFEAT_BOSS_PANEL, BeatBossRequest{level}));
    }
    // Replaying an older level ends the chain here: with level 7 won and level 12 as the last
    // completed, no rating, friend, invite, next level or booster follows.
    if (level != facts.lastCompletedLevel)
        return out;
    const bool rate = level > 1 && !facts.hasRated &&
                      std::find(facts.rateLevels.begin(), facts.rateLevels.end(), level) != facts.rateLevels.end();
    // The first matching branch wins, so a rating request holds back the friend, invite and
    // next-level panels.
    if (rate) {
        out.emplace_back(OpenPanelEvent(OpenPanelEvent::RATE_PANEL));
    } else if (facts.fbConnected && !facts.levelFriends.empty()) {
        const LevelFriend& f = facts.levelFriends.front();
        const PassedFriendRequest passed{f.name, f.id, level, facts.myPhotoPath, result.score, f.photoPath, f.score};
        out.emplace_back(OpenPanelEvent::with(OpenPanelEvent::PASSED_FRIEND_PANEL, passed));
    } else if (facts.fbConnected && isInviteLevel(level, facts.inviteStart, facts.invitePeriod) && !facts.inviteShown) {
        facts.inviteShown = true;
        out.emplace_back(OpenPanelEvent(OpenPanelEvent::INVITE_FRIENDS_PANEL));
    } else if (level < facts.maxAutoPlayLevel && facts.fullLives >= 1) {
        // The limit applies to the level just won: with a limit of 20, winning 19 opens level 20,
        // and winning 20 opens nothing from this branch. Without a whole life the next level is
        // not offered either.
        out.emplace_back(OpenPanelEvent::levelStart(level + 1));
    }
    if (facts.fbConnected && !facts.unlockedBoosters.empty()) {
        // Picks one booster at random: with three boosters a draw of 0.5 gives floor(1.5) = 1, the
        // second one. The min below keeps the index at 2 even if the draw were 1.0.
        const size_t pick = static_cast<size_t>(std::floor(core::Random::next() * facts.unlockedBoosters.size()));
        const UnlockBoosterRequest unlocked{facts.unlockedBoosters[std::min(pick, facts.unlockedBoosters.size() - 1)]};
        out.emplace_back(OpenPanelEvent::with(OpenPanelEvent::UNLOCK_BOOSTER_PANEL, unlocked));
    }
    return out;
}

LevelFailedPanel::Request LevelFailedPanel::tryAgainRequest(const LevelResult& result, int fullLives)
{
    if (fullLives >= 1)
        return OpenPanelEvent::levelStart(result.levelNo);
    return OpenAlertEvent(OpenAlertEvent::NO_LIVES_ALERT);
}

LevelFailedPanel::ChainFacts LevelFailedPanel::currentFacts(const ViewServices& services, const LevelResult& result)
{
    // Absent models leave the defaults in place, and these lean towards opening less: hasRated
    // stays true, so no rating is asked, and fullLives stays 0, so no next level opens.
    ChainFacts f;
    const LevelsModel* levels = services.models.levels;
    f.mode = levels ? levels->getMode(result.levelNo) : LevelMode::None;
    if (const UserModel* user = services.models.user) {
        f.lastCompletedLevel = user->lastCompletedLevel();
        f.hasRated = user->hasRated();
        f.myPhotoPath = user->photoPath().value_or("");
    }
    f.rateLevels = intList(services.configValue("RATE_PANEL_LEVELS"));
    f.inviteStart = services.configValue("INVITE_PANEL_START").toInt32();
    f.invitePeriod = services.configValue("INVITE_PANEL_LEVELS").toInt32();
    f.maxAutoPlayLevel = services.configValue("MAX_AUTO_PLAY_LEVEL").toInt32();
    f.fbConnected = services.fbConnected();
    if (const FriendsModel* friends = services.models.friends) {
        f.inviteShown = friends->shownAutomatically;
        for (const auto& fr : friends->getLevelFriends(result.levelNo))
            if (fr)
                f.levelFriends.push_back({fr->username.value_or(""), fr->userId.value_or(""), fr->photoPath.value_or(""),
                                          friends->getBestScore(fr->userId.value_or(""), result.levelNo)});
    }
    if (const LivesModel* lives = services.models.lives)
        f.fullLives = lives->fullLives();
    if (const HelpersModel* helpers = services.models.helpers)
        for (const auto& list : {helpers->preLevelHelpers(), helpers->inGameHelpers()})
            for (const auto& h : helpers->filterByMode(list, result.levelNo))
                if (h && h->unlockLevel == result.levelNo)
                    f.unlockedBoosters.push_back(h->id());
    return f;
}

platform::spImage LevelFailedPanel::picture(const std::string& texture, const std::string& key)
{
    auto img = DialogParts::image(services_, *this, texture, key);
    img->setTouchable(false);
    return img;
}

void LevelFailedPanel::createChildren()
{
    // Must come first, because isWin() and the texts, stars and goals below read result_.
    result_ = LevelResult::fromObject(initObj);
    const bool win = isWin();
    const std::string p = P;
    back_ = DialogParts::image(services_, *this, "panels/startLevelPanelBack", p + "support");
    const platform::Rectangle grid =
        LayoutManager::askRectangle(p + "starsBack.grid").value_or(platform::Rectangle{40, 40, 40, 40});
    starsBack_ = std::make_shared<platform::Scale9Image>(services_.texture("panels/starsBack"), grid);
    addChild(starsBack_);
    LayoutManager::apply(starsBack_.get(), Value(p + "starsBack"));

    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", p + "closeButton", "", [this] { onClose(); });
    txtTitle_ = DialogParts::text(*this, p + "txtTitle",
                                  services_.text(win ? "panel_levelComplete_level" : "panel_levelFailed_level",
                                                   {result_.levelNo}));
    // The stars reuse the start panel's layout keys. With two stars, i = 1 and 2 get the full
    // texture and i = 3 the empty one.
    for (int i = 1; i <= 3; ++i)
        stars_.push_back(picture(i <= result_.stars ? "fullStar" : "emptyStar", "LevelStartPanel.star" + std::to_string(i)));

    scoreShadow_ = picture("bars/coinShadow", p + "starShadow");
    pointsSymbol_ = picture("bars/pointsSymbol", p + "pointsSymbol");
    txtScore_ = DialogParts::text(*this, p + "txtScore", core::StringUtil::addDigitSeparators(result_.score));
    if (result_.prize > 0) {
        // The text style moves its field by its own offsets; with a coin row the score keeps its place.
        if (auto offset = LayoutManager::askPoint(p + "txtScore.offsets"))
            txtScore_->setPosition(txtScore_->x() - offset->x, txtScore_->y() - offset->y);
        coinShadow_ = picture("bars/coinShadow", p + "coinShadow");
        coin_ = picture("bars/coinBig", p + "coinsSymbol");
        txtGold_ = DialogParts::text(*this, p + "txtGoldWon", core::StringUtil::addDigitSeparators(result_.prize));
    } else {
        // The score row stands alone (its text style has moved the text already).
        shiftBy(scoreShadow_.get(), p + "starShadow.offsets");
        shiftBy(pointsSymbol_.get(), p + "pointsSymbol.offsets");
    }

    goals_ = std::make_shared<Goals>(services_, result_);
    addChild(goals_);
    LayoutManager::position(goals_.get(), Value(p + "goals"));

    std::string label = "button_tryAgain";
    if (win)
        label = services_.online() && services_.fbConnected() ? "button_share" : "button_continue";
    mainButton_ = DialogParts::button(services_, *this, "panels/playButton", p + "tryAgainButton", label, [this, win] {
        if (win)
            onContinue();
        else
            onTryAgain();
    });
    if (win) {
        boy_ = picture("panels/boyHappy", p + "boyHappy");
        girl_ = picture("panels/girlHappy", p + "girlHappy");
    } else {
        boy_ = picture("panels/boySad", p + "boySad");
        girl_ = picture("panels/girlSad", p + "girlSad");
        skull_ = picture("panels/skull", p + "skull");
    }
    // The friends' scores on this level, or the prompt to connect.
    highScores_ = std::make_shared<HighScores>(services_, result_.levelNo);
    addChild(highScores_);
    LayoutManager::position(highScores_.get(), Value(p + "highScores"));
    // Only level 1 gets the arrow, at the button's right edge and half its height down: y 400 and
    // height 81 give 400 + 81 - 40.5 = 440.5, rounded to 441. It takes no touches, so it cannot
    // block the button.
    if (result_.levelNo == 1) {
        const platform::Point at(mainButton_->x() + mainButton_->width(),
                                 std::round(mainButton_->y() + mainButton_->height() - mainButton_->height() / 2));
        arrow_ = core::DisplayUtil::showArrow(services_.texture("mapArrow"), at, 0);
        if (arrow_) {
            arrow_->setTouchable(false);
            addChild(arrow_);
        }
    }
    Panel::createChildren();
}

// Posts the result before running the chain; the close button of a won panel leads to the same
// chain without posting.
void LevelFailedPanel::onContinue()
{
    if (acted_ || isClosing())
        return;
    if (services_.posts.levelComplete)
        services_.posts.levelComplete(result_.levelNo, result_.score, result_.stars);
    if (result_.betterScore && services_.posts.highscore)
        if (const UserModel* user = services_.models.user)
            services_.posts.highscore(user->userId().value_or(""), result_.score);
    runWinChain();
}

void LevelFailedPanel::onClose()
{
    if (acted_ || isClosing())
        return;
    if (isWin()) {
        runWinChain();
        return;
    }
    // A loss closed this way sends nothing and bypasses closeThenSend, so acted_ is set here.
    acted_ = true;
    close();
}

void LevelFailedPanel::runWinChain()
{
    ChainFacts facts = currentFacts(services_, result_);
    // winChain may set facts.inviteShown, so the flag is copied to the friends model after this
    // call; otherwise a later win could open the invite again.
    auto requests = winChain(result_, facts);
    // The invite panel opens by itself once a run.
    if (FriendsModel* friends = services_.models.friends; friends && facts.inviteShown)
        friends->shownAutomatically = true;
    closeThenSend(std::move(requests));
}

void LevelFailedPanel::onTryAgain()
{
    if (acted_ || isClosing())
        return;
    // With no lives model the count passed on is 0, which leads to the no-lives alert.
    const LivesModel* lives = services_.models.lives;
    closeThenSend({tryAgainRequest(result_, lives ? lives->fullLives() : 0)});
}

// The requests wait until the panel has closed. The callback holds its own requests and dispatcher
// and nothing of the panel, so it does not depend on the panel still existing.
void LevelFailedPanel::closeThenSend(std::vector<Request> requests)
{
    acted_ = true;
    close([requests = std::move(requests), d = services_.dispatcher] {
        if (!d)
            return;
        // Each request is copied, because the captured list is const inside the lambda while the
        // visitor takes a modifiable event.
        for (Request request : requests)
            std::visit([d](auto& e) { d->dispatchEvent(e); }, request);
    });
}

void LevelFailedPanel::dispose()
{
    if (isDisposed())
        return;
    // The tweens are looked up by the arrow's pointer, so this has to precede arrow_.reset().
    if (arrow_)
        services_.jug().removeTweens(arrow_.get());
    back_.reset(), starsBack_.reset(), scoreShadow_.reset(), pointsSymbol_.reset(), coinShadow_.reset();
    coin_.reset(), boy_.reset(), girl_.reset(), skull_.reset(), arrow_.reset();
    txtTitle_.reset(), txtScore_.reset(), txtGold_.reset();
    stars_.clear();
    closeButton_.reset(), mainButton_.reset();
    goals_.reset();
    highScores_.reset();
    Panel::dispose();
}

} // namespace game
