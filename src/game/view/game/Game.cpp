#include "game/view/game/Game.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/ui/Panel.h"
#include "core/utils/AlignUtil.h"
#include "game/events/GameEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/HelpersModel.h"
#include "platform/anim/Juggler.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/game/Item.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The board's share of the screen's services.
BoardServices boardServices(const ViewServices& v)
{
    BoardServices s;
    s.dispatcher = v.dispatcher;
    s.gameModel = v.models.game;
    s.juggler = &v.jug();
    s.assets = v.gameAssets;
    s.animationFiles = v.animationFiles;
    s.dictionary = v.models.dictionary;
    const UserModel* user = v.models.user;
    static const std::vector<std::string> locales = {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"};
    const std::string locale = user && !user->locale().empty() ? user->locale() : std::string("en");
    const auto it = std::find(locales.begin(), locales.end(), locale);
    s.languageIndex = it == locales.end() ? -1 : static_cast<int>(it - locales.begin());
    s.currentLevel = [u = v.models.user] { return u ? u->currentLevel() : 0; };
    // The board's tutorial triggers reach the tutorials with their name and level.
    s.triggerTutorial = [d = v.dispatcher](const std::string& trigger, const platform::Value& value) {
        if (d) {
            TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL);
            e.trigger = trigger;
            e.triggerValue = value;
            d->dispatchEvent(e);
        }
    };
    s.isTutorialPlaying = [t = v.models.tutorials] { return t && t->isPlaying(); };
    s.tutorialAllows = [t = v.models.tutorials](platform::Point stagePoint) { return !t || t->allowsTouch(stagePoint); };
    s.tutorialPanel = [t = v.models.tutorials]() -> platform::DisplayObjectContainer* {
        return t ? t->tutorialPanel() : nullptr;
    };
    s.hintInterval = [config = v.config] {
        const platform::Value hint = config ? config->get("HINT_INTERVAL") : platform::Value();
        return hint.isInt() || hint.isDouble() ? hint.toNumber() : 5.0;
    };
    return s;
}

} // namespace

Game::Game(ViewServices services) : services_(std::move(services))
{
    platform::EventDispatcher* d = services_.dispatcher;
    if (!d)
        return;
    d->on<GameEvent>(GameEvent::START_GAME, this, [this](GameEvent& e) { onStartGame(e); });
    d->on<GameEvent>(GameEvent::END_GAME, this, [this](GameEvent& e) { onEndGame(e); });
    d->on<GameEvent>(GameEvent::PAUSE_GAME, this, [this](GameEvent& e) {
        if (board_ && e.lockBoard != 0)
            board_->setLocked(true);
    });
    d->on<GameEvent>(GameEvent::RESUME_GAME, this, [this](GameEvent&) {
        if (board_)
            board_->setLocked(false);
    });
    d->on<HelperEvent>(HelperEvent::EXECUTE_HELPER, this,
                       [this](HelperEvent& e) { onExecuteHelper(e.helper.value_or("")); });
    d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
}

Game::~Game()
{
    if (!isDisposed())
        dispose();
}

void Game::onStartGame(GameEvent&)
{
    removeLevel();
    const UserModel* user = services_.models.user;
    const LevelsModel* levels = services_.models.levels;
    level_ = user && levels ? levels->getLevel(user->currentLevel()) : nullptr;
    if (!level_)
        return;
    frame_ = std::make_shared<Frame>(*level_, [a = services_.gameAssets](const std::string& name) {
        return a ? a->getTexture(name) : nullptr;
    });
    addChild(frame_);
    // The board comes out of its first fill locked; the screen's start sequence unlocks it.
    board_ = Board::create(level_, boardServices(services_));
    addChild(board_);
    layout();
}

void Game::onEndGame(GameEvent&) { removeLevel(); }

void Game::removeLevel()
{
    if (board_) {
        services_.jug().removeByOwner(board_.get());
        board_->removeFromParent(true);
    }
    if (frame_)
        frame_->removeFromParent(true);
    board_.reset();
    frame_.reset();
    level_.reset();
}

