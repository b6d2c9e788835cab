#pragma once

namespace platform {

// The colour adjustments the game asks of a subtree: brightness in [-1, 1] (0.2 is a gentle
// highlight) and saturation in [-1, 0] (-1 is grey). Drawn as grey copies and additive passes.
struct ColorEffect {
    float brightness = 0;
    float saturation = 0;

    bool isNone() const { return brightness == 0 && saturation == 0; }
    void reset() { brightness = saturation = 0; }
    bool operator==(const ColorEffect&) const = default;
};

} // namespace platform
