#pragma once

#include <optional>
#include <string>

namespace game {

// When the running app is ready for a player's next touch: a screen shown with what it waits for
// (the start screen's buttons, the map's sections, a playable board), or a dialog open with its
// opening done. Read from the locator; scripts and benchmarks wait on these instead of on time.
class ScreenReadiness {
public:
    // The named screen is the current one and ready to play.
    static bool screenReady(const std::string& name);
    // A dialog of the registered class name is open, not closing, and done opening.
    static bool panelOpen(const std::string& className);
    // The server queue holds no call, waiting or on its way: every call made has been answered.
    static bool queueEmpty();
    // The tutorial step with that id is shown and done appearing.
    static bool tutorialShown(const std::string& id);
    // The script's "until" conditions: "screen NAME", "panel NAME", "no panel NAME", "tutorial
    // ID", "animation NAME" (an animation file playing on the stage), "queue empty"; none for
    // anything else.
    static std::optional<bool> condition(const std::string& text);
};

} // namespace game
