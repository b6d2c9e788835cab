/*
 * Runs a level from show to hide: it waits for textures and words, builds the children, starts the
 * model's game and works through a queue of start steps. The queue moves on when a step leads to
 * executeNext, and sequence_ is raised for each run so that steps of an earlier one find a
 * different number and stop. Dispatcher events then drive the goal bar, the finale and the layout.
 * dispose takes children, listeners and queues down, and hide calls it only when screens are set
 * to unload.
 */
#include "game/view/screens/GameScreen.h"

#include "game/model/GameSettings.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/service/LogUtil.h"
#include "core/utils/Random.h"
#include "core/utils/TimerUtil.h"
#include "game/events/DialogRequests.h"
#include "game/events/GameEvent.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/ScreenRequests.h"
#include "game/events/TutorialEvent.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/ScreenNames.h"
#include "game/view/bars/CollectablesBar.h"
#include "game/view/bars/LevelProgressBar.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/SettingsServices.h"
#include "game/view/alerts/LevelGoalAlert.h"
#include "game/view/bars/TasksBar.h"
#include "game/view/effects/AnimatedEffect.h"
#include "game/view/panels/LevelEndPanel.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

using platform::Value;

namespace {

const char* const GAME_ATLAS = "game";
const char* const COMMON_ATLAS = "common";
const char* const SPIDER_ARMATURE = "spiderAnim";

} // namespace

GameScreen::GameScreen(ViewServices services) : services_(std::move(services)) {}

GameScreen::~GameScreen()
{
    if (!isDisposed())
        dispose();
}

std::string GameScreen::section() const { return services_.landscape() ? "GameScreen" : "GameScreen_Portrait"; }

// Works in passes. One that finds the game atlas missing or the word list still loading puts up
// the loading picture, sets waited_ and returns. The pass that gets through both checks builds
// what is needed and starts the level, and waited_ tells it to take the picture down late.
void GameScreen::show(const Value& init)
{
    revealNow();
    core::Screen::show(init);
    if (!initObj.isObject())
        return;
    PlayLevelRequest request = PlayLevelRequest::fromInit(initObj);
    levelNo_ = request.level;
    atlasFailed_ = false;
    boosters_ = std::move(request.boosters);

    core::AssetsManager* assets = services_.assets;
    core::AnimationsManager* anims = services_.animations;
    const auto atlases = services_.atlases("game");
    if (assets && !assets->hasAtlases(atlases)) {
        services_.loading(true);
        waited_ = true;
        assets->enqueueAtlases(atlases);
        loadThenShow(*assets, initObj, [](core::Screen& screen) {
            auto& self = static_cast<GameScreen&>(screen);
            core::AssetsManager* am = self.services_.assets;
            // The end of the load is not taken as success: the atlases are looked up again, and if
            // they are missing the player is sent back and the result is false. The animations
            // manager gets its atlas only after this check.
            if (am && self.services_.atlasGroup && !am->hasAtlases(self.services_.atlases("game"))) {
                self.onAtlasLoadFailed();
                return false;
            }
            core::AnimationsManager* a = self.services_.animations;
            if (a && !a->hasTextureAtlases(std::vector<std::string>{GAME_ATLAS}))
                a->addTextureAtlases(std::vector<std::string>{GAME_ATLAS});
            return true;
        });
        return;
    }
    if (anims && !anims->hasTextureAtlases(std::vector<std::string>{GAME_ATLAS}))
        anims->addTextureAtlases(std::vector<std::string>{GAME_ATLAS});
    // The level starts with its word list in; one still coming in keeps the loading shown.
    if (DictionaryModel* words = services_.models.dictionary; words && words->loading()) {
        services_.loading(true);
        waited_ = true;
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        words->whenLoaded([weak, init] {
            if (auto self = std::static_pointer_cast<GameScreen>(weak.lock()); self && !self->isDisposed())
                self->show(init);
        });
        return;
    }
    // After a wait the loading picture stays up while the screen builds, for one frame more.
    const bool waited = std::exchange(waited_, false);
    if (!waited)
        services_.loading(false);

    if (!created) {
        createChildren();
        created = true;
    }
    // Tutorial holes follow the bars and boosters by name, wherever this stage's shape put them.
    if (TutorialsModel* tutorials = services_.models.tutorials)
        tutorials->registerOrigin("gameScreen", this);
    // One of the two bars is shown, never both. Without a levels model timeMode is false, so the
    // moves bar is used.
    const LevelsModel* levels = services_.models.levels;
    const bool timeMode = levels && levels->getMode(levelNo_) == GameModel::TIME_MODE;
    timeLeftBar_->setVisible(timeMode);
    timeLeftBar_->setupListeners(timeMode);
    movesLeftBar_->setVisible(!timeMode);

    if (GameModel* model = services_.models.game)
        model->startGame(levelNo_, boosters_);
    // The order matters: fillStartQueue copies sequence_ into its steps, so the number is raised
    // first, and steps left from a level broken off are cleared before new ones are pushed. Going
    // from run 4 to 5, a delayed step that captured 4 compares unequal and does nothing.
    ++sequence_;
    levelStartQueue_->clearActions();
    fillStartQueue();
    levelStartQueue_->executeFirst();
    playSpiderAnimation();
    if (waited)
        revealNextFrame(services_.jug(), [this] { services_.loading(false); });
}

