// The game screen's pre-level boosters, its success finale and its background loads.
#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/Random.h"
#include "game/events/BoardEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/game/Board.h"
#include "game/view/screens/GameScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Point;
using platform::Value;

namespace {

// The bomb kinds looked for among the tiles already on the board. finaleKinds hands out the same
// five names once n is above 6, so a kind added there belongs here too if it is to be found.
const char* const FINALE_BOMBS[] = {"crossBomb", "wrappedBomb", "columnBomb", "rowBomb", "crossLineBomb"};

// Scales a random draw to an index: with size 5 a draw of 0.5 gives floor(2.5) = 2. The min keeps
// a draw of 1 in range, turning 5 into 4. size has to be above 0, as an empty list has no valid
// index.
size_t randomIndex(size_t size)
{
    return std::min(static_cast<size_t>(std::floor(core::Random::next() * static_cast<double>(size))), size - 1);
}

std::weak_ptr<BoardTile> weakTile(BoardTile* tile)
{
    if (!tile)
        return {};
    return tile->shared_from_this();
}

std::vector<std::weak_ptr<BoardTile>> weakTiles(const std::vector<BoardTile*>& tiles)
{
    std::vector<std::weak_ptr<BoardTile>> out;
    out.reserve(tiles.size());
    for (BoardTile* t : tiles)
        out.push_back(weakTile(t));
    return out;
}

// The tile while it is still on the board; none for an empty entry or a tile gone meanwhile.
spBoardTile liveTile(const std::weak_ptr<BoardTile>& weak)
{
    spBoardTile t = weak.lock();
    return t && !t->isDisposed() && !t->removed() ? t : nullptr;
}

} // namespace

// More bombs give more kinds to draw from: n = 3 gives two, n = 4 gives four and n = 7 gives five.
// The list is never empty, which launchNextBomb relies on when it draws an index.
std::vector<std::string> GameScreen::finaleKinds(int n)
{
    std::vector<std::string> kinds = {"crossBomb", "wrappedBomb"};
    if (n > 3) {
        kinds.push_back("columnBomb");
        kinds.push_back("rowBomb");
    }
    if (n > 6)
        kinds.push_back("crossLineBomb");
    return kinds;
}

// Takes the picture's pos as global coordinates, adds half a slot each way and converts to this
// screen's own space, where flyIcon places its icons. Without a picture the global origin is used
// in its place.
Point GameScreen::tileCentre(BoardTile* tile)
{
    Item* picture = Board::viewOf(tile);
    const Point global = picture ? picture->pos() : Point{0, 0};
    const float half = Item::SLOT_SIZE * 0.5f;
    return globalToLocal({global.x + half, global.y + half});
}

// The pivot is put in the icon's middle, so from and to are centres. landing runs after the icon
// has been removed, and not at all if the icon was disposed of in mid-flight. When flyPath gives
// no tween, the icon lands at once, within this call.
void GameScreen::flyIcon(const std::string& texture, Point from, Point to, double duration, double delay,
                         std::function<void()> landing)
{
    auto icon = std::make_shared<platform::Image>(services_.texture(texture));
    icon->setTouchable(false);
    icon->setPivotX(std::round(icon->width() / 2));
    icon->setPivotY(std::round(icon->height() / 2));
    icon->setPosition(from.x, from.y);
    icon->setVisible(delay <= 0);
    addChild(icon);
    std::weak_ptr<platform::Image> weak = icon;
    auto tween = core::AlignUtil::flyPath(icon, to, 1, {}, duration, delay);
    auto land = [weak, landing = std::move(landing)] {
        auto img = weak.lock();
        if (!img || img->isDisposed())
            return;
        img->removeFromParent(true);
        if (landing)
            landing();
    };
    if (tween)
        tween->onComplete(land);
    else
        land();
}