// A portrait stage taller than the design gives the board its extra height: a board of fewer
// columns than the widest grows, as far as the stage's width (and the taller rectangle) allow, so
// it fills the screen between the bars instead of floating in it. The widest boards keep their size.
float Game::tallGrowth(float extraHeight, float rectHeight, float scale) const
{
    if (!level_ || level_->layout.empty() || extraHeight <= 0 || scale <= 0)
        return 1;
    size_t columns = 0;
    for (const auto& row : level_->layout)
        columns = std::max(columns, row.size());
    const float slot = Item::SLOT_SIZE;
    const float wide = columns * slot * scale, high = level_->layout.size() * slot * scale;
    if (wide <= 0 || high <= 0)
        return 1;
    const float design = core::LayoutManager::getDefaultLayoutSize(true).y;
    const float byHeight = 1 + extraHeight / (design > 0 ? design : 1024.0f);
    const float byWidth = (core::AlignUtil::STAGE_WIDTH() - 2 * TALL_BOARD_MARGIN) / wide;
    const float byRect = (rectHeight + extraHeight) / high;
    return std::max(1.0f, std::min({byHeight, byWidth, byRect}));
}

void Game::layout()
{
    const bool landscape = services_.landscape();
    const std::string section = landscape ? "GameScreen" : "GameScreen_Portrait";
    float scale = landscape ? LANDSCAPE_SCALE : PORTRAIT_SCALE;
    GameModel* model = services_.models.game;
    const auto rect = core::LayoutManager::askRectangle(section + ".board");
    platform::Point offset{0, 0};
    platform::Rectangle target = rect.value_or(platform::Rectangle{});
    if (rect) {
        // The rectangle is given for the design size; a longer stage moves it by half the extra.
        const platform::Point design = core::LayoutManager::getDefaultLayoutSize(true);
        const float longSide = design.x > 0 ? std::max(design.x, design.y) : 1024.0f;
        const float stageLong = static_cast<float>(landscape ? core::AlignUtil::STAGE_WIDTH() : core::AlignUtil::STAGE_HEIGHT());
        float& length = landscape ? target.width : target.height;
        if (stageLong >= longSide) {
            (landscape ? offset.x : offset.y) = (stageLong - longSide) / 2;
            if (!landscape)
                scale *= tallGrowth(stageLong - longSide, target.height, scale);
        } else if (length > 0) {
            // A shorter stage (a square window, a wide phone in portrait) takes the missing length
            // off the rectangle's far end, and the board shrinks with it, clear of the bars.
            const float shrunk = std::max(length - (longSide - stageLong), length / 4);
            scale *= shrunk / length;
            length = shrunk;
        }
    }
    if (model)
        model->setBoardScale(scale);
    if (!frame_ || !level_)
        return;
    frame_->setScale(scale);
    if (rect) {
        core::AlignUtil::centerMiddle(target, frame_, offset);
        frame_->setPosition(std::round(frame_->x()), std::round(frame_->y()));
    }
    if (board_) {
        board_->setScale(scale);
        board_->setPosition(frame_->x(), frame_->y());
        if (model)
            model->setBoardPos(localToGlobal({board_->x(), board_->y()}));
    }
}

void Game::onExecuteHelper(const std::string& helper)
{
    if (!board_)
        return;
    // The hammer and the swap wait for the player's touches.
    if (auto touch = parseTouchMode(helper); touch && *touch != TouchMode::Normal) {
        board_->setMode(*touch);
        return;
    }
    if (helper != "shuffle" && helper != "detonator" && helper != "removeLocker")
        return;
    int locks = 0;
    if (helper == "removeLocker") {
        const HelpersModel* helpers = services_.models.helpers;
        const auto vo = helpers ? helpers->getHelper(helper) : nullptr;
        locks = vo ? vo->settings.locksNo : 0;
    }
    // Owned by the board: a level that ends first takes the pending action with it.
    std::weak_ptr<Board> weak = board_;
    services_.jug().delayCall(board_.get(), HELPER_DELAY, [weak, helper, locks] {
        auto board = weak.lock();
        if (!board || board->isBoardDisposed())
            return;
        if (helper == "shuffle")
            board->boosters().shuffle();
        else if (helper == "detonator")
            board->bombs().explode();
        else
            board->boosters().freeLocks(locks);
    });
}

void Game::dispose()
{
    if (isDisposed())
        return;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    removeLevel();
    Sprite::dispose();
}

} // namespace game
