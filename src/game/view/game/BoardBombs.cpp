/*
 * Sets off bombs, shows their blasts and looks after the bonus bombs a word earns until they reach
 * the grid. A bonus bomb passes from makeBonus, which lists it as pending, to placeBonus, which
 * takes it off the list and puts it in its cell or hands it back for dropWaiting. Blasts go
 * through the clearing, with setOffBombs called before remove, and a drop is scheduled to follow.
 */
#include "game/view/game/BoardBombs.h"

#include "game/events/ScoreEvent.h"
#include "game/view/effects/AnimatedEffect.h"
#include "game/view/effects/InlineExplosion.h"
#include "game/view/game/BoardTimings.h"
#include "game/view/game/GameAssets.h"

#include <algorithm>

namespace game {

using namespace platform;

BoardBombs::BoardBombs(BoardGrid& grid, BoardClearing& clearing, BoardRefill& refill, Host host)
    : grid_(grid), clearing_(clearing), refill_(refill), host_(std::move(host))
{
}

BoardBombs::~BoardBombs() = default;

int BoardBombs::explode(std::optional<std::vector<BoardTile*>> given, double interval)
{
    if (!host_.live())
        return 0;
    host_.assets->playSound("detonator");
    std::vector<BoardTile*> bombs;
    if (given) {
        bombs = *given;
    } else {
        for (const auto& row : grid_.itemsMatrix())
            for (const auto& t : row)
                if (t && t->isExplosive() && t->isLetter() && !t->removed())
                    bombs.push_back(t.get());
    }
    // Missing entries count too: a list of three with one null returns 3, and in the timed case
    // its slot passes with no blast.
    const int n = static_cast<int>(bombs.size());
    if (n > 0) {
        if (interval > 0) {
            for (int i = 0; i < n; ++i) {
                BoardTile* b = bombs[i];
                if (!b)
                    continue;
                spBoardTile keep = BoardGrid::shared(b);
                // With an interval of 0.5 and three bombs, the blasts come at 0, 0.5 and 1 second
                // and the drop at 1.5 plus DROP_DELAY. The tile is held by a shared pointer and
                // checked again on its turn, because an earlier blast may already have removed it.
                host_.later(i * interval, [this, keep] {
                    if (keep->isDisposed() || keep->removed())
                        return;
                    clearing_.setOffBombs({keep.get()});
                    clearing_.remove({keep.get()});
                });
            }
            host_.scheduleDrop(n * interval + BoardTimings::DROP_DELAY);
        } else {
            // The list holds bare pointers, so these shares keep the tiles alive until both
            // clearing calls are done with them.
            std::vector<spBoardTile> keep;
            for (BoardTile* b : bombs)
                if (b)
                    keep.push_back(BoardGrid::shared(b));
            clearing_.setOffBombs(bombs);
            clearing_.remove(bombs, {.hitBosses = true});
            host_.scheduleDrop(BoardTimings::LONG_DROP_DELAY);
        }
    }
    // Reported even when there was no bomb to set off, so the booster still completes.
    host_.helperDone("detonator");
    return n;
}

std::vector<spBoardTile> BoardBombs::makeBonus(const std::vector<LetterTile*>& chain)
{
    if (!host_.live())
        return {};
    auto bombs = refill_.makeBonus(chain);
    // Until placeBonus takes them off this list, dispose() can find these bombs here and dispose
    // of them with the board.
    pending_.insert(pending_.end(), bombs.begin(), bombs.end());
    return bombs;
}

void BoardBombs::made(const spBoardTile& bomb)
{
    const Point p = host_.placeOf(bomb.get());
    Value data = Value::object();
    data.set("bombType", bomb->type());
    data.set("pos", ScoreEvent::point(p.x, p.y));
    host_.send(ScoreEvent::BOMB_MADE, data);
}

std::vector<spBoardTile> BoardBombs::placeBonus(const std::vector<spBoardTile>& bombs)
{
    for (const auto& bomb : bombs)
        pending_.erase(std::remove(pending_.begin(), pending_.end(), bomb), pending_.end());
    auto [placed, waiting] = refill_.placeBonus(bombs);
    // Only bombs that got their cell are announced here; the waiting ones are announced by
    // dropWaiting, so a bomb is not reported twice.
    for (const auto& bomb : placed) {
        host_.assets->playSound("bonusTileAppear");
        made(bomb);
    }
    return waiting;
}

void BoardBombs::dropWaiting(const std::vector<spBoardTile>& waiting)
{
    for (const auto& bomb : refill_.dropWaiting(waiting))
        made(bomb);
}

void BoardBombs::showBlast(const BoardTile& bomb, BombKind k)
{
    const int r = bomb.row(), c = bomb.column();
    if (k == BombKind::Wrapped) {
        AnimatedEffect::create(host_.assets, host_.effects, r, c, "wrappedExplosion", nullptr, "wrappedBombExploding")->play();
    } else if (k == BombKind::Cross) {
        AnimatedEffect::create(host_.assets, host_.effects, r, c, "crossExplosion", nullptr, "crossBombExploding")->play();
    } else {
        // Row and Column have their own lines, and what is left falls to the cross. The sound is
        // chosen separately below: a column blast shares the row's.
        const int line = k == BombKind::Row      ? InlineExplosion::ROW_EXPLOSION
                         : k == BombKind::Column ? InlineExplosion::COLUMN_EXPLOSION
                                                 : InlineExplosion::CROSS_EXPLOSION;
        InlineExplosion::create(*host_.juggler, *host_.assets, line, host_.effects, r, c)->play();
        host_.assets->playSound(k == BombKind::CrossLine ? "crossLineBombExploing" : "rowBombExploing");
    }
}

void BoardBombs::dispose()
{
    for (auto& b : pending_)
        b->dispose();
    pending_.clear();
}

} // namespace game
