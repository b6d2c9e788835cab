#pragma once

#include "core/ui/Scale9Texture.h"
#include "core/utils/InstalledValue.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class DisplayObjectContainer;
class Juggler;
} // namespace platform

namespace core {

class SoundsManager;

// What the core widgets reach while the app runs: the sound player of the press and panel
// sounds, the layer tooltips and cursors show in, the juggler their tweens run on and the system
// pointer's switch, and the start-up tunings of buttons, panels, tooltips, counters and bars.
// One value, made by the app's start-up and installed for as long as its owner lives; with none
// installed the widgets are silent, show tooltips and cursors in place, take the defaults below,
// and their tweens wait on a juggler nothing advances.
struct UiSettings {
    SoundsManager* sounds = nullptr;
    platform::DisplayObjectContainer* toolTipParent = nullptr;
    platform::DisplayObjectContainer* cursorsLayer = nullptr;
    // The app's frame juggler (the owner's); with none, tweens never move.
    platform::Juggler* juggler = nullptr;
    // Shows (true) or hides the system pointer; empty where there is none.
    std::function<void(bool visible)> setSystemPointerVisible{};

    // The press sound new buttons take.
    std::string buttonSound = "buttonSound";
    // The quad that dims what lies under the topmost modal panel.
    uint32_t panelDimColor = 0;
    float panelDimAlpha = 0.5f;
    // The panels' opening and closing sounds; none unless both are named.
    std::string panelOpenSound{}, panelCloseSound{};
    // Hover tooltips: the wait before one shows, the padding round its text, its back.
    double toolTipDelay = 0.7;
    int toolTipPadding = 6;
    std::optional<Scale9Texture> toolTipBack{};
    // Their text style, a plain object (the layout's, once the game data is in); the built-in
    // style while it is none.
    platform::Value toolTipStyle{};
    // Seconds a counting text (fixed delay) and a tweened bar take to reach a new value.
    double counterDuration = 1.5;
    double progressDuration = 1.5;

    platform::Juggler& tweens() const;

    // Installs a value until it goes; the latest still alive is in force, whatever order the
    // owners go in.
    using Installed = InstalledValue<UiSettings>;

    // The installed value, or the defaults.
    static const UiSettings& current() { return Installed::current(); }
};

} // namespace core