// Sets up all flights in one go with staggered delays, then schedules a single executeNext for
// after the last landing. An unknown id, or a missing board or bar, adds no flight, and the
// sequence still goes on after the minimum wait.
void GameScreen::distributeBoosters(const std::vector<std::string>& boosters)
{
    const unsigned run = sequence_;
    const spBoard board = game_ ? game_->board() : spBoard();
    std::weak_ptr<Board> weakBoard = board;
    auto boardAlive = [weakBoard] {
        auto b = weakBoard.lock();
        return b && !b->isBoardDisposed() ? b : spBoard();
    };
    // The next step (the board's start, with the steps that speak of what the boosters did) waits
    // for the last flight to land and its tile to change.
    double lastLanding = 0;
    auto fly = [this, &lastLanding](const std::string& texture, Point to, double duration, double delay,
                                    std::function<void()> landing) {
        // lastLanding is a local held by reference, which works because fly is called only while
        // this method runs; the landings come later and do not get it.
        lastLanding = std::max(lastLanding, delay + duration);
        flyIcon(texture, {0, 0}, to, duration, delay, std::move(landing));
    };
    for (const auto& id : boosters) {
        // The booster's catalogue parameters; none outside the catalogue.
        HelperParams params;
        if (const HelpersModel* helpers = services_.models.helpers) {
            if (auto helper = helpers->getHelper(id))
                params = helper->settings;
        }
        const int tilesNo = params.tilesNo;
        if (id == BONUS_TILE || id == WILDCARD_TILE || id == ADD_VOWEL) {
            if (!board)
                continue;
            const std::vector<BoardTile*> targets =
                board->boosters().candidates(tilesNo, {Value(id == ADD_VOWEL ? Item::NORMAL_CONSONTANT_TYPE : Item::NORMAL_TYPE)});
            const std::vector<std::string> kinds = id == BONUS_TILE ? params.types : std::vector<std::string>{};
            std::vector<std::string> bag;
            for (size_t j = 0; j < targets.size(); ++j) {
                BoardTile* tile = targets[j];
                if (!tile)
                    continue;
                std::string texture, kind;
                spLetterModel vowel;
                if (id == BONUS_TILE) {
                    if (kinds.empty())
                        continue;
                    // Every kind once per cycle of targets, in random order.
                    if (bag.empty())
                        bag = kinds;
                    // With three kinds and five targets the first three tiles get one of each,
                    // then the bag is refilled for the last two.
                    const size_t k = randomIndex(bag.size());
                    kind = bag[k];
                    bag.erase(bag.begin() + static_cast<long>(k));
                    texture = "gems/" + kind;
                } else if (id == WILDCARD_TILE) {
                    kind = Item::WILDCARD_LETTER_TYPE;
                    texture = "helpers/wildcardTile";
                } else {
                    DictionaryModel* words = services_.models.dictionary;
                    vowel = words ? words->getRandomVowel() : nullptr;
                    if (!vowel)
                        continue;
                    texture = "alphabet/char" + vowel->getChar();
                }
                std::weak_ptr<BoardTile> weak = weakTile(tile);
                // Flights leave half a second apart: for j = 4 the icon starts at 2.0 s and lands
                // at 3.5 s. A target skipped above leaves its gap in the timing.
                fly(texture, tileCentre(tile), 1.5, static_cast<double>(j) * 0.5,
                        [boardAlive, weak, kind, vowel] {
                            auto b = boardAlive();
                            auto t = weak.lock();
                            if (!b || !t || t->isDisposed() || t->removed())
                                return;
                            b->boosters().transform(t.get(), kind, vowel);
                        });
            }
        } else if (id == ADDITIONAL_MOVES || id == ADDITIONAL_TIME) {
            const bool moves = id == ADDITIONAL_MOVES;
            platform::DisplayObject* bar = moves ? static_cast<platform::DisplayObject*>(movesLeftBar_.get())
                                                 : static_cast<platform::DisplayObject*>(timeLeftBar_.get());
            if (!bar)
                continue;
            const Point receiver = moves ? movesLeftBar_->extraMovesReceiver() : timeLeftBar_->extraTimeReceiver();
            const Point to = globalToLocal(bar->localToGlobal(receiver));
            fly(moves ? "helpers/moves" : "helpers/time", to, 1, 1, [id, d = services_.dispatcher] {
                if (d) {
                    Value data = Value::object();
                    data.set("helper", id);
                    HelperEvent e(HelperEvent::EXECUTE_HELPER, data);
                    d->dispatchEvent(e);
                }
            });
        }
    }
    // With three targets the last icon lands at 2.5 s, and the added 0.5 just makes the minimum of
    // 3 s; with five it lands at 3.5 s and the step lasts 4 s. Without flights the minimum alone
    // holds.
    const double wait = std::max(BOOSTERS_STEP_MS / 1000, lastLanding > 0 ? lastLanding + BOOSTER_LANDING_SETTLE : 0);
    services_.jug().delayCall(this, wait, [this, run] {
        if (run == sequence_ && levelStartQueue_)
            levelStartQueue_->executeNext();
    });
}

// Follows each setMovesLeft of the finale; the score it carries is 0, as the moves have changed
// and the points have not.
void GameScreen::sendScoreUpdate()
{
    if (auto* d = services_.dispatcher) {
        Value data = Value::object();
        data.set("score", 0);
        ScoreEvent e(ScoreEvent::SCORE_UPDATE, data);
        d->dispatchEvent(e);
    }
}

