#include "game/model/BoardRefill.h"

#include "game/model/BoardRules.h"
#include "game/model/MovesBombTile.h"
#include "game/model/QuillTile.h"
#include "game/model/vos/LevelVO.h"

namespace game {

BoardRefill::BoardRefill(BoardGrid& grid, const LevelVO& level, BoardClearing& clearing, Host host)
    : grid_(grid), level_(level), clearing_(clearing), host_(std::move(host))
{
}

spLetterTile BoardRefill::letter(const std::string& type, int row, int column, spLetterModel letter, int locks)
{
    auto l = LetterTile::create(type, row, column, std::move(letter), locks);
    l->setLayerTakenHandler([this] { clearing_.addLocksLeft(-1); });
    host_.joined(l);
    return l;
}

std::pair<spDoubleLetterTile, spDoubleLetterTile> BoardRefill::pair(const std::string& type, int row, int column,
                                                                    spLetterModel first, spLetterModel second)
{
    const bool vertical = type == BoardTile::VERTICAL_DBL_LETTER_TYPE;
    auto origin = DoubleLetterTile::create(type, row, column, std::move(first), true, nullptr);
    host_.joined(origin);
    auto other = DoubleLetterTile::create(type, vertical ? row + 1 : row, vertical ? column : column + 1,
                                          std::move(second), false, origin);
    host_.joined(other);
    origin->setMate(other);
    return {origin, other};
}

spBoardTile BoardRefill::vial(int row, int column)
{
    if (level_.vialMoves <= 0)
        return nullptr;
    auto vial = MovesBombTile::create(row, column, level_.vialMoves);
    host_.joined(vial);
    vial->listenTo(host_.dispatcher);
    return vial;
}

spLetterModel BoardRefill::drawLetter(std::vector<spLetterModel>& pool) const
{
    return BoardRules::drawLetter(pool, host_.random);
}

void BoardRefill::fillColumn(int column, double step)
{
    auto pool = grid_.getLettersPool();
    const bool collect = level_.levelMode() == LevelMode::Collect;
    int quills = collect ? grid_.countCollectables() : 0;
    int pairs = grid_.countDoubleLetters();
    const int e = grid_.getEntryRow(column);
    const bool playing = host_.playing();
    for (int k = 1; e != -1 && !grid_.itemAt(e, column) && k <= BoardGrid::GRID_SIZE * 4; ++k) {
        BoardRules::RefillState state;
        state.playing = playing;
        state.collectMode = collect;
        state.quillsOnBoard = quills;
        state.collectablesMax = level_.collectablesMax;
        state.collectablesLeft = playing ? host_.collectablesLeft() : 0;
        state.collectablesRate = level_.collectablesRate;
        state.pairsOnBoard = pairs;
        state.doubleLettersMax = level_.doubleLettersMax;
        state.doubleLettersRate = level_.doubleLettersRate;
        state.vialRate = level_.vialRate;
        state.vialMoves = level_.vialMoves;
        state.vialOnBoard = clearing_.vialOnBoard();
        const auto [quill, twin, vialChosen] = BoardRules::refillChoice(state, host_.random);
        const int row = e - k;
        if (twin) {
            const bool canV = grid_.isRealCell(e + 1, column) && !grid_.itemAt(e + 1, column);
            const bool canH = grid_.isRealCell(e, column + 1) && !grid_.itemAt(e, column + 1);
            const BoardRules::PairLie lie = BoardRules::pairLie(canV, canH, host_.random);
            if (lie != BoardRules::PairLie::None) {
                const bool vertical = lie == BoardRules::PairLie::Vertical;
                const char* type = vertical ? BoardTile::VERTICAL_DBL_LETTER_TYPE : BoardTile::HORIZONTAL_DBL_LETTER_TYPE;
                spLetterModel a = drawLetter(pool), b = drawLetter(pool);
                auto [origin, other] = pair(type, vertical ? row - 1 : row, column, a, b);
                ++pairs;
                if (!grid_.dropItem(other.get(), 0, k * step)) {
                    origin->dispose();
                    other->dispose();
                    break;
                }
                continue;
            }
        }
        spBoardTile tile;
        if (quill) {
            tile = QuillTile::create(row, column);
            host_.joined(tile);
            ++quills;
            grid_.addLetterBudget(-1);
        } else if (vialChosen && (tile = vial(row, column))) {
            clearing_.setVialOnBoard(true);
            grid_.addLetterBudget(-1);
        } else {
            tile = letter(BoardTile::NORMAL_TYPE, row, column, drawLetter(pool));
        }
        if (!grid_.dropItem(tile.get(), 0, k * step)) {
            tile->dispose();
            break;
        }
    }
}

} // namespace game
