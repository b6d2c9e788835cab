/*
 * Draws each half of a pair as an ordinary letter, while the origin half alone names a backing and
 * so covers both cells. Placing the origin also re-adds the mate's view to its container, which
 * keeps the draw order right.
 */
#include "game/view/game/DoubleLetter.h"

#include "game/view/game/GameAssets.h"

namespace game {

using namespace platform;

DoubleLetter::DoubleLetter(Juggler& juggler, spGameAssets assets, DisplayObjectContainer* container, std::shared_ptr<DoubleLetterTile> tile)
    : Letter(juggler, std::move(assets), container, std::move(tile))
{
}

std::string DoubleLetter::backingName() const
{
    if (!pairTile().isOrigin())
        return "";
    return tile_->type() == VERTICAL_DBL_LETTER_TYPE ? "gems/vDoubleItemBack" : "gems/hDoubleItemBack";
}

Rectangle DoubleLetter::backingFrame() const
{
    if (tile_->type() == VERTICAL_DBL_LETTER_TYPE)
        return {0, 0, SLOT_SIZE, SLOT_SIZE * 2};
    return {0, 0, SLOT_SIZE * 2, SLOT_SIZE};
}

void DoubleLetter::updatePosition(int row, int column, double delay)
{
    // The base call places this half first. The mate is then raised only if its view exists, is on
    // the display list and is not disposed.
    Letter::updatePosition(row, column, delay);
    // The mate's letter stays above the origin's backing, which covers both cells.
    if (pairTile().isOrigin())
        if (auto m = pairTile().matePtr())
            if (auto* v = dynamic_cast<Item*>(m->view()); v && v->container() && !v->isDisposed())
                v->container()->addChild(v->shared_from_this());
}

void DoubleLetter::tileLeaving(bool exploded)
{
    assets_->playSound("doubleLetter");
    Letter::tileLeaving(exploded);
}

} // namespace game
