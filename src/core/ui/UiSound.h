#pragma once

#include <functional>
#include <string>

namespace core {

class SoundsManager;

// The one place where buttons and panels hand a sound to the app's sound player, so the widgets
// need only its name. Tests put a recorder in play.
struct UiSound {
    using Player = std::function<void(SoundsManager& manager, const std::string& id, double volume)>;
    static Player play;

    static void playOn(SoundsManager* manager, const std::string& id, double volume)
    {
        if (manager && !id.empty() && play)
            play(*manager, id, volume);
    }
};

} // namespace core
