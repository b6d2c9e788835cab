/*
 * Checks polygon filling on a pixel canvas, with colours as alpha, red, green and blue from the
 * top byte down, and the limits on its size.
 */
#include "platform/display/Canvas.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Canvas, FillsPolygons)
{
    Canvas c(20, 20);
    c.fillPolygon({{0, 0}, {20, 0}, {0, 20}}, 0x00FF00, 1);
    EXPECT_EQ(c.pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(c.pixel(18, 18), 0u);
    uint32_t edge = c.pixel(10, 9); // on the diagonal: partly covered
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_LT(edge >> 24, 255u);
}

TEST(Canvas, SizesFromOutsideAreCapped)
{
    // The width is cut to the maximum and the negative height becomes 0, which leaves no pixels.
    Canvas c(1 << 24, -5);
    EXPECT_EQ(c.width(), Canvas::MAX_SIDE);
    EXPECT_EQ(c.height(), 0);
    EXPECT_TRUE(c.pixels().empty());
    c.fillPolygon({{0, 0}, {10, 0}, {0, 10}}, 0xFFFFFF, 1); // nothing to draw on, no fault
}
