#pragma once

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class TextField;
}

namespace core {

// Everything a text field is built from: font, colour, alignment, box and glow and shadow.
// Filled from plain objects (layout entries, widget defaults): keys that are no field are
// ignored and each value is converted to the field's type.
class TextStyle {
public:
    std::string font = "Times New Roman";
    double size = 12;
    uint32_t color = 0;
    double alpha = 1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string hAlign = "center";
    std::string vAlign = "center";
    bool kerning = false;
    double letterSpacing = 0;
    double leading = 0;
    bool autoScale = true;
    bool border = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::optional<platform::Point> offsets;
    uint32_t glowColor = 0xFFFFFF;
    double glowAlpha = 1;
    double glowBlur = 3;
    double glowStrength = 0;
    int32_t glowQuality = 1;
    int32_t shadowAngle = 45;
    double shadowDistance = 2;
    uint32_t shadowColor = 0;
    double shadowAlpha = 1;
    double shadowBlur = 3;
    double shadowStrength = 0;
    int32_t shadowQuality = 1;

    // Field defaults, then the defaults object's keys, then the style object's over them.
    explicit TextStyle(const platform::Value& style = {}, const platform::Value& defaults = {});

    static void applyStyle(platform::TextField& field, const TextStyle& style);
    // The effects object gives the twelve glow and shadow fields.
    static TextStyle createStyle(const std::string& font, double size, uint32_t color,
                                 const platform::Value& effects = {}, const std::string& hAlign = "center",
                                 bool bold = false, std::optional<platform::Rectangle> box = std::nullopt,
                                 std::optional<platform::Point> offsets = std::nullopt, double alpha = 1,
                                 double letterSpacing = 0, double leading = 0);
    // All fields under their names.
    platform::Value toObject() const;

private:
    void copyFrom(const platform::Value& object);
    void copyEffects(const platform::Value& object);
};

} // namespace core
