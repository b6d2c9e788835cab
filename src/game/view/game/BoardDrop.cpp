#include "game/view/game/Board.h"

#include "core/utils/Random.h"
#include "core/events/GenericEvent.h"
#include "game/events/BoardEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Quill.h"
#include "platform/anim/Juggler.h"

#include <algorithm>

namespace game {

using namespace platform;

void Board::dropItems(std::vector<spItem> bonusTiles)
{
    if (dropCompleteTimeout_)
        dropCompleteTimeout_->cancel();
    if (disposed_)
        return;
    moving_ = true;
    hideHint();
    std::vector<spItem> waiting;
    for (auto& bomb : bonusTiles) {
        if (!bomb || bomb->isDisposed())
            continue;
        pendingBonus_.erase(std::remove(pendingBonus_.begin(), pendingBonus_.end(), bomb), pendingBonus_.end());
        // A tile that a booster's drop moved in first keeps its cell; the bomb then comes in from
        // above its column like a refill tile.
        if (itemAt(bomb->row(), bomb->column())) {
            waiting.push_back(bomb);
            continue;
        }
        setItemAt(bomb->row(), bomb->column(), bomb);
        bomb->addDestination(bomb->row(), bomb->column());
        GameAssets::playSound("bonusTileAppear");
        const Point p = bomb->pos();
        Value data = Value::object();
        data.set("bombType", bomb->type());
        data.set("pos", ScoreEvent::point(p.x, p.y));
        send(ScoreEvent::BOMB_MADE, data);
    }
    const int rows = std::min<int>(GRID_SIZE, static_cast<int>(itemsMatrix_.size()));
    for (int pass = 0; pass < 3; ++pass)
        for (int r = GRID_SIZE - 1; r >= 0; --r) {
            if (r >= rows)
                continue;
            for (int c = 0; c < GRID_SIZE; ++c) {
                Item* t = itemAt(r, c);
                if (!t)
                    continue;
                const bool pair = dynamic_cast<DoubleLetter*>(t) != nullptr;
                if (pass == 0 && t->isCollectable())
                    dropItem(t, 1);
                else if (pass == 1 && pair)
                    dropItem(t);
                else if (pass == 2 && t->isMovable())
                    dropItem(t);
            }
        }
    for (auto& bomb : waiting) {
        const int c = bomb->column();
        const int e = getEntryRow(c);
        // Lifted above the entry row, where the drop starts its search.
        if (e >= 0)
            bomb->placeAt(e - 1, c);
        if (e < 0 || !dropItem(bomb.get())) {
            bomb->dispose();
            addBombsLeft(-1);
            continue;
        }
        const Point p = bomb->pos();
        Value data = Value::object();
        data.set("bombType", bomb->type());
        data.set("pos", ScoreEvent::point(p.x, p.y));
        send(ScoreEvent::BOMB_MADE, data);
    }
    const int columns = levelData_.empty() ? 0 : static_cast<int>(levelData_[0].size());
    for (int c = 0; c < columns; ++c)
        later((70 + 35 * c) / 1000.0, [this, c] { fillItems(c); });
    GameAssets::playSound("lettersDrop");
    dropCompleteTimeout_ = later(RECHECK_DELAY, [this] { onDropComplete(); });
}

bool Board::dropItem(Item* tile, int maxSteps, double delay)
{
    if (!tile || disposed_)
        return false;
    auto* half = dynamic_cast<DoubleLetter*>(tile);
    if (half && half->isOrigin())
        return false;
    if (tile->row() >= 0 && itemAt(tile->row(), tile->column()) == tile)
        setItemAt(tile->row(), tile->column(), nullptr);
    if (half) {
        DoubleLetter* first = half->mate();
        return first ? pairFall(half, first) : false;
    }
    const bool ignoreAbove = tile->isCollectable() && maxSteps == 1;
    int r = tile->row(), c = tile->column();
    const int e = getEntryRow(c);
    if (r < e - 1)
        r = e - 1;
    static const int dirs[3][2] = {{1, 0}, {1, -1}, {1, 1}};
    int steps = 0;
    while (true) {
        if (maxSteps > 0 && steps >= maxSteps)
            break;
        ++steps;
        bool moved = false;
        for (const auto& d : dirs) {
            auto next = nextInLine(r, c, d[0], d[1]);
            if (next && freeTile(next->first, next->second, d[1] == 0, ignoreAbove)) {
                tile->addDestination(r, c, delay);
                r = next->first;
                c = next->second;
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
    }
    tile->addDestination(r, c, delay);
    if (r < 0)
        return false;
    setItemAt(r, c, shared(tile));
    return true;
}

std::optional<std::pair<int, int>> Board::nextInLine(int row, int column, int rowStep, int columnStep) const
{
    while (row < GRID_SIZE && column < GRID_SIZE) {
        row += rowStep;
        column += columnStep;
        if (isRealCell(row, column))
            return std::make_pair(row, column);
        if (columnStep != 0 || row >= GRID_SIZE)
            return std::nullopt;
    }
    return std::nullopt;
}

bool Board::freeTile(int row, int column, bool straight, bool ignoreAbove) const
{
    if (row < 0)
        return true;
    if (!isRealCell(row, column))
        return false;
    if (itemAt(row, column))
        return false;
    if (straight || ignoreAbove)
        return true;
    if (row == 0)
        return true;
    for (int r = row - 1; r >= 0; --r) {
        Item* t = itemAt(r, column);
        if (!t)
            continue;
        if (dynamic_cast<DoubleLetter*>(t))
            return true;
        return !t->isMovable();
    }
    return !isRealCell(0, column);
}

bool Board::pairFall(DoubleLetter* second, DoubleLetter* first)
{
    spItem keepS = shared(second), keepF = shared(first);
    if (first->row() >= 0 && itemAt(first->row(), first->column()) == first)
        setItemAt(first->row(), first->column(), nullptr);
    // Above the board a cell of a column the layout reaches counts as open.
    auto open = [this](int r, int c) {
        if (r < 0)
            return getEntryRow(c) >= 0;
        return isRealCell(r, c);
    };
    int g = 1;
    const int tries = 8 - second->row();
    for (int i = 0; i < tries; ++i) {
        const int sr = second->row() + g, fr = first->row() + g;
        if (open(sr, second->column()) && open(fr, first->column())) {
            if ((sr >= 0 && itemAt(sr, second->column())) || (fr >= 0 && itemAt(fr, first->column())))
                break;
            second->addDestination(sr, second->column());
            first->addDestination(fr, first->column());
            if (sr < 0 || fr < 0) {
                // Moves above the board are not drawn; the halves only keep their cells in step.
                second->placeAt(sr, second->column());
                first->placeAt(fr, first->column());
            }
            g = 1;
        } else {
            ++g;
        }
    }
    if (second->row() < 0 || first->row() < 0)
        return false;
    setItemAt(first->row(), first->column(), keepF);
    setItemAt(second->row(), second->column(), keepS);
    return true;
}

void Board::fillItems(int column)
{
    if (disposed_)
        return;
    moving_ = true;
    auto pool = getLettersPool();
    const bool collect = levelVO_->levelMode() == GameModel::COLLECT_MODE;
    int q = collect ? countCollectables() : 0;
    int d = countDoubleLetters();
    const int e = getEntryRow(column);
    const bool playing = modelPlaying();
    for (int k = 1; e != -1 && !itemAt(e, column) && k <= GRID_SIZE * 4; ++k) {
        BoardRules::RefillState state;
        state.playing = playing;
        state.collectMode = collect;
        state.quillsOnBoard = q;
        state.collectablesMax = levelVO_->collectablesMax;
        state.collectablesLeft = playing ? model().collectablesLeft() : 0;
        state.collectablesRate = levelVO_->collectablesRate;
        state.pairsOnBoard = d;
        state.doubleLettersMax = levelVO_->doubleLettersMax;
        state.doubleLettersRate = levelVO_->doubleLettersRate;
        state.vialRate = levelVO_->vialRate;
        state.vialMoves = levelVO_->vialMoves;
        state.vialOnBoard = hasMovesBombs_;
        const auto [quill, pair, vial] = BoardRules::refillChoice(state, core::Random::next);
        const int row = e - k;
        if (pair) {
            const bool canV = isRealCell(e + 1, column) && !itemAt(e + 1, column);
            const bool canH = isRealCell(e, column + 1) && !itemAt(e, column + 1);
            const BoardRules::PairLie lie = BoardRules::pairLie(canV, canH, core::Random::next);
            if (lie != BoardRules::PairLie::None) {
                const bool vertical = lie == BoardRules::PairLie::Vertical;
                const char* type = vertical ? Item::VERTICAL_DBL_LETTER_TYPE : Item::HORIZONTAL_DBL_LETTER_TYPE;
                spLetterModel a = drawLetter(pool), b = drawLetter(pool);
                auto [origin, other] = makePair(type, vertical ? row - 1 : row, column, a, b);
                ++d;
                if (!dropItem(other.get(), 0, k * FILL_DELAY)) {
                    origin->dispose();
                    other->dispose();
                    break;
                }
                continue;
            }
        }
        spItem tile;
        if (quill && (tile = Item::make<Quill>(juggler(), layer(MAIN_LAYER), row, column))) {
            ++q;
            --currLetters_;
        } else if (vial && (tile = makeRefillVial(row, column))) {
            hasMovesBombs_ = true;
            --currLetters_;
        } else {
            tile = makeLetter(Item::NORMAL_TYPE, row, column, drawLetter(pool));
        }
        if (!dropItem(tile.get(), 0, k * FILL_DELAY)) {
            tile->dispose();
            break;
        }
    }
}

void Board::onDropComplete()
{
    if (disposed_)
        return;
    moving_ = false;
    if (levelVO_->levelMode() == GameModel::COLLECT_MODE && checkCollectables()) {
        moving_ = true;
        if (dropItemsTimeout_)
            dropItemsTimeout_->cancel();
        dropItemsTimeout_ = later(DROP_DELAY, [this] { dropItems(); });
        return;
    }
    onStableBoard();
}

void Board::onStableBoard()
{
    if (disposed_)
        return;
    if (!modelPlaying()) {
        if (services_.dispatcher) {
            BoardEvent e(BoardEvent::STABLE_BOARD);
            services_.dispatcher->dispatchEvent(e);
        }
        return;
    }
    model().checkGameEnding();
    if (disposed_ || !modelPlaying())
        return;
    startHint();
    checkMovesBombs();
    const int level = services_.currentLevel ? services_.currentLevel() : levelVO_->number;
    if (services_.triggerTutorial) {
        services_.triggerTutorial("stableBoard", Value(level));
    } else if (services_.dispatcher) {
        TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL);
        e.trigger = std::string("stableBoard");
        e.triggerValue = Value(level);
        services_.dispatcher->dispatchEvent(e);
    }
}

void Board::checkMovesBombs()
{
    if (!playing_ || disposed_)
        return;
    bool any = false;
    for (auto& row : itemsMatrix_)
        for (auto& item : row)
            if (item && isSpentVial(item.get())) {
                spItem keep = item;
                item.reset();
                keep->dispose();
                any = true;
            }
    if (!any)
        return;
    hasMovesBombs_ = false;
    if (services_.gameModel && !model().movesBombExploded()) {
        model().setMovesBombExploded(true);
        const Point at = localToGlobal({Item::SLOT_SIZE * 4.5f - 250, Item::SLOT_SIZE * 4.5f - 150});
        auto* dispatcher = services_.dispatcher;
        ExternalAnimation::create(
            juggler(), "poisonExplosion", at, true,
            [dispatcher] {
                if (dispatcher) {
                    core::GenericEvent e("movesBombAlert");
                    dispatcher->dispatchEvent(e);
                }
            },
            "vialExplode");
    }
}

} // namespace game
