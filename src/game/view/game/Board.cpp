#include "game/view/game/Board.h"

#include "core/ui/UiSettings.h"
#include "core/utils/Random.h"
#include "game/events/BoardEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/TileKinds.h"
#include "game/view/game/TilePlacement.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"

#include <algorithm>

#include <cmath>
#include <unordered_map>

namespace game {

using namespace platform;

namespace {

// The code point at index in a UTF-8 text, or "" past its end.
std::string codePointAt(const std::string& s, int index)
{
    if (index < 0)
        return "";
    size_t i = 0;
    int n = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (n == index)
            return s.substr(i, std::min(len, s.size() - i));
        i += len;
        ++n;
    }
    return "";
}

} // namespace

// The hint finder reads the live grid through this.
class Board::GridView : public BoardModel::Grid {
public:
    explicit GridView(const Board& b) : board_(b) {}
    int rowCount() const override { return static_cast<int>(board_.itemsMatrix_.size()); }
    int columnCount(int row) const override
    {
        return row >= 0 && row < rowCount() ? static_cast<int>(board_.itemsMatrix_[row].size()) : 0;
    }
    BoardModel::Tile* letterAt(int row, int column) const override
    {
        auto* l = letterIn(board_.itemAt(row, column));
        return l && !l->isDisposed() ? l : nullptr;
    }

private:
    const Board& board_;
};

// The tile kinds place their tiles through this while the board fills from the layout.
class Board::Fill : public TilePlacement {
public:
    Fill(Board& b, std::vector<spLetterModel> pool) : board_(b), pool_(std::move(pool)) {}
    Juggler& juggler() const override { return board_.juggler(); }
    DisplayObjectContainer* tilesLayer() const override { return board_.layer(MAIN_LAYER); }
    const LevelVO& level() const override { return *board_.levelVO_; }
    spLetterModel drawLetter() override { return board_.drawLetter(pool_); }
    spLetterModel letterOf(const Serializer::LayoutCell& cell) override
    {
        if (!cell.letter)
            return drawLetter();
        auto rec = DictionaryModel::isLetter(codePointAt(*cell.letter, board_.services_.languageIndex));
        return rec ? rec : std::make_shared<LetterModel>();
    }
    spLetter makeLetter(const std::string& type, int row, int column, spLetterModel letter, int locks) override
    {
        return board_.makeLetter(type, row, column, std::move(letter), locks);
    }
    std::pair<spDoubleLetter, spDoubleLetter> makePair(const std::string& type, int row, int column,
                                                       spLetterModel first, spLetterModel second) override
    {
        return board_.makePair(type, row, column, std::move(first), std::move(second));
    }
    const Serializer::LayoutCell* layoutCell(int row, int column) const override
    {
        return board_.layoutCell(row, column);
    }
    void removeDisplaced(int row, int column) override { board_.removeDisplaced(row, column); }
    void setItemAt(int row, int column, const spItem& tile) override { board_.setItemAt(row, column, tile); }
    bool placeLayoutBat(Letter* letter) override { return board_.placeLayoutBat(letter); }
    spItem makeVial(int row, int column) override { return board_.makeRefillVial(row, column); }
    void addLocksLeft(int n) override { board_.addLocksLeft(n); }
    void addBombsLeft(int n) override { board_.addBombsLeft(n); }
    void addBossLeft(int n) override { board_.addBossLeft(n); }
    void vialPlaced() override { board_.hasMovesBombs_ = true; }
    void webPlaced() override { board_.hasVirus_ = true; }

private:
    Board& board_;
    std::vector<spLetterModel> pool_;
};

Board::Board(std::shared_ptr<LevelVO> level, BoardServices services)
    : levelVO_(std::move(level)), services_(std::move(services))
{
    if (!levelVO_)
        levelVO_ = std::make_shared<LevelVO>();
    if (!services_.juggler)
        services_.juggler = &core::UiSettings::current().tweens();
}

Board::~Board() = default;

