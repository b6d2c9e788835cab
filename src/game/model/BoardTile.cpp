/*
 * Holds the state that tiles of all kinds share and reports its changes to the picture through
 * view_, which may be absent. A tile leaves in two steps: remove starts the going, and dispose
 * ends it, directly when there is no picture.
 */
#include "game/model/BoardTile.h"

#include <cstdlib>

namespace game {

BoardTile::BoardTile(std::string type, int row, int column) : row_(row), column_(column), type_(std::move(type)) {}

BoardTile::~BoardTile() = default;

void BoardTile::setType(const std::string& type)
{
    if (type == type_)
        return;
    // Passing the tile's own type returns above, so this move cannot empty the argument.
    const std::string before = std::move(type_);
    type_ = type;
    if (view_)
        view_->tileTypeChanged(before);
}

bool BoardTile::isExplosive() const { return BoardRules::bombKindOf(type_) != BombKind::None; }

void BoardTile::destroyOn(TileHost&, bool) {}

void BoardTile::uncount(TileHost& board)
{
    if (const int locks = locksHeld())
        board.addLocksLeft(-locks);
}

void BoardTile::setSelected(bool s)
{
    if (s == selected_)
        return;
    selected_ = s;
    if (view_)
        view_->tileSelectedChanged();
}

void BoardTile::setSuitable(bool s)
{
    if (s == suitable_)
        return;
    suitable_ = s;
    if (view_)
        view_->tileSuitableChanged();
}

void BoardTile::addDestination(int row, int column, double delay)
{
    if (row < 0 || column < 0 || (row == row_ && column == column_))
        return;
    // Told before the cell changes, because the leg starts at the tile's present cell.
    if (view_ && !removed_ && !disposed_)
        view_->tileMoving(row, column, delay);
    row_ = row;
    column_ = column;
}

void BoardTile::placeAt(int row, int column)
{
    row_ = row;
    column_ = column;
    if (view_)
        view_->tilePlaced();
}

void BoardTile::remove(bool exploded)
{
    if (removed_)
        return;
    removed_ = true;
    if (view_)
        view_->tileLeaving(exploded);
    else
        dispose();
}

void BoardTile::dispose()
{
    if (disposed_)
        return;
    // Set first, so a nested call from the hooks below returns at once.
    disposed_ = true;
    // Keeps the tile alive if a hook drops its last other owner; the tile must be owned by a
    // shared_ptr.
    auto keep = shared_from_this();
    onDispose();
    if (TileView* v = view_)
        v->tileDisposed();
}

bool BoardTile::isNeighbor(const BoardTile* other) const
{
    if (!other)
        return false;
    // The tile's own cell passes as well.
    return std::abs(other->row_ - row_) <= 1 && std::abs(other->column_ - column_) <= 1;
}

} // namespace game
