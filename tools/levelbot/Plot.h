#pragma once

#include <string>
#include <vector>

namespace levelbot {

// One level's row of the difficulty curve.
struct CurvePoint {
    int level = 0;
    double winRate = 0;      // 0..1
    double movesUsed = 0;    // mean over the won plays; 0 when none was won
    int movesAllowed = 0;    // the level's moves; 0 for a level without a move limit
};

// Draws the curve as a PNG: win rate per level above, moves used (bars) against the moves allowed
// (marks) below, levels along the bottom. Returns false when the file cannot be written.
bool writeCurvePlot(const std::string& path, const std::vector<CurvePoint>& points);

} // namespace levelbot