void Board::build()
{
    levelData_ = levelVO_->layout;
    DictionaryModel::LetterBoosts boosts{levelVO_->top5Frequency, levelVO_->bottom5Frequency};
    lettersFreq_ = DictionaryModel::getLettersFrequency(boosts);
    currLetters_ = levelVO_->currLetters;
    mode_ = NORMAL_MODE;
    // Takes the touches on empty cells and dead bands too, so a press on any cell reaches the board.
    size_t widest = 0;
    for (const auto& row : levelData_)
        widest = std::max(widest, row.size());
    auto hitArea = std::make_shared<Quad>(static_cast<float>(widest * Item::SLOT_SIZE),
                                          static_cast<float>(levelData_.size() * Item::SLOT_SIZE), 0);
    hitArea->setAlpha(0);
    addChild(hitArea);
    for (const char* name : {BACKGROUND_LAYER, MAIN_LAYER, FOREGROUND_LAYER, SELECTOR_LAYER, EFFECTS_LAYER}) {
        auto l = std::make_shared<Sprite>();
        l->setName(name);
        layers_[name] = l;
        addChild(l);
    }
    layers_[SELECTOR_LAYER]->setTouchable(false);
    layers_[EFFECTS_LAYER]->setTouchable(false);
    // New tiles fall in from above: they show from the board's top edge on, never over the bars.
    // The sides and the bottom keep a margin for tile shadows and the wobble of picked tiles.
    layers_[MAIN_LAYER]->setClipRect(Rectangle{-TILE_CLIP_MARGIN, -TILE_CLIP_TOP,
                                               hitArea->width() + 2 * TILE_CLIP_MARGIN,
                                               hitArea->height() + TILE_CLIP_TOP + TILE_CLIP_MARGIN});
    for (const auto& row : levelData_)
        itemsMatrix_.emplace_back(row.size());
    gridView_ = std::make_unique<GridView>(*this);
    BoardModel::Services hs;
    hs.setTimeout = [this](double ms, std::function<void()> fn) {
        const uint64_t id = nextHintTimer_++;
        hintTimers_[id] = later(ms / 1000.0, [this, id, fn = std::move(fn)] {
            hintTimers_.erase(id);
            fn();
        });
        return id;
    };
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
    boardModel_ = std::make_unique<BoardModel>(gridView_.get(), std::move(hs));
    if (INITIAL_DELAY > 0)
        later(INITIAL_DELAY, [this] { generateItems(); });
    else
        generateItems();
    outline_ = std::make_shared<SelectionOutline>(layers_[SELECTOR_LAYER].get());
    layers_[SELECTOR_LAYER]->addChild(outline_);
    setupListeners(true);
}

DelayedCallPtr Board::later(double seconds, std::function<void()> fn)
{
    return juggler().delayCall(static_cast<const void*>(this), seconds, [this, fn = std::move(fn)] {
        if (!disposed_)
            fn();
    });
}

void Board::generateItems()
{
    if (levelVO_->levelMode() == GameModel::JELLY_MODE)
        layInk();
    initialFill();
    addFlyingLetters();
    addBlockingBats();
    locked_ = true;
    startHint();
}

spLetterModel Board::drawLetter(std::vector<spLetterModel>& pool) const
{
    return BoardRules::drawLetter(pool, core::Random::next);
}

spLetter Board::makeLetter(const std::string& type, int row, int column, spLetterModel letter, int locks)
{
    auto l = Item::make<Letter>(juggler(), layers_[MAIN_LAYER].get(), type, row, column, std::move(letter), locks);
    l->setLayerTakenHandler([this] { addLocksLeft(-1); });
    return l;
}

std::pair<spDoubleLetter, spDoubleLetter> Board::makePair(const std::string& type, int row, int column,
                                                           spLetterModel first, spLetterModel second)
{
    const bool vertical = type == Item::VERTICAL_DBL_LETTER_TYPE;
    auto* main = layers_[MAIN_LAYER].get();
    auto origin = Item::make<DoubleLetter>(juggler(), main, type, row, column, std::move(first), true, nullptr);
    auto other = Item::make<DoubleLetter>(juggler(), main, type, vertical ? row + 1 : row,
                                          vertical ? column : column + 1, std::move(second), false, origin);
    origin->setMate(other);
    return {origin, other};
}

std::vector<spLetterModel> Board::getLettersPool() const
{
    std::unordered_map<std::string, int> onBoard;
    for (const auto& row : itemsMatrix_)
        for (const auto& item : row)
            if (auto* l = letterIn(item.get()))
                ++onBoard[l->charRef()];
    return BoardRules::lettersPool(lettersFreq_, onBoard, currLetters_, DictionaryModel::isLetter);
}

void Board::removeDisplaced(int row, int column)
{
    Item* there = itemAt(row, column);
    if (!there)
        return;
    spItem keep = shared(there);
    // A tile standing in several cells goes from all of them, and its count is undone.
    if (auto* half = pairHalfIn(there)) {
        if (auto mate = half->matePtr()) {
            clearCellsOf(mate.get());
            mate->dispose();
        }
    }
    clearCellsOf(there);
    undoPlacement(there);
    there->dispose();
}

void Board::initialFill()
{
    Fill fill(*this, getLettersPool());
    const int lang = services_.languageIndex;
    for (int r = 0; r < static_cast<int>(levelData_.size()); ++r) {
        for (int c = 0; c < static_cast<int>(levelData_[r].size()); ++c) {
            if (itemAt(r, c))
                continue;
            const Serializer::LayoutCell& cell = levelData_[r][c];
            const TileKind* kind = TileKinds::ofCode(cell.type);
            spItem placed = kind && kind->place ? kind->place(fill, r, c) : nullptr;
            if (placed && !itemAt(r, c))
                setItemAt(r, c, placed);
            if (cell.letter && lang >= 0)
                if (auto* l = letterIn(itemAt(r, c))) {
                    const std::string ch = codePointAt(*cell.letter, lang);
                    if (!ch.empty())
                        if (auto rec = DictionaryModel::isLetter(ch))
                            l->setLetter(rec);
                }
        }
    }
}

