#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A glow or a drop shadow on a text field, drawn into the field's picture on the CPU.
// Strength multiplies the blurred coverage (above 1 it thickens); quality is the blur passes.
struct TextFilter {
    enum class Kind { Glow, DropShadow };
    Kind kind = Kind::Glow;
    uint32_t color = 0xFFFFFF;
    float alpha = 1;
    float blur = 3;
    float strength = 1;
    int quality = 1;
    float distance = 0;  // shadow only
    float angle = 45;    // shadow only, degrees

    static TextFilter glow(uint32_t color, float alpha, float blur, float strength, int quality = 1)
    {
        return {Kind::Glow, color, alpha, blur, strength, quality, 0, 0};
    }
    static TextFilter dropShadow(float distance, float angle, uint32_t color, float alpha, float blur, float strength,
                                 int quality = 1)
    {
        return {Kind::DropShadow, color, alpha, blur, strength, quality, distance, angle};
    }
    bool operator==(const TextFilter&) const = default;

    // How far beyond the text this filter reaches, in pixels.
    int reach() const;
    // Composites coverage (0..255, width x height) in colour textColor over the filters, in
    // list order from the bottom, into 0xAARRGGBB pixels.
    static std::vector<uint32_t> compose(const std::vector<uint8_t>& coverage, int width, int height, uint32_t textColor,
                                         const std::vector<TextFilter>& filters);
};

} // namespace platform
