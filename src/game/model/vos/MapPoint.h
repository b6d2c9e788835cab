#pragma once

namespace game {

// A place on the map or the stage, in design pixels.
struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

} // namespace game