// Adds the children from back to front. The background must stay at index 0, since onResize
// inserts the side bars from index 1. onResize comes last because it lays out the score, moves,
// time and stars bars without testing them for null.
void GameScreen::createChildren()
{
    background_ = std::make_shared<Background>(services_);
    addChild(background_);
    starsBar_ = std::make_shared<StarsBar>(BarServices::from(services_));
    starsBar_->setName("starsBar");
    addChild(starsBar_);
    scoreBar_ = std::make_shared<ScoreBar>(BarServices::from(services_));
    addChild(scoreBar_);
    movesLeftBar_ = std::make_shared<MovesLeftBar>(BarServices::from(services_));
    movesLeftBar_->setName("movesLeftBar");
    addChild(movesLeftBar_);
    timeLeftBar_ = std::make_shared<TimeLeftBar>(BarServices::from(services_));
    timeLeftBar_->setName("timeLeftBar");
    addChild(timeLeftBar_);
    helpersBar_ = std::make_shared<HelpersBar>(HelpersBar::Services::from(services_));
    helpersBar_->setName("helpersBar");
    addChild(helpersBar_);
    // The only way out of a level early: its panel offers the exit on this screen.
    settingsBar_ = std::make_shared<SettingsBar>(services_);
    addChild(settingsBar_);
    // The view subscribes to "startGame" before this screen does, so the board exists when the
    // screen's own handler runs.
    game_ = std::make_shared<Game>(services_);
    addChild(game_);
    wordStatusBar_ = std::make_shared<WordStatusBar>(BarServices::from(services_));
    addChild(wordStatusBar_);
    core::AnimationsManager* anims = services_.animations;
    const core::AssetsManager* assets = services_.assets;
    // The spider is optional: without the common atlas or the armature spider_ stays null, and
    // this class tests it before each use.
    if (anims && assets && services_.atlasGroup && assets->hasAtlases(services_.atlases("common")) && anims->hasArmature(SPIDER_ARMATURE)) {
        spider_ = anims->createArmature(SPIDER_ARMATURE, COMMON_ATLAS);
        if (spider_) {
            spider_->stop();
            spider_->display()->setTouchable(false);
            addChild(spider_->display());
        }
    }
    levelStartQueue_ = std::make_unique<core::ActionsQueue>(core::ActionsQueue::Callback{}, services_.jug());
    levelCompleteQueue_ = std::make_unique<core::ActionsQueue>(core::ActionsQueue::Callback{}, services_.jug());

    // Each listener is registered with this as its owner, which lets dispose remove them with a
    // single removeListenersOf call.
    if (platform::EventDispatcher* d = services_.dispatcher) {
        d->addEventListener(GameEvent::START_GAME, [this](platform::Event&) { onStartGame(); }, this);
        d->addEventListener(GameEvent::GAME_COMPLETE, [this](platform::Event&) { onGameComplete(); }, this);
        d->addEventListener(GameEvent::END_GAME, [this](platform::Event&) {
            if (wordStatusBar_)
                wordStatusBar_->reset();
        }, this);
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { onResize(); }, this);
    }
    onResize();
}

