/*
 * Draws the difficulty curve into an RGB pixel buffer in memory and writes it out as a PNG at the
 * end. Everything, text included, comes down to filled rectangles through Canvas::fill, and later
 * ones cover earlier ones. writeCurvePlot therefore draws the grid first, then bars and marks, and
 * the axes after them. Both panels share one horizontal scale, a fixed number of pixels per point.
 */
#include "levelbot/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_easy_font.h>

namespace levelbot {

namespace {

// Pixels lie row by row from the top, three bytes each in the order red, green, blue, with no
// padding between rows; the PNG writer is given the same layout.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;

    // Starts out white. The cast makes the size computation run in size_t instead of int.
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 3, 255) {}

    // x1 and y1 are exclusive. Coordinates are clamped to the canvas, so parts outside it are cut
    // off and an empty or reversed rectangle draws nothing. The colour is 0xRRGGBB: 0xD04040
    // becomes 208, 64, 64.
    void fill(int x0, int y0, int x1, int y1, uint32_t rgb)
    {
        x0 = std::clamp(x0, 0, w), x1 = std::clamp(x1, 0, w);
        y0 = std::clamp(y0, 0, h), y1 = std::clamp(y1, 0, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 3];
                p[0] = rgb >> 16, p[1] = (rgb >> 8) & 255, p[2] = rgb & 255;
            }
    }
    // Text in the built-in bitmap-free font, scaled by 2, its top left at (x, y).
    void text(int x, int y, const std::string& s, uint32_t rgb)
    {
        // Shared by all calls, so text must be drawn from one thread at a time. A quad takes 64
        // bytes, which leaves room for 937 of them.
        static char buffer[60000];
        const int quads = stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q, v += 16) {
            // Each vertex is x, y, z and a colour word; corners 0 and 2 span the quad.
            const float ax = v[0], ay = v[1], bx = v[8], by = v[9];
            fill(x + static_cast<int>(ax * 2), y + static_cast<int>(ay * 2), x + static_cast<int>(bx * 2),
                 y + static_cast<int>(by * 2), rgb);
        }
    }
    // The factor 2 must match the scale in text, or right-aligned and centred labels shift.
    static int textWidth(const std::string& s) { return stb_easy_font_width(const_cast<char*>(s.c_str())) * 2; }
};

// Layout in pixels. kLeft has to hold the scale labels, which end 8 pixels before the plot.
constexpr int kLeft = 70, kRight = 20, kTop = 40, kPanel = 220, kGap = 60, kBottom = 50;
constexpr uint32_t kAxis = 0x333333, kGrid = 0xDDDDDD, kWin = 0x3C9A4A, kLost = 0xD04040, kMoves = 0x3A6FC4,
                   kAllowed = 0xE08A1E;

} // namespace

bool writeCurvePlot(const std::string& path, const std::vector<CurvePoint>& points)
{
    const int n = static_cast<int>(points.size());
    // Bars narrow as levels are added, between 12 and 3 pixels: 100 points give 12, 200 give 6,
    // and from 400 on they stay at 3 and the picture widens instead. The inner max avoids dividing
    // by zero for an empty list.
    const int bar = std::max(3, std::min(12, 1200 / std::max(1, n)));
    const int plotW = bar * std::max(1, n);
    Canvas c(kLeft + plotW + kRight, kTop + kPanel + kGap + kPanel + kBottom);
    const int top1 = kTop, top2 = kTop + kPanel + kGap;
    // Starting at 1 keeps the scale above zero when no point has moves. Rounding up to a multiple
    // of ten turns 23 into 30, so the labels at each fifth are whole: 0, 6, 12, 18, 24, 30.
    double maxMoves = 1;
    for (const auto& p : points)
        maxMoves = std::max({maxMoves, p.movesUsed, static_cast<double>(p.movesAllowed)});
    maxMoves = std::ceil(maxMoves / 10) * 10;

    // Grids and scales: quarters of the win rate, tenths of the moves.
    for (int i = 0; i <= 4; ++i) {
        // y grows downwards, so values are subtracted from the panel's bottom edge; each quarter
        // is 55 pixels.
        const int y = top1 + kPanel - kPanel * i / 4;
        c.fill(kLeft, y, kLeft + plotW, y + 1, kGrid);
        const std::string label = std::to_string(25 * i) + "%";
        c.text(kLeft - 8 - Canvas::textWidth(label), y - 6, label, kAxis);
    }
    for (int i = 0; i <= 5; ++i) {
        const int y = top2 + kPanel - kPanel * i / 5;
        c.fill(kLeft, y, kLeft + plotW, y + 1, kGrid);
        const std::string label = std::to_string(static_cast<int>(maxMoves * i / 5));
        c.text(kLeft - 8 - Canvas::textWidth(label), y - 6, label, kAxis);
    }
    c.text(kLeft, 10, "win rate per level (red: never won)", kAxis);
    c.text(kLeft, top2 - 30, "moves used in won plays (bars) and moves allowed (marks)", kAxis);

    for (int i = 0; i < n; ++i) {
        const CurvePoint& p = points[static_cast<size_t>(i)];
        // The last pixel of each slot stays free as a gap between neighbouring bars.
        const int x0 = kLeft + i * bar, x1 = x0 + bar - 1;
        if (p.winRate > 0) {
            const int h = static_cast<int>(std::lround(kPanel * std::clamp(p.winRate, 0.0, 1.0)));
            c.fill(x0, top1 + kPanel - h, x1, top1 + kPanel, kWin);
        } else {
            // A rate of 0 would give a bar of no height, so a red stub of 6 pixels stands in to
            // keep the level visible.
            c.fill(x0, top1 + kPanel - 6, x1, top1 + kPanel, kLost);
        }
        if (p.movesUsed > 0) {
            // With maxMoves at 30, a mean of 15 moves gives 110 of the 220 pixels.
            const int h = static_cast<int>(std::lround(kPanel * p.movesUsed / maxMoves));
            c.fill(x0, top2 + kPanel - h, x1, top2 + kPanel, kMoves);
        }
        // Drawn after the bar so that it shows on top, three pixels high around y. A level without
        // a move limit has 0 here and gets no mark.
        if (p.movesAllowed > 0) {
            const int y = top2 + kPanel - static_cast<int>(std::lround(kPanel * p.movesAllowed / maxMoves));
            c.fill(x0, y - 1, x1, y + 2, kAllowed);
        }
        // Goes by the level's number, not its position, so a list with gaps still labels 10, 20
        // and so on; the first point is labelled whatever its number.
        if (p.level % 10 == 0 || i == 0) {
            const std::string label = std::to_string(p.level);
            const int tx = x0 + bar / 2 - Canvas::textWidth(label) / 2;
            c.fill(x0 + bar / 2, top2 + kPanel, x0 + bar / 2 + 1, top2 + kPanel + 5, kAxis);
            c.text(tx, top2 + kPanel + 10, label, kAxis);
        }
    }
    // Drawn late so that the axis covers the grid line at zero.
    for (int top : {top1, top2}) {
        c.fill(kLeft - 1, top, kLeft, top + kPanel + 1, kAxis);
        c.fill(kLeft - 1, top + kPanel, kLeft + plotW, top + kPanel + 1, kAxis);
    }
    c.text(kLeft + plotW / 2 - Canvas::textWidth("level") / 2, top2 + kPanel + 30, "level", kAxis);
    // The last argument is the bytes per row. The writer returns 0 on failure.
    return stbi_write_png(path.c_str(), c.w, c.h, 3, c.px.data(), c.w * 3) != 0;
}

} // namespace levelbot