void Board::setupListeners(bool add)
{
    if (services_.dispatcher) {
        if (add) {
            services_.dispatcher->addEventListener(ScoreEvent::REMOVE_JELLY, [this](Event& e) { onJellyRemoved(e); }, this);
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
    disposed_ = true;
    auto keep = shared_from_this();
    if (dropItemsTimeout_)
        dropItemsTimeout_->cancel();
    if (dropCompleteTimeout_)
        dropCompleteTimeout_->cancel();
    setupListeners(false);
    juggler().removeByOwner(this);
    hintTimers_.clear();
    if (boardModel_)
        boardModel_->dispose();
    selectedItems_.clear();
    toDestroyItems_.clear();
    for (auto& row : itemsMatrix_)
        for (auto& item : row)
            if (item)
                item->dispose();
    for (auto& b : pendingBonus_)
        b->dispose();
    pendingBonus_.clear();
    if (outline_)
        outline_->dispose();
    Sprite::dispose();
    itemsMatrix_.clear();
    layers_.clear();
    outline_.reset();
}

Item* Board::itemAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= static_cast<int>(itemsMatrix_.size()))
        return nullptr;
    const auto& r = itemsMatrix_[row];
    return column < static_cast<int>(r.size()) ? r[column].get() : nullptr;
}

const Serializer::LayoutCell* Board::layoutCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= static_cast<int>(levelData_.size()))
        return nullptr;
    const auto& r = levelData_[row];
    return column < static_cast<int>(r.size()) ? &r[column] : nullptr;
}

bool Board::isRealCell(int row, int column) const
{
    const auto* cell = layoutCell(row, column);
    return cell && cell->type != Serializer::NOTHING;
}

void Board::setItemAt(int row, int column, const spItem& item)
{
    if (row < 0 || column < 0 || row >= static_cast<int>(itemsMatrix_.size()))
        return;
    auto& r = itemsMatrix_[row];
    if (column < static_cast<int>(r.size()))
        r[column] = item;
}

void Board::clearCellsOf(const Item* tile)
{
    if (!tile)
        return;
    if (itemAt(tile->row(), tile->column()) == tile) {
        itemsMatrix_[tile->row()][tile->column()].reset();
        if (!tile->coversSeveralCells())
            return;
    }
    for (auto& row : itemsMatrix_)
        for (auto& item : row)
            if (item.get() == tile)
                item.reset();
}

spItem Board::shared(Item* tile) const
{
    return tile ? std::static_pointer_cast<Item>(tile->shared_from_this()) : nullptr;
}

DisplayObjectContainer* Board::layer(const std::string& name) const
{
    auto it = layers_.find(name);
    return it == layers_.end() ? nullptr : it->second.get();
}

int Board::getEntryRow(int column) const
{
    if (column < 0)
        return -1;
    for (int r = 0; r < static_cast<int>(levelData_.size()); ++r)
        if (column < static_cast<int>(levelData_[r].size()))
            return r;
    return -1;
}

int Board::countDoubleLetters() const
{
    int n = 0;
    for (const auto& row : itemsMatrix_)
        for (const auto& item : row)
            if (auto* d = pairHalfIn(item.get()); d && d->isOrigin())
                ++n;
    return n;
}

std::vector<Item*> Board::getNeighbors(const Item* tile) const
{
    std::vector<Item*> out;
    if (!tile)
        return out;
    const int dr[] = {-1, 1, 0, 0}, dc[] = {0, 0, -1, 1};
    for (int i = 0; i < 4; ++i)
        if (Item* n = itemAt(tile->row() + dr[i], tile->column() + dc[i]))
            out.push_back(n);
    return out;
}

void Board::send(const std::string& type, const Value& data)
{
    if (!services_.dispatcher || disposed_)
        return;
    ScoreEvent e(type, data);
    services_.dispatcher->dispatchEvent(e);
}

bool Board::modelPlaying() const { return services_.gameModel && services_.gameModel->playing(); }

void Board::addLocksLeft(int n)
{
    if (services_.gameModel)
        model().setLocksLeft(model().locksLeft() + n);
}

void Board::addBombsLeft(int n)
{
    if (services_.gameModel)
        model().setBombsLeft(model().bombsLeft() + n);
}

void Board::addBossLeft(int n)
{
    if (services_.gameModel)
        model().setBossLeft(model().bossLeft() + n);
}

Point Board::toEffects(Point stage) const
{
    auto* fx = layer(EFFECTS_LAYER);
    return fx ? fx->globalToLocal(stage) : stage;
}

void Board::startHint()
{
    if (boardModel_ && !disposed_)
        boardModel_->startHint();
}

void Board::hideHint()
{
    if (boardModel_ && !disposed_)
        boardModel_->hideHint();
}

} // namespace game