// Switches playing off, the flag by which onStableBoard later tells a finale from a running level.
// In COLLECT_MODE the finale begins 2 seconds later, and the run number makes it lapse if another
// level has started by then.
void GameScreen::onGameComplete()
{
    GameModel* model = services_.models.game;
    if (!levelCompleteQueue_ || !model)
        return;
    const unsigned run = sequence_;
    levelCompleteQueue_->clearActions();
    model->setPlaying(false);
    if (wordStatusBar_)
        wordStatusBar_->reset();
    if (model->mode() == GameModel::COLLECT_MODE)
        services_.jug().delayCall(this, 2, [this, run] { startFinale(run); });
    else
        startFinale(run);
}

// Queues two steps: bonus bombs for the moves left, or with none left a blast of the bombs on the
// board, and then endGame. detonate calls executeNext itself, while the bonus bombs get there
// through onStableBoard.
void GameScreen::startFinale(unsigned run)
{
    GameModel* model = services_.models.game;
    if (run != sequence_ || !model || !levelCompleteQueue_)
        return;
    const int m = model->movesLeft();
    if (services_.movesLeftAtEnding)
        services_.movesLeftAtEnding(m);
    if (m > 0)
        levelCompleteQueue_->pushAction([this, run] { launchBonusBombs(run); });
    else
        levelCompleteQueue_->pushAction([this, run] { detonate(run); });
    levelCompleteQueue_->pushAction([run, this] {
        if (run != sequence_)
            return;
        if (GameModel* gm = services_.models.game)
            gm->endGame(GameModel::END_SUCCESS);
    });
    levelCompleteQueue_->executeFirst();
}

void GameScreen::launchBonusBombs(unsigned run)
{
    GameModel* model = services_.models.game;
    const spBoard board = game_ ? game_->board() : spBoard();
    if (run != sequence_ || !model)
        return;
    if (!board) {
        levelCompleteQueue_->executeNext();
        return;
    }
    const int m = model->movesLeft();
    const Value cap = services_.configValue("MOVES_TO_BOMBS_MAX");
    // Without a cap each move left counts. With 12 moves and a cap of 10, n is 10; a negative cap
    // gives 0. The surplus is struck off before the first launch, since launchNextBomb takes one
    // move off per target.
    const int n = cap.isNullish() ? m : std::max(0, std::min(m, cap.toInt32()));
    if (model->movesLeft() != n) {
        model->setMovesLeft(n);
        sendScoreUpdate();
    }
    std::vector<Value> bombKinds;
    for (const char* k : FINALE_BOMBS)
        bombKinds.emplace_back(k);
    // Bombs already on the board are gathered before new ones are made, so they go off together
    // with the launched ones.
    launchNextBomb(run, weakTiles(board->boosters().candidates(n, {Value(Item::NORMAL_TYPE)})),
                   weakTiles(board->boosters().candidates(100, bombKinds)), finaleKinds(n));
}

// Calls itself every 0.3 s, taking one target from the back each time; once none is left it
// listens for a stable board and sets the bombs off 1.5 s later. With three targets the launches
// come at 0, 0.3 and 0.6 s, the empty call at 0.9 s and the explosion at 2.4 s, after the last
// icon has landed at 1.6 s.
void GameScreen::launchNextBomb(unsigned run, std::vector<std::weak_ptr<BoardTile>> targets,
                                std::vector<std::weak_ptr<BoardTile>> bombs, std::vector<std::string> kinds)
{
    GameModel* model = services_.models.game;
    const spBoard board = game_ ? game_->board() : spBoard();
    if (run != sequence_ || !model || !board || board->isBoardDisposed())
        return;
    if (targets.empty()) {
        listenForStableBoard(true);
        std::weak_ptr<Board> weakBoard = board;
        services_.jug().delayCall(this, 1.5, [this, run, weakBoard, bombs] {
            auto b = weakBoard.lock();
            if (run != sequence_ || !b || b->isBoardDisposed())
                return;
            // Tiles gone meanwhile keep their place as empty entries.
            std::vector<BoardTile*> list;
            // Holds the tiles strongly during the explode call, which is given plain pointers.
            std::vector<spBoardTile> alive;
            for (const auto& weak : bombs) {
                alive.push_back(liveTile(weak));
                list.push_back(alive.back().get());
            }
            b->bombs().explode(list, 0.3);
        });
        return;
    }
    const spBoardTile tile = liveTile(targets.back());
    targets.pop_back();
    if (tile) {
        const std::string kind = kinds[randomIndex(kinds.size())];
        Point from = core::AlignUtil::screenCenter();
        if (movesLeftBar_) {
            const platform::Rectangle r = movesLeftBar_->getBounds(this);
            from = {r.x + r.width / 2, r.y + r.height / 2};
        }
        std::weak_ptr<Board> weakBoard = board;
        std::weak_ptr<BoardTile> weak = tile;
        flyIcon("gems/" + kind, from, tileCentre(tile.get()), 1, 0, [weakBoard, weak, kind] {
            auto b = weakBoard.lock();
            auto t = weak.lock();
            if (!b || b->isBoardDisposed() || !t || t->isDisposed() || t->removed())
                return;
            b->boosters().transform(t.get(), kind);
        });
    }
    // Stands outside the test on tile: a target gone meanwhile still uses up a move and adds an
    // empty entry, so the countdown does not depend on what happens on the board.
    model->setMovesLeft(model->movesLeft() - 1);
    sendScoreUpdate();
    bombs.push_back(tile);
    services_.jug().delayCall(this, 0.3, [this, run, targets, bombs, kinds] {
        launchNextBomb(run, targets, bombs, kinds);
    });
}

