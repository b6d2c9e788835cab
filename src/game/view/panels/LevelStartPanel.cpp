/*
 * Prepares a level start and settles its costs. createChildren builds the view from the level
 * number in the init object, and a resize rebuilds only the score strip. Play runs in a fixed
 * order: onPlay checks coins and lives and takes a life, flyLife animates it, and startGame
 * charges the boosters and requests the game screen once the panel has closed. startingGame_ is
 * set when the life is taken and from then on blocks a second play and a close without a callback.
 * Leaving without playing gives back the booster prices.
 */
#include "game/view/panels/LevelStartPanel.h"

#include "core/events/PanelEvent.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "game/model/TutorialsModel.h"
#include "game/view/components/HighScores.h"
#include "game/events/DialogRequests.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/ScreenRequests.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/ScreenNames.h"
#include "game/view/components/DialogParts.h"
#include "game/view/panels/ReturnToMapPanel.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Scale9Image.h"
#include "platform/event/EventDispatcher.h"

#include <cmath>

namespace game {

LevelStartPanel::LevelStartPanel(const ViewServices& services) : services_(services) {}

using core::LayoutManager;
using platform::Value;

namespace {

void closeTutorial(const ViewServices& services)
{
    TutorialEvent e(TutorialEvent::CLOSE_TUTORIAL);
    services.send(e);
}

void alert(const ViewServices& services, const char* type)
{
    OpenAlertEvent e(type);
    services.send(e);
}

void noCoins(const ViewServices& services)
{
    OpenAlertEvent e = OpenAlertEvent::noCurrency(UserModel::COINS_CURRENCY);
    services.send(e);
}

} // namespace

void LevelStartPanel::createChildren()
{
    // Read first, since stars, goal, mode, boosters and scores below are looked up by this number.
    levelNo_ = LevelStartRequest::fromInit(initObj).levelNo;
    const UserModel* user = services_.models.user;
    const LevelsModel* levels = services_.models.levels;

    support_ = DialogParts::image(services_, *this, "panels/startLevelPanelBack", "LevelStartPanel.support");
    if (auto texture = services_.texture("panels/starsBack")) {
        const auto grid = LayoutManager::askRectangle("LevelStartPanel.starsBack.grid");
        auto back = std::make_shared<platform::Scale9Image>(texture, grid.value_or(platform::Rectangle(40, 40, 40, 40)));
        addChild(back);
        LayoutManager::apply(back.get(), Value("LevelStartPanel.starsBack"));
        starsBack_ = back;
    }
    txtLevel_ = DialogParts::text(*this, "LevelStartPanel.txtLevel",
                                  services_.text("panel_levelStart_level", {Value(levelNo_)}));
    // The same checks stand inside close(), but without them here the return-to-map call would be
    // made even when close() does nothing.
    close_ = DialogParts::button(services_, *this, "panels/closeButton", "LevelStartPanel.closeButton", "", [this] {
        // Turned down: the player stays on the map, where a step may point the way on.
        if (!startingGame_ && !isClosing()) {
            close();
            ReturnToMapPanel::sendReturnToMap(services_);
        }
    });
    // Without a user model no star counts as held. Holding 2 gives full, full, empty.
    const int held = user ? user->getLevelStars(levelNo_) : 0;
    for (int i = 1; i <= 3; ++i) {
        auto star = DialogParts::image(services_, *this, i <= held ? "fullStar" : "emptyStar", "LevelStartPanel.star" + std::to_string(i));
        star->setTouchable(false);
        stars_.push_back(star);
    }
    goalHolder_ = std::make_shared<GoalHolder>(BarServices::from(services_));
    addChild(goalHolder_);
    LayoutManager::apply(goalHolder_.get(), Value("LevelStartPanel.goalHolder"));
    // The score the game will ask for, as the goal alert and the goal bar name it.
    const GameModel* game = services_.models.game;
    txtGoal_ = DialogParts::text(*this, "LevelStartPanel.txtGoal",
                                 game     ? game->goalDescription(levelNo_)
                                 : levels ? levels->getGoalDescription(levelNo_)
                                          : "");
    if (auto texture = services_.texture(levels ? levels->getModeTexture(levelNo_) : "")) {
        modeIcon_ = std::make_shared<platform::Image>(texture);
        modeIcon_->setTouchable(false);
        addChild(modeIcon_);
        if (auto rect = LayoutManager::askRectangle("LevelStartPanel.gameMode")) {
            core::AlignUtil::fit(*rect, modeIcon_, true);
            core::AlignUtil::centerMiddle(*rect, modeIcon_);
        }
    }
    selector_ = std::make_shared<BoostersSelector>(services_, levelNo_);
    addChild(selector_);
    LayoutManager::position(selector_.get(), Value("LevelStartPanel.boosters"));
    play_ = DialogParts::button(services_, *this, "panels/playButton", "LevelStartPanel.playButton", "button_play", [this] { onPlay(); });
    play_->setName("playButton");
    boy_ = DialogParts::image(services_, *this, "panels/boy", "LevelStartPanel.boy");
    boy_->setTouchable(false);
    girl_ = DialogParts::image(services_, *this, "panels/girl", "LevelStartPanel.girl");
    girl_->setTouchable(false);
    placeHighScores();
    // Only level 2 shows the arrow, at the play button's right edge and half way down: a button at
    // (200, 500) sized 180 by 80 puts it at (380, 540).
    if (levelNo_ == 2) {
        const platform::Point at{play_->x() + play_->width(), play_->y() + play_->height() / 2};
        arrow_ = core::DisplayUtil::showArrow(services_.texture("mapArrow"), at, 0);
        if (arrow_) {
            arrow_->setTouchable(false);
            addChild(arrow_);
        }
    }
    if (TutorialsModel* tutorials = services_.models.tutorials)
        tutorials->registerOrigin("levelStartPanel", this);
    // The tutorial trigger waits for the opening transition to end. The last argument names this
    // panel as the listener's owner, which lets removeListenersOf(this) in dispose drop it; the
    // lambda captures this and must not outlive the panel.
    addEventListener(core::PanelEvent::ON_OPEN_TRANSITION_COMPLETE, [this](platform::Event&) {
        Value data = Value::object();
        data.set("trigger", "levelStartPanel");
        data.set("triggerValue", levelNo_);
        TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL, data);
        services_.send(e);
    }, this);
    Panel::createChildren();
}

