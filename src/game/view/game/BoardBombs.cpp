#include "game/view/game/Board.h"

#include "game/events/HelperEvent.h"
#include "game/model/GameModel.h"
#include "game/view/effects/AnimatedEffect.h"
#include "game/view/effects/InlineExplosion.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"

#include <algorithm>

namespace game {

using namespace platform;

namespace {

void addOnce(std::vector<BoardTile*>& list, BoardTile* tile)
{
    if (tile && std::find(list.begin(), list.end(), tile) == list.end())
        list.push_back(tile);
}

} // namespace

std::vector<BoardTile*> Board::blastSet(const BoardTile* tile, const std::string& kind) const
{
    size_t widest = 0;
    for (const auto& row : grid_->levelData())
        widest = std::max(widest, row.size());
    std::vector<BoardTile*> set;
    for (const auto& cell : BoardRules::blastCells(BoardRules::bombKindOf(kind), tile->row(), tile->column(),
                                                   static_cast<int>(grid_->levelData().size()), static_cast<int>(widest)))
        if (BoardTile* t = itemAt(cell.row, cell.column); t != tile)
            addOnce(set, t);
    return set;
}

void Board::applyBlast(LetterTile* bomb, const std::string& kind)
{
    // The bomb has just turned plain, so the count of bombs on the board falls whatever it finds.
    addBombsLeft(-1);
    std::vector<BoardTile*> set = blastSet(bomb, kind);
    if (set.empty() || disposed_)
        return;
    auto* fx = layer(EFFECTS_LAYER);
    const int r = bomb->row(), c = bomb->column();
    const BombKind k = BoardRules::bombKindOf(kind);
    if (k == BombKind::Wrapped) {
        AnimatedEffect::create(fx, r, c, "wrappedExplosion", nullptr, "wrappedBombExploding")->play();
    } else if (k == BombKind::Cross) {
        AnimatedEffect::create(fx, r, c, "crossExplosion", nullptr, "crossBombExploding")->play();
    } else {
        const int line = k == BombKind::Row      ? InlineExplosion::ROW_EXPLOSION
                         : k == BombKind::Column ? InlineExplosion::COLUMN_EXPLOSION
                                                 : InlineExplosion::CROSS_EXPLOSION;
        InlineExplosion::create(juggler(), line, fx, r, c)->play();
        GameAssets::playSound(k == BombKind::CrossLine ? "crossLineBombExploing" : "rowBombExploing");
    }
    std::vector<spBoardTile> keep;
    for (BoardTile* t : set)
        keep.push_back(shared(t));
    unlockItems(set);
    hitBoss(set);
    removeItems(set, {.exploded = true});
}

void Board::unlockItems(std::vector<BoardTile*>& tiles)
{
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                               [](BoardTile* t) {
                                   auto* l = letterIn(t);
                                   if (!l)
                                       return false;
                                   if (l->locks() > 0) {
                                       l->unlock();
                                       return true;
                                   }
                                   if (l->ice() > 0) {
                                       l->unfreeze();
                                       return true;
                                   }
                                   return false;
                               }),
                tiles.end());
}

void Board::hitBoss(std::vector<BoardTile*>& tiles)
{
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                               [](BoardTile* t) {
                                   if (!t->takesHits())
                                       return false;
                                   if (!t->removed())
                                       t->takeHit();
                                   return true;
                               }),
                tiles.end());
}

int Board::explodeBombs(std::optional<std::vector<BoardTile*>> given, double interval)
{
    if (disposed_)
        return 0;
    GameAssets::playSound("detonator");
    std::vector<BoardTile*> bombs;
    if (given) {
        bombs = *given;
    } else {
        for (int r = 0; r < static_cast<int>(grid_->itemsMatrix().size()); ++r)
            for (int c = 0; c < static_cast<int>(grid_->itemsMatrix()[r].size()); ++c)
                if (BoardTile* t = grid_->itemsMatrix()[r][c].get(); t && t->isExplosive() && t->isLetter() && !t->removed())
                    bombs.push_back(t);
    }
    const int n = static_cast<int>(bombs.size());
    if (n > 0) {
        if (interval > 0) {
            for (int i = 0; i < n; ++i) {
                BoardTile* b = bombs[i];
                if (!b)
                    continue;
                spBoardTile keep = shared(b);
                later(i * interval, [this, keep] {
                    if (keep->isDisposed() || keep->removed())
                        return;
                    processSpecialItems({keep.get()});
                    removeItems({keep.get()});
                });
            }
            scheduleDrop(n * interval + DROP_DELAY);
        } else {
            std::vector<spBoardTile> keep;
            for (BoardTile* b : bombs)
                if (b)
                    keep.push_back(shared(b));
            processSpecialItems(bombs);
            removeItems(bombs, {.hitBosses = true});
            scheduleDrop(LONG_DROP_DELAY);
        }
    }
    sendHelperComplete("detonator");
    return n;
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