// Queues the goal alert, the vowel wand, the booster flights, the board's start and the background
// loads, in that order. Boosters {"addVowel", "moves"} make five steps, no boosters make three. A
// step that does not lead to executeNext keeps all later ones waiting.
void GameScreen::fillStartQueue()
{
    const unsigned run = sequence_;
    levelStartQueue_->pushAction([this] { showGoal(); });
    if (std::find(boosters_.begin(), boosters_.end(), ADD_VOWEL) != boosters_.end())
        levelStartQueue_->pushAction([this, run] {
            // A step of an older run returns without executeNext, which would push the new run's
            // queue forward a step too early.
            if (run != sequence_)
                return;
            std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
            auto next = [weak, run] {
                auto self = std::static_pointer_cast<GameScreen>(weak.lock());
                if (self && !self->isDisposed() && self->sequence_ == run && self->levelStartQueue_)
                    self->levelStartQueue_->executeNext();
            };
            const spBoard board = game_ ? game_->board() : spBoard();
            if (!board) {
                next();
                return;
            }
            AnimatedEffect::create(board->assets(), board.get(), 4, 4, "wandAnim", next, "wandVowel")->play();
        });
    if (!boosters_.empty())
        levelStartQueue_->pushAction([this, run] {
            if (run == sequence_)
                distributeBoosters(boosters_);
        });
    levelStartQueue_->pushAction([this, run] {
        if (run == sequence_)
            startBoard();
    });
    levelStartQueue_->pushAction([this, run] {
        if (run == sequence_)
            loadAdditionalAssets();
    });
}

// The loading picture is taken down before the once-only check, so a repeated failure does not
// leave it up. The flag is set before the event goes out, so a call made while that event is
// handled stops at the check.
void GameScreen::onAtlasLoadFailed()
{
    services_.loading(false);
    waited_ = false;
    if (atlasFailed_)
        return;
    atlasFailed_ = true;
    // Reported once; the player goes back where levels are chosen instead of a retry every tick.
    core::LogUtil::debugLine("GameScreen: the game atlas could not be loaded");
    if (platform::EventDispatcher* d = services_.dispatcher) {
        Value data = Value::object();
        data.set("screenName", LevelEndPanel::nextScreen(services_));
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        d->dispatchEvent(e);
    }
}

// Opens the goal alert and passes next along as its callback, so the start sequence stands still
// until that callback runs. next compares run numbers, so an alert left from an earlier run does
// not advance the present one.
void GameScreen::showGoal()
{
    platform::EventDispatcher* d = services_.dispatcher;
    if (!d)
        return;
    const Value init = LevelGoalRequest{levelNo_}.toInit();
    Value offset = Value::object();
    offset.set("x", 0);
    offset.set("y", -20);
    Value data = Value::object();
    data.set("initObj", init);
    data.set("offset", offset);
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    const unsigned run = sequence_;
    auto next = [weak, run] {
        auto self = std::static_pointer_cast<GameScreen>(weak.lock());
        if (self && !self->isDisposed() && self->sequence_ == run && self->levelStartQueue_)
            self->levelStartQueue_->executeNext();
    };
    // A goal alert still open is not opened twice, so its close would never reach this run.
    core::PopUpManager* popUps = services_.popUps;
    if (popUps && popUps->getPanel<LevelGoalAlert>()) {
        next();
        return;
    }
    OpenAlertEvent e(OpenAlertEvent::LEVEL_GOAL_ALERT, data, next);
    d->dispatchEvent(e);
}

// Unlocks the board and sets board and model playing before GAME_STARTED and the tutorial trigger
// go out, so their listeners find the level already running.
void GameScreen::startBoard()
{
    // Drops a finale subscription left from an earlier level, so a stable board in this one is not
    // taken for the end of that finale.
    listenForStableBoard(false);
    const spBoard& board = game_ ? game_->board() : spBoard();
    if (board) {
        board->setLocked(false);
        board->setPlaying(true);
    }
    if (GameModel* model = services_.models.game)
        model->setPlaying(true);
    if (wordStatusBar_)
        wordStatusBar_->reset();
    platform::EventDispatcher* d = services_.dispatcher;
    if (d) {
        GameEvent started(GameEvent::GAME_STARTED);
        d->dispatchEvent(started);
        const UserModel* user = services_.models.user;
        Value data = Value::object();
        data.set("trigger", "gameStarted");
        data.set("triggerValue", user ? user->currentLevel() : levelNo_);
        TutorialEvent trigger(TutorialEvent::TRIGGER_TUTORIAL, data);
        d->dispatchEvent(trigger);
    }
    if (levelStartQueue_)
        levelStartQueue_->executeNext();
}

