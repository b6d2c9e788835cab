#include "game/view/game/Board.h"

#include "game/events/HelperEvent.h"
#include "game/model/GameModel.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"

#include <algorithm>

namespace game {

using namespace platform;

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
                    clearing_->setOffBombs({keep.get()});
                    clearing_->remove({keep.get()});
                });
            }
            scheduleDrop(n * interval + DROP_DELAY);
        } else {
            std::vector<spBoardTile> keep;
            for (BoardTile* b : bombs)
                if (b)
                    keep.push_back(shared(b));
            clearing_->setOffBombs(bombs);
            clearing_->remove(bombs, {.hitBosses = true});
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