// Replaces the strip rather than moving it, because its layout name goes in through the
// constructor and differs by orientation. Serves both the first build and each resize.
void LevelStartPanel::placeHighScores()
{
    if (highScores_)
        highScores_->removeFromParent(true);
    highScores_.reset();
    // Under the panel on a portrait stage; on a landscape one, where there is no room below, a
    // column beside it.
    const bool landscape = services_.landscape();
    highScores_ = std::make_shared<HighScores>(services_, levelNo_, landscape ? "HighScoresColumn" : "HighScores");
    if (!highScores_)
        return;
    addChild(highScores_);
    LayoutManager::position(highScores_.get(),
                            Value(landscape ? "LevelStartPanel.highScores" : "LevelStartPanel_Portrait.highScores"));
}

void LevelStartPanel::onResize()
{
    placeHighScores();
}

void LevelStartPanel::onPlay()
{
    if (startingGame_ || isClosing())
        return;
    closeTutorial(services_);
    const UserModel* user = services_.models.user;
    // A balance of exactly 0 passes. Below 0 the alert opens, the panel stays and no life is
    // taken.
    if (user && user->coins() < 0) {
        noCoins(services_);
        return;
    }
    LivesModel* lives = services_.models.lives;
    if (lives && lives->fullLives() > 0) {
        // Set before the flight, so that neither a second play nor a close without a callback can
        // run between taking the life and starting the game.
        startingGame_ = true;
        lives->removeLife();
        flyLife();
        return;
    }
    // startingGame_ is still false here, so the close() after the alert goes through and gives
    // back the booster prices.
    alert(services_, OpenAlertEvent::NO_LIVES_ALERT);
    close();
}