// The old goal bar goes first because one screen can play several levels of different modes. A
// missing model gives LevelMode::None, which ends in the LevelProgressBar. The closing onResize
// gives the new bar its position.
void GameScreen::onStartGame()
{
    removeGoalBar();
    const LevelMode mode = services_.models.game ? services_.models.game->mode() : LevelMode::None;
    if (mode == GameModel::COLLECT_MODE)
        goalBar_ = std::make_shared<CollectablesBar>(BarServices::from(services_));
    else if (mode == GameModel::TASKS_MODE)
        goalBar_ = std::make_shared<TasksBar>(BarServices::from(services_));
    else
        goalBar_ = std::make_shared<LevelProgressBar>(BarServices::from(services_));
    goalBar_->setName("goalBar");
    addChild(goalBar_);
    onResize();
}

void GameScreen::removeGoalBar()
{
    if (goalBar_)
        goalBar_->removeFromParent(true);
    goalBar_.reset();
}

// Rebuilds the side bars each time, because landscape has one and portrait two; the other children
// are moved in place. It runs from createChildren, from onStartGame and on RESIZE, so it must bear
// repetition and a missing goal bar. With no background there are no children to lay out.
void GameScreen::onResize()
{
    if (!background_)
        return;
    const bool landscape = services_.landscape();
    const std::string s = section();
    for (auto& bar : sideBars_)
        bar->removeFromParent(true);
    sideBars_.clear();
    const std::vector<std::pair<const char*, const char*>> sides =
        landscape ? std::vector<std::pair<const char*, const char*>>{{"gameSideBar", ".sideBar"}}
                  : std::vector<std::pair<const char*, const char*>>{{"sideBarShort1", ".sideBar1"},
                                                                      {"sideBarShort2", ".sideBar2"}};
    int index = 1;
    for (const auto& [name, key] : sides) {
        auto image = std::make_shared<platform::Image>(services_.texture(name));
        image->setTouchable(false);
        core::LayoutManager::apply(image.get(), s + key);
        // Index 1 lies just above the background and under the bars and the board; the second
        // portrait image takes index 2.
        addChildAt(image, index++);
        sideBars_.push_back(image);
    }
    core::LayoutManager::apply(scoreBar_.get(), s + ".scoreBar");
    core::LayoutManager::apply(movesLeftBar_.get(), s + ".movesLeftBar");
    core::LayoutManager::apply(timeLeftBar_.get(), s + ".timeLeftBar");
    core::LayoutManager::position(starsBar_.get(), s + ".starsBar");
    if (helpersBar_) {
        core::LayoutManager::apply(helpersBar_.get(), s + ".helpersBar");
        // In portrait the bar keeps its distance from the bottom edge on longer and shorter
        // stages alike (the board shrinks on a shorter one to stay clear of it).
        if (!landscape) {
            // The layout's y is meant for the design's long side, taken as 1024 when no size is
            // known. With 1024, a stage 1100 high moves the bar down by 76 and one of 960 moves it
            // up by 64. The shift adds to the y that apply has just set, so it must follow it.
            const platform::Point design = core::LayoutManager::getDefaultLayoutSize(true);
            const float longSide = design.x > 0 ? std::max(design.x, design.y) : 1024.0f;
            helpersBar_->setY(helpersBar_->y() + (core::AlignUtil::STAGE_HEIGHT() - longSide));
        }
    }
    if (goalBar_) {
        // The key follows the bar's real type, not the model's mode. A new bar type needs its own
        // case here, or it is placed as the level progress bar.
        const char* key = dynamic_cast<CollectablesBar*>(goalBar_.get()) ? ".collectablesBar"
                          : dynamic_cast<TasksBar*>(goalBar_.get())      ? ".tasksBar"
                                                                         : ".levelProgressBar";
        core::LayoutManager::position(goalBar_.get(), s + key);
    }
    // Scaled too: in portrait the spider hangs small over the panels, clear of a full-width board.
    if (spider_)
        core::LayoutManager::apply(spider_->display().get(), s + ".spider");
    core::TimerUtil::callLater([this] { updateWordsStatusPos(); }, this);
}

