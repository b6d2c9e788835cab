#include "game/model/BossTile.h"

#include <algorithm>

namespace game {

// A boss needing no hits would never die and divide by zero: it takes one.
BossTile::BossTile(int row, int column, int hitsMax)
    : BoardTile(BOSS_TYPE, row, column), hitsMax_(std::max(1, hitsMax))
{
}

void BossTile::setHitsNo(int n)
{
    hitsNo_ = std::clamp(n, 0, hitsMax_);
    if (auto* v = dynamic_cast<BossView*>(view_))
        v->tileHitsChanged();
}

void BossTile::destroyOn(TileHost& board, bool exploded)
{
    if (removed_)
        return;
    board.takeTile(this, exploded, true);
    board.addBossLeft(-1);
    board.addLetterBudget(BoardRules::BOSS_LETTER_BUDGET);
}

} // namespace game
