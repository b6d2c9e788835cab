#include "game/view/game/Board.h"

#include "core/utils/Random.h"
#include "game/events/BoardEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/view/game/GameAssets.h"
#include "game/model/QuillTile.h"
#include "platform/anim/Juggler.h"

#include <algorithm>

namespace game {

using namespace platform;

void Board::dropItems(std::vector<spBoardTile> bonusTiles)
{
    if (dropCompleteTimeout_)
        dropCompleteTimeout_->cancel();
    if (disposed_)
        return;
    moving_ = true;
    hideHint();
    const std::vector<spBoardTile> waiting = bombs_->placeBonus(bonusTiles);
    const int rows = std::min<int>(GRID_SIZE, grid_->rowCount());
    for (int pass = 0; pass < 3; ++pass)
        for (int r = GRID_SIZE - 1; r >= 0; --r) {
            if (r >= rows)
                continue;
            for (int c = 0; c < GRID_SIZE; ++c) {
                BoardTile* t = itemAt(r, c);
                if (!t)
                    continue;
                const bool pair = pairHalfIn(t) != nullptr;
                if (pass == 0 && t->isCollectable())
                    grid_->dropItem(t, 1);
                else if (pass == 1 && pair)
                    grid_->dropItem(t);
                else if (pass == 2 && t->isMovable())
                    grid_->dropItem(t);
            }
        }
    bombs_->dropWaiting(waiting);
    const int columns = grid_->levelData().empty() ? 0 : static_cast<int>(grid_->levelData()[0].size());
    for (int c = 0; c < columns; ++c)
        later((FILL_START_MS + FILL_COLUMN_STEP_MS * c) / 1000.0, [this, c] { fillItems(c); });
    GameAssets::playSound("lettersDrop");
    dropCompleteTimeout_ = later(RECHECK_DELAY, [this] { onDropComplete(); });
}

void Board::fillItems(int column)
{
    if (disposed_)
        return;
    moving_ = true;
    auto pool = grid_->getLettersPool();
    const bool collect = levelVO_->levelMode() == GameModel::COLLECT_MODE;
    int q = collect ? grid_->countCollectables() : 0;
    int d = grid_->countDoubleLetters();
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
        state.vialOnBoard = clearing_->vialOnBoard();
        const auto [quill, pair, vial] = BoardRules::refillChoice(state, core::Random::next);
        const int row = e - k;
        if (pair) {
            const bool canV = grid_->isRealCell(e + 1, column) && !itemAt(e + 1, column);
            const bool canH = grid_->isRealCell(e, column + 1) && !itemAt(e, column + 1);
            const BoardRules::PairLie lie = BoardRules::pairLie(canV, canH, core::Random::next);
            if (lie != BoardRules::PairLie::None) {
                const bool vertical = lie == BoardRules::PairLie::Vertical;
                const char* type = vertical ? Item::VERTICAL_DBL_LETTER_TYPE : Item::HORIZONTAL_DBL_LETTER_TYPE;
                spLetterModel a = drawLetter(pool), b = drawLetter(pool);
                auto [origin, other] = makePair(type, vertical ? row - 1 : row, column, a, b);
                ++d;
                if (!grid_->dropItem(other.get(), 0, k * FILL_DELAY)) {
                    origin->dispose();
                    other->dispose();
                    break;
                }
                continue;
            }
        }
        spBoardTile tile;
        if (quill && (tile = show(QuillTile::create(row, column)))) {
            ++q;
            grid_->addLetterBudget(-1);
        } else if (vial && (tile = obstacles_->makeVial(row, column))) {
            clearing_->setVialOnBoard(true);
            grid_->addLetterBudget(-1);
        } else {
            tile = makeLetter(Item::NORMAL_TYPE, row, column, drawLetter(pool));
        }
        if (!grid_->dropItem(tile.get(), 0, k * FILL_DELAY)) {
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
    if (levelVO_->levelMode() == GameModel::COLLECT_MODE && obstacles_->collectQuills()) {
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
    obstacles_->blowSpentVials();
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

void Board::scheduleDrop(double seconds)
{
    if (dropItemsTimeout_)
        dropItemsTimeout_->cancel();
    dropItemsTimeout_ = later(seconds, [this] { dropItems(); });
}

void Board::sendHelperComplete(const std::string& helper)
{
    if (!services_.dispatcher || disposed_)
        return;
    Value data = Value::object();
    data.set("helper", helper);
    HelperEvent e(HelperEvent::COMPLETE_HELPER, data);
    services_.dispatcher->dispatchEvent(e);
}

} // namespace game
