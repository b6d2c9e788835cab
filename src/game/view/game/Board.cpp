/*
 * Builds the display side of a level's board and wires it to the parts that decide what happens to
 * the tiles. build makes the grid, the layers, the hint model and the collaborators in that order,
 * then fills the grid and starts listening. The collaborators do not know the board: each gets a
 * Host of callbacks and raw pointers that lead back into it. Timed work goes through later, which
 * ties it to the board, and dispose sets disposed_ first so that callbacks arriving late do
 * nothing. Pictures are reached from their tiles through viewOf.
 */
#include "game/view/game/Board.h"

#include "core/ui/UiSettings.h"
#include "core/utils/Random.h"
#include "game/events/BoardEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/view/effects/FlyingScore.h"
#include "game/view/effects/MatchLetterEffect.h"
#include "game/view/game/Amulet.h"
#include "game/view/game/BoardPassengers.h"
#include "game/view/game/Boss.h"
#include "game/view/game/DoubleLetter.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Letter.h"
#include "game/view/game/MovesBomb.h"
#include "game/view/game/Quill.h"
#include "game/view/game/Virus.h"
#include "game/view/game/VirusGenerator.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"

namespace game {

using namespace platform;

Board::Board(std::shared_ptr<LevelVO> level, BoardServices services)
    : levelVO_(std::move(level)), services_(std::move(services))
{
    // The fallbacks here let the rest of the class use the level, juggler, assets and animation
    // files without null checks; the dispatcher, game model and dictionary may stay null.
    if (!levelVO_)
        levelVO_ = std::make_shared<LevelVO>();
    if (!services_.juggler)
        services_.juggler = &core::UiSettings::current().tweens();
    services_.assets = GameAssets::orStandIn(std::move(services_.assets));
    if (!services_.animationFiles)
        services_.animationFiles = std::make_shared<ExternalAnimations>(services_.assets);
}

Board::~Board() = default;

// The order matters: the layers are handed to the collaborators, the collaborators do the filling,
// and the touch listener comes last.
void Board::build()
{
    DictionaryModel::LetterBoosts boosts{levelVO_->top5Frequency, levelVO_->bottom5Frequency};
    DictionaryModel* dictionary = services_.dictionary;
    // With no dictionary the grid gets an empty frequency table and a null word list.
    grid_ = std::make_unique<BoardGrid>(levelVO_->layout,
                                        dictionary ? dictionary->getLettersFrequency(boosts)
                                                   : DictionaryModel::LetterFrequencies{},
                                        levelVO_->currLetters, dictionary);
    mode_ = NORMAL_MODE;
    // Takes the touches on empty cells and dead bands too, so a press on any cell reaches the board.
    auto hitArea = std::make_shared<Quad>(static_cast<float>(grid_->widestRow() * Item::SLOT_SIZE),
                                          static_cast<float>(grid_->levelData().size() * Item::SLOT_SIZE), 0);
    hitArea->setAlpha(0);
    addChild(hitArea);
    // Children are drawn in the order they are added, so this list runs from the bottom layer to
    // the top one.
    for (const char* name : {BACKGROUND_LAYER, MAIN_LAYER, FOREGROUND_LAYER, SELECTOR_LAYER, EFFECTS_LAYER}) {
        auto l = std::make_shared<Sprite>();
        l->setName(name);
        layers_[name] = l;
        addChild(l);
    }
    // The two top layers cover the tiles and would otherwise take the touches meant for them.
    layers_[SELECTOR_LAYER]->setTouchable(false);
    layers_[EFFECTS_LAYER]->setTouchable(false);
    // New tiles fall in from above: they show from the board's top edge on, never over the bars.
    // The sides and the bottom keep a margin for tile shadows and the wobble of picked tiles.
    layers_[MAIN_LAYER]->setClipRect(Rectangle{-TILE_CLIP_MARGIN, -TILE_CLIP_TOP,
                                               hitArea->width() + 2 * TILE_CLIP_MARGIN,
                                               hitArea->height() + TILE_CLIP_TOP + TILE_CLIP_MARGIN});
    BoardModel::Services hs;
    // Gives the hint model a timer interface on top of later: milliseconds become seconds, so 5000
    // waits 5, and the id stands for the call kept in hintTimers_.
    hs.setTimeout = [this](double ms, std::function<void()> fn) {
        const uint64_t id = nextHintTimer_++;
        hintTimers_[id] = later(ms / 1000.0, [this, id, fn = std::move(fn)] {
            // The entry goes before fn runs, so fn can set a new timer or clear this id without
            // meeting a spent one.
            hintTimers_.erase(id);
            fn();
        });
        return id;
    };
    // An id that has already fired or was never given out is ignored.
    hs.clearTimeout = [this](uint64_t id) {
        auto it = hintTimers_.find(id);
        if (it != hintTimers_.end()) {
            it->second->cancel();
            hintTimers_.erase(it);
        }
    };
    hs.isPlaying = [this] { return modelPlaying(); };
    hs.isTutorialPlaying = [this] { return services_.isTutorialPlaying && services_.isTutorialPlaying(); };
    hs.hintInterval = [this] { return services_.hintInterval ? services_.hintInterval() : 5.0; };
    hs.random = [] { return core::Random::next(); };
    hs.dictionary = services_.dictionary;
    boardModel_ = std::make_unique<BoardModel>(grid_.get(), std::move(hs));
    // Has to come before generateItems, which uses the obstacles, refill and passengers made here.
    makeCollaborators();
    if (INITIAL_DELAY > 0)
        later(INITIAL_DELAY, [this] { generateItems(); });
    else
        generateItems();
    // Made after the first fill when there is no initial delay, so code reached from there must
    // allow for a null outline_.
    outline_ = std::make_shared<SelectionOutline>(layers_[SELECTOR_LAYER].get(), services_.assets, services_.tutorialPanel);
    outline_->prepare(grid_->widestRow(), static_cast<int>(grid_->levelData().size()));
    layers_[SELECTOR_LAYER]->addChild(outline_);
    setupListeners(true);
}

// The clearing and the collaborators, each handed what it uses of the board.
void Board::makeCollaborators()
{
    // These shared callbacks read the board's state at the time of the call, so the collaborators
    // see later changes to it. They capture the bare board pointer and must not be called once it
    // is destroyed.
    const std::function<bool()> live = [this] { return !disposed_; };
    const std::function<bool()> playing = [this] { return modelPlaying(); };
    const std::function<Point(const BoardTile*)> placeOf = [](const BoardTile* tile) { return posOf(tile); };
    const std::function<void(const std::string&, const Value&)> sendScore = [this](const std::string& type,
                                                                                  const Value& data) {
        send(type, data);
    };
    // What the clearing shows: the spelled letters' sparkle, the points rising, the blasts, the
    // tiles that go over the others.
    BoardClearing::Host ch;
    ch.live = live;
    ch.animating = [this] { return playing_; };
    ch.placeOf = placeOf;
    // passengers_ is still null at this point. The callback looks it up only when called, and that
    // must not happen before this method has finished.
    ch.batDestroyed = [this] { passengers_->batDestroyed(); };
    ch.hideHint = [this] { hideHint(); };
    ch.letterSpelled = [this](const BoardTile& t) {
        MatchLetterEffect::create(juggler(), *services_.assets, layer(EFFECTS_LAYER), t.row(), t.column())->play();
    };
    // The point arrives in stage coordinates and is turned into the effects layer's own. Only a
    // multiplier of 2 enlarges the score, to 1.2.
    ch.letterScored = [this](Point at, int points, int m) {
        FlyingScore::create(juggler(), *services_.assets, layer(EFFECTS_LAYER), toEffects(at), points,
                            {.isLetterScore = true, .duration = 1.2, .scale = m == 2 ? 1.2 : 1, .multiplier = m})
            ->play();
    };
    ch.bossKilled = [this](Point at, int points) {
        // The boss covers 2 x 2 cells: its points rise from its middle.
        const Point corner = toEffects(at);
        FlyingScore::create(juggler(), *services_.assets, layer(EFFECTS_LAYER), {corner.x + Item::SLOT_SIZE, corner.y + Item::SLOT_SIZE},
                            points)
            ->play();
    };
    ch.bombWentOff = [this](const BoardTile& bomb, BombKind k) { bombs_->showBlast(bomb, k); };
    // Moves the picture, not the tile: the grid cell stays as it is, and a tile without a picture
    // is skipped.
    ch.raise = [this](BoardTile& tile) {
        if (Item* v = viewOf(&tile))
            v->setContainer(layer(EFFECTS_LAYER));
    };
    // Made first because the refill, obstacles, bombs and boosters all take a reference to it.
    clearing_ = std::make_unique<BoardClearing>(*grid_, *levelVO_, services_.gameModel, services_.dispatcher,
                                                std::move(ch));
    BoardRefill::Host rh;
    rh.playing = playing;
    rh.collectablesLeft = [this] { return model().collectablesLeft(); };
    rh.random = [] { return core::Random::next(); };
    // Each tile the refill adds to the grid gets its picture through this call.
    rh.joined = [this](const spBoardTile& tile) { show(tile); };
    rh.placeLayoutBat = [this](LetterTile* letter) { return passengers_->placeLayoutBat(letter); };
    rh.dispatcher = services_.dispatcher;
    refill_ = std::make_unique<BoardRefill>(*grid_, *levelVO_, *clearing_, std::move(rh));
    BoardObstacles::Host oh;
    oh.live = live;
    oh.playing = playing;
    oh.animating = [this] { return playing_; };
    oh.show = [this](const spBoardTile& tile) { show(tile); };
    oh.placeOf = placeOf;
    oh.send = sendScore;
    // Worked out when asked for, so it follows the board's current place on the stage.
    oh.vialBlastAt = [this] { return localToGlobal({Item::SLOT_SIZE * 4.5f - 250, Item::SLOT_SIZE * 4.5f - 150}); };
    oh.model = services_.gameModel;
    oh.dispatcher = services_.dispatcher;
    oh.juggler = services_.juggler;
    oh.assets = services_.assets;
    oh.animationFiles = services_.animationFiles.get();
    // Layers are lent as raw pointers; layers_ and the display tree own them, and dispose empties
    // layers_ last.
    oh.ground = layers_[BACKGROUND_LAYER].get();
    oh.above = layers_[FOREGROUND_LAYER].get();
    obstacles_ = std::make_unique<BoardObstacles>(*grid_, *clearing_, std::move(oh));
    BoardBombs::Host bh;
    bh.live = live;
    bh.later = [this](double seconds, std::function<void()> fn) { return later(seconds, std::move(fn)); };
    bh.scheduleDrop = [this](double seconds) { scheduleDrop(seconds); };
    bh.placeOf = placeOf;
    bh.send = sendScore;
    bh.helperDone = [this](const std::string& helper) { sendHelperComplete(helper); };
    bh.juggler = services_.juggler;
    bh.assets = services_.assets;
    bh.effects = layers_[EFFECTS_LAYER].get();
    // Passed without a move, because the boosters' host below still copies several callbacks and
    // the effects layer from bh.
    bombs_ = std::make_unique<BoardBombs>(*grid_, *clearing_, *refill_, bh);
    BoardBoosters::Host uh;
    uh.live = live;
    uh.moving = [this] { return moving_; };
    uh.setMoving = [this](bool m) { moving_ = m; };
    uh.mode = [this] { return mode_; };
    uh.setMode = [this](TouchMode m) { mode_ = m; };
    // Adds the letter to the same chain that tracing uses and redraws the outline, so a booster's
    // choice looks like a selection.
    uh.pick = [this](LetterTile* l) {
        chain_.pick(l);
        if (outline_)
            outline_->draw(chainPoints(), 0, Letter::SELECTED_COLOR);
    };
    // The picked tile is the first of the chain, or null when nothing is selected.
    uh.picked = [this]() -> LetterTile* { return chain_.empty() ? nullptr : chain_.front(); };
    uh.clearSelection = [this] { clearSelection(); };
    uh.scheduleDrop = bh.scheduleDrop;
    uh.settled = [this] { onStableBoard(); };
    uh.startHint = [this] { startHint(); };
    uh.later = bh.later;
    uh.placeOf = placeOf;
    uh.tweening = [](const BoardTile* tile) { return isTweening(tile); };
    uh.highlight = [](const BoardTile* tile) {
        if (Item* v = viewOf(tile))
            v->highlight();
    };
    uh.send = sendScore;
    uh.helperDone = bh.helperDone;
    uh.dispatcher = services_.dispatcher;
    uh.juggler = services_.juggler;
    uh.assets = services_.assets;
    uh.effects = bh.effects;
    boosters_ = std::make_unique<BoardBoosters>(*grid_, *levelVO_, *clearing_, std::move(uh));
    BoardPassengers::Host ph;
    ph.live = live;
    ph.playing = playing;
    // The boosters' search for fitting tiles is reused here, which is why boosters_ has to exist
    // before the passengers ask.
    ph.candidates = [this](int count, const std::vector<Value>& selectors) {
        return boosters_->candidates(count, selectors);
    };
    ph.addLocksLeft = [this](int n) { clearing_->addLocksLeft(n); };
    ph.drawLetter = [this](std::vector<spLetterModel>& pool) { return refill_->drawLetter(pool); };
    ph.dispatcher = services_.dispatcher;
    ph.juggler = services_.juggler;
    ph.assets = services_.assets;
    ph.layer = layers_[FOREGROUND_LAYER].get();
    passengers_ = std::make_unique<BoardPassengers>(*grid_, *levelVO_, std::move(ph));
}

// Runs fn after the delay unless the board has been disposed by then. The call is owned by the
// board, so dispose can drop all pending ones at once, and the returned handle lets a caller
// cancel just this one.
DelayedCallPtr Board::later(double seconds, std::function<void()> fn)
{
    return juggler().delayCall(static_cast<const void*>(this), seconds, [this, fn = std::move(fn)] {
        if (!disposed_)
            fn();
    });
}

// Ink is laid only in JELLY_MODE and before the tiles. The passengers follow the layout, since
// bats need letter tiles to sit on.
void Board::generateItems()
{
    if (levelVO_->levelMode() == GameModel::JELLY_MODE)
        obstacles_->layInk();
    refill_->fillFromLayout(services_.languageIndex);
    passengers_->addFlyingLetters();
    passengers_->addBats();
    // The board starts locked; setLocked(false) has to be called to open it.
    locked_ = true;
    startHint();
}

// Picks the picture class by the tile's run-time type. The new picture is not returned, as callers
// find it through viewOf. A null tile, or one of a type not listed, comes back unchanged and
// without a picture.
spBoardTile Board::show(spBoardTile tile)
{
    auto* main = layers_[MAIN_LAYER].get();
    Juggler& j = juggler();
    const spGameAssets& a = services_.assets;
    // The double letter is tried before the plain one, because a tile that matches both would
    // otherwise be shown as a plain Letter.
    if (auto t = std::dynamic_pointer_cast<DoubleLetterTile>(tile))
        Item::make<DoubleLetter>(j, a, main, t);
    else if (auto t = std::dynamic_pointer_cast<LetterTile>(tile))
        Item::make<Letter>(j, a, main, t);
    else if (auto t = std::dynamic_pointer_cast<AmuletTile>(tile))
        Item::make<Amulet>(j, a, main, t);
    else if (auto t = std::dynamic_pointer_cast<VirusTile>(tile))
        Item::make<Virus>(j, a, main, t);
    else if (auto t = std::dynamic_pointer_cast<VirusGeneratorTile>(tile))
        Item::make<VirusGenerator>(j, a, main, t);
    else if (auto t = std::dynamic_pointer_cast<MovesBombTile>(tile))
        Item::make<MovesBomb>(j, a, main, t);
    else if (auto t = std::dynamic_pointer_cast<QuillTile>(tile))
        Item::make<Quill>(j, a, main, t);
    else if (auto t = std::dynamic_pointer_cast<BossTile>(tile))
        Item::make<Boss>(j, a, main, t);
    return tile;
}

void Board::onSelectTileForTutorial(Event& ev)
{
    auto* e = dynamic_cast<TutorialEvent*>(&ev);
    if (!e)
        return;
    // Empty cells and tiles other than letters are passed over, and so is a letter in the chain,
    // whose selected look belongs to the player's tracing.
    auto* l = letterIn(itemAt(e->row, e->column));
    if (!l || chain_.contains(l))
        return;
    l->setSelected(e->isSelected);
}

// Adds or removes the listeners as one set. Each is registered with the board as its owner, so
// removal needs no list of the events, nor whether the tutorial one was added.
void Board::setupListeners(bool add)
{
    if (services_.dispatcher) {
        if (add) {
            services_.dispatcher->addEventListener(BoardEvent::BLOCKING_BAT_LANDED,
                                                   [this](Event& e) { onBlockingBatLanded(e); }, this);
            if (levelVO_->number == 1)
                services_.dispatcher->addEventListener("selectTileTutorial",
                                                       [this](Event& e) { onSelectTileForTutorial(e); }, this);
        } else {
            services_.dispatcher->removeListenersOf(this);
        }
    }
    if (add)
        on<TouchEvent>(DisplayEvents::TOUCH, this, [this](TouchEvent& e) { onTouchItem(e); });
    else
        removeListenersOf(this);
}

void Board::dispose()
{
    if (disposed_)
        return;
    // Set before anything is torn down: later, send and the hint calls test it, so whatever the
    // steps below set off finds a closed board. It also makes a second dispose() return at once.
    disposed_ = true;
    // Holds the board until the method ends, even if removing listeners or children lets go of the
    // last outside reference.
    auto keep = shared_from_this();
    if (dropItemsTimeout_)
        dropItemsTimeout_->cancel();
    if (dropCompleteTimeout_)
        dropCompleteTimeout_->cancel();
    setupListeners(false);
    // Drops the pending later() calls, the hint timers among them, so the map below can simply be
    // emptied.
    juggler().removeByOwner(this);
    hintTimers_.clear();
    if (boardModel_)
        boardModel_->dispose();
    // The chain and the destroy list hold raw tile pointers, so both are emptied before the tiles
    // are disposed.
    chain_.forget();
    toDestroyItems_.clear();
    for (auto& row : grid_->itemsMatrix())
        for (auto& item : row)
            if (item)
                item->dispose();
    bombs_->dispose();
    if (outline_)
        outline_->dispose();
    Sprite::dispose();
    // The tiles were disposed above while their layers still existed; the grid lets go of them
    // only after the display tree is gone.
    grid_->disposeTiles();
    // From here layer() returns null for every name.
    layers_.clear();
    outline_.reset();
}

DisplayObjectContainer* Board::layer(const std::string& name) const
{
    // Uses find, as operator[] would add an empty layer for an unknown name.
    auto it = layers_.find(name);
    return it == layers_.end() ? nullptr : it->second.get();
}

// A tile without a picture gives (0, 0), which a caller cannot tell from a real position at the
// stage's corner.
Point Board::posOf(const BoardTile* tile)
{
    Item* v = viewOf(tile);
    return v ? v->pos() : Point{0, 0};
}

bool Board::isTweening(const BoardTile* tile)
{
    const Item* v = viewOf(tile);
    return v && v->isTweening();
}

// Wraps the data in a ScoreEvent on the shared dispatcher. Without a dispatcher, or after
// disposal, the message is dropped silently.
void Board::send(const std::string& type, const Value& data)
{
    if (!services_.dispatcher || disposed_)
        return;
    ScoreEvent e(type, data);
    services_.dispatcher->dispatchEvent(e);
}

// No game model counts as not playing.
bool Board::modelPlaying() const { return services_.gameModel && services_.gameModel->playing(); }

// Turns a stage point into the effects layer's coordinates; once the layers are gone the point is
// returned as it came.
Point Board::toEffects(Point stage) const
{
    auto* fx = layer(EFFECTS_LAYER);
    return fx ? fx->globalToLocal(stage) : stage;
}

void Board::startHint()
{
    // boardModel_ is null until build has made it, so a call before that does nothing.
    if (boardModel_ && !disposed_)
        boardModel_->startHint();
}

void Board::hideHint()
{
    if (boardModel_ && !disposed_)
        boardModel_->hideHint();
}

} // namespace game