// A result above 0 from explode() gives the blast 3 seconds before the level ends. With 0, or
// without a board, the next step runs at once.
void GameScreen::detonate(unsigned run)
{
    const spBoard board = game_ ? game_->board() : spBoard();
    if (run != sequence_)
        return;
    const int set = board ? board->bombs().explode() : 0;
    if (set > 0)
        services_.jug().delayCall(this, 3, [this, run] {
            if (run == sequence_ && levelCompleteQueue_)
                levelCompleteQueue_->executeNext();
        });
    else if (levelCompleteQueue_)
        levelCompleteQueue_->executeNext();
}

// The old subscription is removed before a new one is added, so two calls with true do not make
// onStableBoard run twice for one event.
void GameScreen::listenForStableBoard(bool on)
{
    platform::EventDispatcher* d = services_.dispatcher;
    if (!d)
        return;
    if (waitingForStable_)
        d->removeEventListener(BoardEvent::STABLE_BOARD, this);
    waitingForStable_ = on;
    if (on)
        d->addEventListener(BoardEvent::STABLE_BOARD, [this](platform::Event&) { onStableBoard(); }, this);
}

// Unsubscribes first, so later stable boards do not schedule a second executeNext. A model that is
// playing means a level is running and the event is not the finale's. Otherwise the queue moves on
// after 0.8 s, to the endGame step that startFinale pushed.
void GameScreen::onStableBoard()
{
    listenForStableBoard(false);
    const GameModel* model = services_.models.game;
    if (!model || model->playing())
        return;
    const unsigned run = sequence_;
    services_.jug().delayCall(this, 0.8, [this, run] {
        if (run == sequence_ && levelCompleteQueue_)
            levelCompleteQueue_->executeNext();
    });
}

// The first of two stages, for new users only. The second starts from this load's callback, so the
// common and game atlases come before the character atlas and the sounds.
void GameScreen::loadAdditionalAssets()
{
    const UserModel* user = services_.models.user;
    core::AssetsManager* assets = services_.assets;
    if (!user || !user->isNew() || !assets || !services_.atlasGroup)
        return;
    for (const auto& atlases : {services_.atlases("common"), services_.atlases("game")})
        if (!assets->hasAtlases(atlases))
            assets->enqueueAtlases(atlases);
    if (assets->numQueuedAssets() == 0)
        return;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    // The services go along: the load's end does its work also when the screen has gone.
    assets->loadQueue([weak, s = services_](double progress) {
        // The callback also comes for partial progress; the work below waits for 1.
        if (progress < 1)
            return;
        auto self = std::static_pointer_cast<GameScreen>(weak.lock());
        core::AssetsManager* a = s.assets;
        core::AnimationsManager* anims = s.animations;
        if (a && anims && s.atlasGroup && a->hasAtlases(s.atlases("common")) &&
            !anims->hasTextureAtlases(std::vector<std::string>{"common"}))
            anims->addTextureAtlases(std::vector<std::string>{"common"});
        if (UserModel* u = s.models.user)
            u->setAreAssetsLoaded(true);
        GameEvent e(GameEvent::COMMON_ASSETS_LOADED);
        s.send(e);
        if (self)
            self->loadAdditionalAssets2();
    });
}

// Runs when the first stage has ended. The game atlas is asked for again but queued only if it is
// still missing. The callback captures the services and not the screen, so the animation atlas and
// the sounds are handled even if the screen has gone by then.
void GameScreen::loadAdditionalAssets2()
{
    const UserModel* user = services_.models.user;
    core::AssetsManager* assets = services_.assets;
    if (!user || !user->isNew() || !assets || !services_.atlasGroup)
        return;
    for (const auto& atlases : {services_.atlases("game"), services_.atlases("character")})
        if (!assets->hasAtlases(atlases))
            assets->enqueueAtlases(atlases);
    if (assets->numQueuedAssets() == 0)
        return;
    assets->loadQueue([s = services_](double progress) {
        if (progress < 1)
            return;
        core::AnimationsManager* anims = s.animations;
        if (anims && !anims->hasTextureAtlases(std::vector<std::string>{"game"}))
            anims->addTextureAtlases(std::vector<std::string>{"game"});
        if (s.loadSounds)
            s.loadSounds();
    });
}

} // namespace game
