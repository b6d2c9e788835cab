/*
 * The two halves point at each other, so each holds its mate weakly: strong pointers would keep
 * both alive forever. Disposing one half clears only its own link, before the base tile's own
 * cleanup.
 */
#include "game/model/DoubleLetterTile.h"

namespace game {

DoubleLetterTile::DoubleLetterTile(std::string type, int row, int column, spLetterModel letter, bool isOrigin,
                                   const spDoubleLetterTile& mate)
    : LetterTile(std::move(type), row, column, std::move(letter), 0), mate_(mate)
{
    origin_ = isOrigin;
}

spDoubleLetterTile DoubleLetterTile::create(std::string type, int row, int column, spLetterModel letter,
                                            bool isOrigin, const spDoubleLetterTile& mate)
{
    return make<DoubleLetterTile>(std::move(type), row, column, std::move(letter), isOrigin, mate);
}

void DoubleLetterTile::onDispose()
{
    mate_.reset();
    LetterTile::onDispose();
}

} // namespace game