void LevelStartPanel::flyLife()
{
    life_ = std::make_shared<platform::Image>(services_.texture("bars/life"));
    life_->setTouchable(false);
    const GameModel* model = services_.models.game;
    // The bar position is converted to this panel's coordinates because life_ becomes its child.
    const platform::Point from = globalToLocal(model ? model->livesBarPos() : platform::Point{0, 0});
    life_->setPosition(std::round(from.x), std::round(from.y));
    addChild(life_);
    // Centres the life across the button, with its middle on the button's top edge: button x 200,
    // width 180 and life width 40 give 200 + 70 = 270; button y 500 and life height 36 give 482.
    const platform::Point to{play_->x() + (play_->width() - life_->width()) / 2, play_->y() - life_->height() / 2};
    const int level = levelNo_;
    const int cost = selector_ ? selector_->boostersCost() : 0;
    // The callback holds the panel weakly, so the flight does not keep it alive, and the lock
    // shows whether it still exists.
    std::weak_ptr<LevelStartPanel> weak = std::static_pointer_cast<LevelStartPanel>(shared_from_this());
    core::AlignUtil::flyPath(life_, to, 1, [weak, level, cost] {
        auto self = weak.lock();
        if (!self || self->isDisposed())
            return;
        if (self->life_)
            self->life_->removeFromParent();
        self->life_.reset();
        std::vector<std::string> boosters = self->selector_ ? self->selector_->selectedBoosters() : std::vector<std::string>{};
        // Goes straight to the base close with values copied out of the panel, because startGame
        // runs after the closing. No refund is attached: startGame settles the price.
        self->core::Panel::close([services = self->services_, level, cost, boosters] {
            startGame(services, level, cost, boosters);
        });
    });
}

void LevelStartPanel::startGame(const ViewServices& services, int levelNo, int cost,
                                std::vector<std::string> boosters)
{
    UserModel* user = services.models.user;
    // The shown price is first given back and then taken by removeCoins, whose answer decides the
    // start: with cost 30, 30 coins are added and 30 removed. If it refuses, the price stays given
    // back, the life returns and the no-coins alert opens. Without a user model the level starts
    // uncharged.
    if (cost != 0 && user)
        user->alterCoins(cost);
    if (!user || user->removeCoins(cost)) {
        core::ScreenEvent e = changeScreen(ScreenNames::GAME, PlayLevelRequest{levelNo, std::move(boosters)});
        services.send(e);
        return;
    }
    if (LivesModel* lives = services.models.lives)
        lives->addLife();
    noCoins(services);
}

void LevelStartPanel::refund(const ViewServices& services, int cost)
{
    if (cost == 0)
        return;
    if (UserModel* user = services.models.user)
        user->alterCoins(cost);
}

void LevelStartPanel::close(std::function<void()> onClose)
{
    // A caller with a callback skips both the checks below and the refund, so it has to settle the
    // booster cost itself.
    if (onClose) {
        Panel::close(std::move(onClose));
        return;
    }
    if (startingGame_ || isClosing())
        return;
    // The cost is copied now, because the refund runs after the closing and must not reach back
    // into the selector.
    const int cost = selector_ ? selector_->boostersCost() : 0;
    Panel::close([services = services_, cost] { refund(services, cost); });
}

void LevelStartPanel::dispose()
{
    if (isDisposed())
        return;
    // Listeners and tweens go before the members are reset, as the tweens are looked up by the
    // pointers in arrow_ and life_. life_ is set only while a life is in flight.
    removeListenersOf(this);
    if (arrow_)
        services_.jug().removeTweens(arrow_.get());
    if (life_)
        services_.jug().removeTweens(life_.get());
    if (selector_)
        selector_->dispose();
    support_.reset();
    modeIcon_.reset();
    boy_.reset();
    girl_.reset();
    arrow_.reset();
    life_.reset();
    starsBack_.reset();
    highScores_.reset();
    stars_.clear();
    txtLevel_.reset();
    txtGoal_.reset();
    goalHolder_.reset();
    selector_.reset();
    play_.reset();
    close_.reset();
    Panel::dispose();
}

} // namespace game