void GameScreen::updateWordsStatusPos()
{
    if (!game_ || !game_->board() || !wordStatusBar_)
        return;
    const GameModel* model = services_.models.game;
    if (!model)
        return;
    const platform::Point pos = model->boardPos();
    const int top = static_cast<int>(core::LayoutManager::ask(section() + ".wordStatusBar.y").toNumber());
    const float height = wordStatusBar_->height();
    // Centred on the board, whatever its columns, and as wide as the stage leaves room for on
    // both sides, so a long word and its points never run off the edge.
    const platform::Rectangle board = game_->board()->getBounds(this);
    // The nearer stage side limits the width, which keeps the bar centred on the board. On a stage
    // 640 wide, a board at x 20 and 560 wide has its middle at 300, so half is min(300, 340) - 8 =
    // 292 and the bar starts at 8 with a width of 584. The max with 0 prevents a negative width
    // when the middle lies within the margin.
    const float middle = board.x + board.width / 2;
    const float half = std::max(0.0f, std::min(middle, static_cast<float>(core::AlignUtil::STAGE_WIDTH()) - middle) -
                                           WORD_BAR_MARGIN);
    wordStatusBar_->setX(std::round(middle - half));
    wordStatusBar_->setLineWidth(std::round(2 * half));
    // Centres the bar in the gap between top and the board. With top 100, pos.y 180 and height 40
    // the offset is (180 - 100 - 40) / 2 = 20, so y is 120.
    wordStatusBar_->setY(static_cast<float>(top + static_cast<int>(std::trunc((pos.y - top - height) / 2))));
}

// Each call arms the next one, 25 to 35 seconds later. The very first finds spiderTimerSet_ false
// and only sets the timer, so the spider keeps still when the screen first appears. Cancelling the
// old timer keeps a single chain running when show calls this again.
void GameScreen::playSpiderAnimation()
{
    if (spider_ && spiderTimerSet_) {
        spider_->play("start");
        if (platform::Bone* bone = spider_->getBone("spider"))
            if (platform::Armature* child = bone->childArmature())
                child->play("start", 2);
    }
    if (spiderTimer_)
        spiderTimer_->cancel();
    spiderTimerSet_ = true;
    const double ms = SPIDER_MIN_MS + core::Random::next() * SPIDER_SPREAD_MS;
    spiderTimer_ = services_.jug().delayCall(this, ms / 1000, [this] { playSpiderAnimation(); });
}

// Ends the finale's listener and the spider's timer and forgets a pending wait. The children are
// taken down only when unloadsScreens() is set; otherwise they stay built for the next show, with
// just the goal bar made anew.
void GameScreen::hide()
{
    revealNow();
    waited_ = false;
    listenForStableBoard(false);
    if (spiderTimer_)
        spiderTimer_->cancel();
    spiderTimer_.reset();
    // The shared panel was built for this screen (exit shown, language locked); the next screen
    // builds its own.
    if (services_.settingsViews)
        services_.settingsViews->clearPanel();
    removeGoalBar();
    if (services_.switches().unloadsScreens() && created) {
        // The display objects go before the textures they draw with. The next show finds the
        // atlases missing and loads them again.
        dispose();
        if (core::AssetsManager* assets = services_.assets; assets && services_.atlasGroup)
            assets->removeAtlases(services_.atlases("game"));
        if (core::AnimationsManager* anims = services_.animations)
            anims->removeTextureAtlases(std::vector<std::string>{GAME_ATLAS});
        created = false;
    }
}

// Can run more than once, from hide and again from the destructor: pointers are tested before use,
// and resetting an empty one does nothing.
void GameScreen::dispose()
{
    // The screen lives for the app's run: this lets its children go and keeps it usable.
    revealNow();
    // Delayed calls and queue steps that captured the old number do nothing if they still come.
    ++sequence_;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    core::TimerUtil::cancelCallsOf(this);
    if (spiderTimer_)
        spiderTimer_->cancel();
    spiderTimer_.reset();
    if (levelStartQueue_)
        levelStartQueue_->clearActions();
    if (levelCompleteQueue_)
        levelCompleteQueue_->clearActions();
    levelStartQueue_.reset();
    levelCompleteQueue_.reset();
    removeGoalBar();
    if (spider_) {
        if (auto* anims = services_.animations)
            anims->disposeArmature(spider_);
        spider_.reset();
    }
    removeChildren(0, -1, true);
    background_.reset();
    starsBar_.reset();
    scoreBar_.reset();
    movesLeftBar_.reset();
    timeLeftBar_.reset();
    settingsBar_.reset();
    helpersBar_.reset();
    game_.reset();
    wordStatusBar_.reset();
    sideBars_.clear();
    created = false;
}

} // namespace game
