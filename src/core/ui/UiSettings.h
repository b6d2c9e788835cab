#pragma once

#include <functional>

namespace platform {
class DisplayObjectContainer;
class Juggler;
} // namespace platform

namespace core {

class SoundsManager;

// What the core widgets reach while the app runs: the sound player of the press and panel
// sounds, the layer tooltips and cursors show in, the juggler their tweens run on and the system
// pointer's switch. One value, made by the app's start-up and installed for as long as its owner
// lives; with none installed the widgets are silent, show tooltips and cursors in place and run
// on the main juggler.
struct UiSettings {
    SoundsManager* sounds = nullptr;
    platform::DisplayObjectContainer* toolTipParent = nullptr;
    platform::DisplayObjectContainer* cursorsLayer = nullptr;
    // The main juggler when null.
    platform::Juggler* juggler = nullptr;
    // Shows (true) or hides the system pointer; empty where there is none.
    std::function<void(bool visible)> setSystemPointerVisible;

    platform::Juggler& tweens() const;

    // The installed value, or the defaults.
    static const UiSettings& current();

    // Installs a value until it goes; the one installed before comes back then.
    class Installed;
};

class UiSettings::Installed {
public:
    explicit Installed(UiSettings value);
    ~Installed();
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    UiSettings& value() { return value_; }

private:
    UiSettings value_;
    const UiSettings* previous_;
};

} // namespace core
