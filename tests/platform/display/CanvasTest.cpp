#include "platform/display/Canvas.h"

#include <gtest/gtest.h>

using namespace platform;

// The chain outline's recipe: a wide band, a narrower key-coloured track over it, the key cut out.
TEST(Canvas, RoundStrokeBandWithKeyCutOut)
{
    Canvas c(100, 100);
    const std::vector<Point> dot = {{50, 50}, {51, 51}};
    c.strokePath(dot, 78, 0xFFFFFF, 0.88f);
    c.strokePath(dot, 68, 0x888888, 1);
    c.cutOut(0xFF888888);
    EXPECT_EQ(c.pixel(50, 50), 0u);                    // hollow inside
    uint32_t band = c.pixel(50, 50 - 37);              // within the 5-pixel band above
    EXPECT_NEAR(static_cast<int>(band >> 24), 224, 2); // 0.88 opacity
    EXPECT_EQ(band & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(c.pixel(50, 5), 0u); // outside the disc
    EXPECT_EQ(c.pixel(5, 5), 0u);
}

TEST(Canvas, OnePathIsOneShapeWhereItOverlaps)
{
    Canvas c(120, 40);
    // Back over itself: a single pass must not double the opacity.
    c.strokePath({{20, 20}, {100, 20}, {60, 20}}, 20, 0xFF0000, 0.5f);
    EXPECT_NEAR(static_cast<int>(c.pixel(70, 20) >> 24), 128, 1);
    EXPECT_EQ(c.pixel(70, 20) & 0xFFFFFF, 0xFF0000u);
}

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
    Canvas c(1 << 24, -5);
    EXPECT_EQ(c.width(), Canvas::MAX_SIDE);
    EXPECT_EQ(c.height(), 0);
    EXPECT_TRUE(c.pixels().empty());
    c.strokePath({{0, 0}, {10, 10}}, 4, 0xFFFFFF, 1); // nothing to draw on, no fault
}
