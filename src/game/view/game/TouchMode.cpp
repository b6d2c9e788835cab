#include "game/view/game/TouchMode.h"

namespace game {

namespace {

struct ModeName {
    TouchMode mode;
    const char* name;
};

constexpr ModeName kModeNames[] = {
    {TouchMode::Normal, "normal"},
    {TouchMode::Smash, "smash"},
    {TouchMode::Switch, "switch"},
};

} // namespace

const char* touchModeName(TouchMode mode)
{
    for (const auto& m : kModeNames)
        if (m.mode == mode)
            return m.name;
    return "";
}

std::optional<TouchMode> parseTouchMode(std::string_view text)
{
    for (const auto& m : kModeNames)
        if (text == m.name)
            return m.mode;
    return std::nullopt;
}

} // namespace game
