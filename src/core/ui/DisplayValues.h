#pragma once

#include "platform/anim/Property.h"
#include "platform/display/DisplayObject.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core {

// Display-property values by name ("x", "y", "scaleX", "scaleY", "alpha", "rotation", ...), in
// the order given: what button effects and panel transitions tween to or from.
using DisplayValues = std::vector<std::pair<std::string, double>>;

// The tweenable property of that name, or nullopt for a name no display object has.
std::optional<platform::Property> displayProperty(platform::DisplayObject& object, const std::string& name);
// Writes every value whose name is a display property.
void applyDisplayValues(platform::DisplayObject& object, const DisplayValues& values);

} // namespace core
