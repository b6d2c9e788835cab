/*
 * Places a container's children from its settings. Child-list changes, the setters and the delayed
 * call of invalidate all end in updateLayout, which writes the positions at once in child order. A
 * column or row advances by a running offset and is then aligned, while a tile layout uses one
 * common cell size. Nothing here watches a child's size, so code that resizes a child has to ask
 * for a layout itself.
 */
#include "core/ui/Group.h"

#include "core/utils/AlignUtil.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>

namespace core {

// The gap goes only to the axis the layout uses: horizontalLayout with gap 5 leaves the vertical
// gap at 0, so a later switch to a column starts without a gap until setVerticalGap is called.
Group::Group(std::string layout, float gap, std::string align) : layout_(std::move(layout)), align_(std::move(align))
{
    if (layout_ == VERTICAL_LAYOUT)
        verticalGap_ = gap;
    else if (layout_ == HORIZONTAL_LAYOUT)
        horizontalGap_ = gap;
    else if (layout_ == TILE_LAYOUT)
        horizontalGap_ = verticalGap_ = gap;
}

// A pending layout goes with the display object (its end cancels what it owns in every juggler).
Group::~Group() = default;

// A change of the child list lays out through onChildrenChanged; a call that changes nothing
// lays out all the same.
platform::spDisplayObject Group::addChild(platform::spDisplayObject child)
{
    if (child)
        Sprite::addChild(child);
    else
        updateLayout();
    return child;
}

platform::spDisplayObject Group::addChildAt(platform::spDisplayObject child, int index)
{
    if (child)
        Sprite::addChildAt(child, index);
    else
        updateLayout();
    return child;
}

platform::spDisplayObject Group::removeChild(const platform::spDisplayObject& child, bool dispose)
{
    // A child that stands in another container is left there, and is still returned.
    if (child && child->parent() == this)
        Sprite::removeChild(child.get(), dispose);
    else
        updateLayout();
    return child;
}

platform::spDisplayObject Group::removeChildAt(int index, bool dispose)
{
    platform::spDisplayObject removed;
    if (index >= 0 && index < numChildren())
        removed = Sprite::removeChildAt(index, dispose);
    else
        updateLayout();
    return removed;
}

void Group::onChildrenChanged()
{
    if (!isDisposed())
        updateLayout();
}

void Group::setLayout(const std::string& layout)
{
    layout_ = layout;
    // A column writes only y and a row only x before aligning, so without this reset a child at x
    // 120 in a row would take that 120 along into the column.
    for (const auto& c : children())
        c->setPosition(0, 0);
    updateLayout();
}

void Group::setOrientation(const std::string& orientation)
{
    orientation_ = orientation;
    updateLayout();
}

void Group::setRequestedRows(int rows)
{
    requestedRows_ = rows;
    // Asking for rows also turns the orientation, so of setRequestedRows and setRequestedColumns
    // the later call decides which count is used.
    orientation_ = ROWS_ORIENTATION;
    updateLayout();
}

void Group::setRequestedColumns(int columns)
{
    requestedColumns_ = columns;
    orientation_ = COLUMNS_ORIENTATION;
    updateLayout();
}

void Group::setHorizontalGap(float gap)
{
    horizontalGap_ = gap;
    updateLayout();
}

void Group::setVerticalGap(float gap)
{
    verticalGap_ = gap;
    updateLayout();
}

void Group::setStandardWidth(std::optional<float> width)
{
    standardWidth_ = width;
    updateLayout();
}

void Group::setStandardHeight(std::optional<float> height)
{
    standardHeight_ = height;
    updateLayout();
}

void Group::invalidate()
{
    if (invalid_ || isDisposed())
        return;
    // Requests made while the flag is up join the waiting one. A direct updateLayout does not
    // lower the flag, so the waiting layout still runs.
    invalid_ = true;
    UiSettings::current().tweens().delayCall(static_cast<const platform::DisplayObject*>(this), 0, [this] {
        // Lowered before the layout, so a request made during it books a new call.
        invalid_ = false;
        updateLayout();
    });
}

void Group::move(float x, float y) { setPosition(std::round(x), std::round(y)); }

float Group::widthOf(platform::DisplayObject& c)
{
    // An unset or zero standard width falls back to the child's own measured width.
    return standardWidth_ && *standardWidth_ != 0 ? *standardWidth_ : c.width();
}

float Group::heightOf(platform::DisplayObject& c)
{
    return standardHeight_ && *standardHeight_ != 0 ? *standardHeight_ : c.height();
}

void Group::updateLayout()
{
    const auto& kids = children();
    if (kids.empty())
        return;
    if (layout_ == VERTICAL_LAYOUT || layout_ == HORIZONTAL_LAYOUT) {
        const bool column = layout_ == VERTICAL_LAYOUT;
        float pos = 0;
        for (const auto& c : kids) {
            if (column) {
                c->setY(pos);
                // The standard height changes only the step, not the child. Heights 20 and 30 with
                // gap 5 give y 0 and 25; a standard height of 40 gives 0 and 45.
                pos += heightOf(*c) + verticalGap_;
            } else {
                c->setX(pos);
                pos += widthOf(*c) + horizontalGap_;
            }
        }
        std::vector<platform::DisplayObject*> items;
        for (const auto& c : kids)
            items.push_back(c.get());
        // Aligning comes last because it works on children that already have their places along
        // the axis.
        AlignUtil::multiAlign(items, align_);
        return;
    }
    if (layout_ != TILE_LAYOUT)
        return;
    // Width and height are maximised separately, so children of 30 x 10 and 20 x 40 give a cell of
    // 30 x 40.
    float cellW = 0, cellH = 0;
    for (const auto& c : kids) {
        cellW = std::max(cellW, widthOf(*c));
        cellH = std::max(cellH, heightOf(*c));
    }
    // Any orientation other than rows counts as columns.
    const bool byColumns = orientation_ != ROWS_ORIENTATION;
    const int wrap = byColumns ? requestedColumns_ : requestedRows_;
    int i = 0;
    for (const auto& c : kids) {
        // A requested count of 0 never wraps.
        const int along = wrap > 0 ? i % wrap : i;
        // With a count of 3 the child at index 5 has along 2 and across 1: column 2, row 1 by
        // columns, but column 1, row 2 by rows. With a count of 0 the index itself is along,
        // giving a single row by columns or a single column by rows.
        const int across = wrap > 0 ? i / wrap : 0;
        const int col = byColumns ? along : across;
        const int row = byColumns ? across : along;
        c->setPosition(col * (cellW + horizontalGap_), row * (cellH + verticalGap_));
        ++i;
    }
}

} // namespace core
