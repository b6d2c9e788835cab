#include "game/view/game/DoubleLetter.h"

#include "game/view/game/GameAssets.h"

namespace game {

using namespace platform;

DoubleLetter::DoubleLetter(Juggler& juggler, DisplayObjectContainer* container, std::string type, int row,
                           int column, spLetterModel letter, bool isOrigin, const spDoubleLetter& mate)
    : Letter(juggler, container, type, row, column, std::move(letter), 0), mate_(mate)
{
    // The first drawing already needs the kind and the origin flag.
    origin_ = isOrigin;
    type_ = std::move(type);
}

std::string DoubleLetter::backingName() const
{
    if (!origin_)
        return "";
    return type_ == VERTICAL_DBL_LETTER_TYPE ? "gems/vDoubleItemBack" : "gems/hDoubleItemBack";
}

Rectangle DoubleLetter::backingFrame() const
{
    if (type_ == VERTICAL_DBL_LETTER_TYPE)
        return {0, 0, SLOT_SIZE, SLOT_SIZE * 2};
    return {0, 0, SLOT_SIZE * 2, SLOT_SIZE};
}

void DoubleLetter::updatePosition(int row, int column, double delay)
{
    Letter::updatePosition(row, column, delay);
    // The mate's letter stays above the origin's backing, which covers both cells.
    if (origin_)
        if (auto m = matePtr(); m && m->container() && !m->isDisposed())
            m->container()->addChild(m);
}

void DoubleLetter::remove(bool exploded)
{
    if (removed_)
        return;
    GameAssets::playSound("doubleLetter");
    Letter::remove(exploded);
}

void DoubleLetter::dispose()
{
    mate_.reset();
    Letter::dispose();
}

} // namespace game
