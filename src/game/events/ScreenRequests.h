#pragma once

#include "core/events/ScreenEvent.h"
#include "platform/value/Value.h"

#include <string>
#include <vector>

namespace game {

// What a screen is shown with, one value each. It travels as the screen's init object (a screen
// change may come from a script too); only toInit and fromInit name its keys.

// A level to play, with the pre-level boosters the player chose (ids, in the order chosen).
struct PlayLevelRequest {
    int level = 0;
    std::vector<std::string> boosters{};

    platform::Value toInit() const;
    static PlayLevelRequest fromInit(const platform::Value& init);
};

// A request the map sends once it has been updated: the router's type and the event's data.
struct PendingRequest {
    std::string type;
    platform::Value data{};
};

// Back to the map (also through a promotion screen), with the requests it sends when it is up:
// the level's result panel.
struct MapScreenRequest {
    std::vector<PendingRequest> pendingEvents{};

    platform::Value toInit() const;
    // Empty entries are skipped; one without a type is skipped with a line in the debug log.
    static MapScreenRequest fromInit(const platform::Value& init);
};

// The screen change that shows that screen with the request as its init object.
template <class Request>
core::ScreenEvent changeScreen(const char* screenName, const Request& request, bool fading = false)
{
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN);
    e.screenName = std::string(screenName);
    e.initObj = request.toInit();
    e.fading = fading;
    return e;
}

} // namespace game
