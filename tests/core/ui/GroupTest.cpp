/*
 * Checks where a group puts its children as columns, rows and grids, by filling it with plain
 * boxes and comparing their positions in child order with worked-out points. Adding, removing,
 * reordering and changing a layout setting take effect at once, so most tests read the positions
 * straight after the call. Moving a child directly does not lay out; invalidate() then does so on
 * the juggler's next step, which needs UI settings installed with that juggler.
 */
#include "core/ui/Group.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"

#include <gtest/gtest.h>

using core::Group;
using platform::Point;

namespace {

std::shared_ptr<platform::Quad> box(float w, float h) { return std::make_shared<platform::Quad>(w, h); }

// Positions are relative to the group and follow the child order, so a comparison checks the order
// as well as the places.
std::vector<Point> positions(const Group& g)
{
    std::vector<Point> out;
    for (const auto& c : g.children())
        out.push_back({c->x(), c->y()});
    return out;
}

// All boxes are 40 x 30, so a grid cell has that size and each step is 40 or 30 plus the gap.
core::spGroup filled(const char* layout, int n, float gap = 0)
{
    auto g = std::make_shared<Group>(layout, gap);
    for (int i = 0; i < n; ++i)
        g->addChild(box(40, 30));
    return g;
}

} // namespace

TEST(Group, ColumnsAndRowsStackByChildSizeAndGap)
{
    struct Case {
        const char* name;
        const char* layout;
        std::vector<Point> sizes;
        float gap;
        std::vector<Point> expected;
    };
    // Each child starts where the one before it ends, plus the gap. In the column the second is at
    // 40 + 5 = 45 and the third at 45 + 60 + 5 = 110; the other axis stays at 0.
    const Case cases[] = {
        {"column", Group::VERTICAL_LAYOUT, {{10, 40}, {10, 60}, {10, 20}}, 5, {{0, 0}, {0, 45}, {0, 110}}},
        {"row", Group::HORIZONTAL_LAYOUT, {{30, 10}, {50, 10}, {20, 10}}, 10, {{0, 0}, {40, 0}, {100, 0}}},
        {"row without gap", Group::HORIZONTAL_LAYOUT, {{30, 10}, {50, 10}}, 0, {{0, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group g(c.layout, c.gap);
        for (auto s : c.sizes)
            g.addChild(box(s.x, s.y));
        EXPECT_EQ(positions(g), c.expected);
    }
}

TEST(Group, StandardSizeCountsForEveryChild)
{
    Group g(Group::HORIZONTAL_LAYOUT, 10);
    // The standard width replaces each child's own in the sum, so the step is 200 + 10 = 210
    // throughout. The 300 px box is not given more room and reaches over its neighbour.
    g.setStandardWidth(200);
    g.addChild(box(30, 10));
    g.addChild(box(300, 10));
    g.addChild(box(5, 10));
    EXPECT_EQ(positions(g), (std::vector<Point>{{0, 0}, {210, 0}, {420, 0}}));
}

TEST(Group, RemovingAChildMovesTheOthersAtOnce)
{
    Group g(Group::HORIZONTAL_LAYOUT, 10);
    auto first = g.addChild(box(50, 10));
    g.addChild(box(20, 10));
    g.addChild(box(20, 10));
    g.removeChild(first);
    EXPECT_EQ(positions(g), (std::vector<Point>{{0, 0}, {30, 0}}));
    g.removeChild(box(1, 1)); // not held: only lays out
    // An index out of range and a null child both return null and leave the two children in place.
    EXPECT_EQ(g.removeChildAt(5), nullptr);
    EXPECT_EQ(g.addChild(nullptr), nullptr);
    EXPECT_EQ(g.numChildren(), 2);
}

TEST(Group, ChangesThroughTheBaseContainerLayOutToo)
{
    auto g = std::make_shared<Group>(Group::HORIZONTAL_LAYOUT, 10);
    // Calls go through the base type on purpose: code that knows the group only as a container
    // must still trigger the layout.
    platform::DisplayObjectContainer& base = *g;
    auto a = base.addChild(box(50, 10));
    auto b = base.addChildAt(box(20, 10), 0);
    EXPECT_EQ(positions(*g), (std::vector<Point>{{0, 0}, {30, 0}}));
    // The wider box now comes first, so the other moves to 50 + 10 = 60.
    base.swapChildren(a.get(), b.get());
    EXPECT_EQ(positions(*g), (std::vector<Point>{{0, 0}, {60, 0}}));
    a->removeFromParent();
    EXPECT_EQ(positions(*g), (std::vector<Point>{{0, 0}}));
    // Taken away by another parent.
    base.addChild(a);
    // Adding b to another container takes it out of the group without a call on the group itself,
    // and the child left behind must still move to the origin.
    platform::DisplayObjectContainer other;
    other.addChild(b);
    EXPECT_EQ(positions(*g), (std::vector<Point>{{0, 0}}));
}

TEST(Group, GridsFillRowsOrColumnsWhicheverWasWrittenLast)
{
    auto held = filled(Group::TILE_LAYOUT, 7, 10);
    Group& g = *held;
    // Columns orientation, 3 a row: rows of 3, 3 and 1 (cells 40 x 30 plus 10).
    EXPECT_EQ(positions(g), (std::vector<Point>{{0, 0}, {50, 0}, {100, 0}, {0, 40}, {50, 40}, {100, 40}, {0, 80}}));
    // Writing the rows also switches the orientation, so children now run down first: three per
    // column, with the seventh starting a third column at x 100.
    g.setRequestedRows(3);
    EXPECT_EQ(g.orientation(), Group::ROWS_ORIENTATION);
    EXPECT_EQ(positions(g), (std::vector<Point>{{0, 0}, {0, 40}, {0, 80}, {50, 0}, {50, 40}, {50, 80}, {100, 0}}));
    g.setRequestedColumns(3);
    EXPECT_EQ(g.orientation(), Group::COLUMNS_ORIENTATION);
    g.setRequestedColumns(0); // never wraps: one row
    EXPECT_FLOAT_EQ(g.children().back()->x(), 6 * 50);
    EXPECT_FLOAT_EQ(g.children().back()->y(), 0);
}

TEST(Group, GridCellIsTheLargestWidthByTheLargestHeight)
{
    Group g(Group::TILE_LAYOUT);
    // The cell is 50 x 40, its width taken from the first box and its height from the second, so
    // no single child needs to have that size.
    g.addChild(box(50, 20));
    g.addChild(box(30, 40));
    g.addChild(box(10, 10));
    g.setRequestedColumns(2);
    EXPECT_EQ(positions(g), (std::vector<Point>{{0, 0}, {50, 0}, {0, 40}}));
}

TEST(Group, ChangingTheLayoutStartsFromTheOrigin)
{
    auto held = filled(Group::HORIZONTAL_LAYOUT, 3, 5);
    Group& g = *held;
    // Before this the boxes stood at x 0, 45 and 90; those offsets must not survive the change to
    // a column.
    g.setLayout(Group::VERTICAL_LAYOUT); // the row's gap was horizontal: none between rows
    EXPECT_EQ(positions(g), (std::vector<Point>{{0, 0}, {0, 30}, {0, 60}}));
}

TEST(Group, ACenteredColumnLinesItsChildrenUp)
{
    Group g(Group::VERTICAL_LAYOUT, 0, "alignCenter");
    g.addChild(box(100, 10));
    g.addChild(box(40, 10));
    // Compares the midpoints, half of 40 and half of 100, so the check holds wherever the group
    // places the column.
    EXPECT_FLOAT_EQ(g.children()[1]->x() + 20, g.children()[0]->x() + 50);
}

TEST(Group, InvalidateLaysOutOnceOnTheNextFrame)
{
    platform::Juggler j;
    // Declared after the juggler it points to, so it is withdrawn before the juggler is destroyed.
    core::UiSettings::Installed ui(core::UiSettings{.juggler = &j});
    auto held = filled(Group::HORIZONTAL_LAYOUT, 2);
    Group& g = *held;
    // Puts a child out of place without telling the group, so its return to 40 shows that the
    // postponed layout ran.
    g.children()[1]->setX(999);
    g.invalidate();
    g.invalidate();
    EXPECT_FLOAT_EQ(g.children()[1]->x(), 999);
    j.advanceTime(1.0 / 30);
    EXPECT_FLOAT_EQ(g.children()[1]->x(), 40);
    // Both coordinates are rounded to the nearest whole pixel: 10.4 goes down to 10 and 20.6 up to
    // 21.
    g.move(10.4f, 20.6f);
    EXPECT_FLOAT_EQ(g.x(), 10);
    EXPECT_FLOAT_EQ(g.y(), 21);
    j.purge();
}
