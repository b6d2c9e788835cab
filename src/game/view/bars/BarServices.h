#pragma once

#include "game/model/vos/HelperVO.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Texture.h"
#include "platform/value/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class EventDispatcher;
class Juggler;
} // namespace platform

namespace game {

struct ViewServices;
class GameModel;
class LevelsModel;

// What the in-game bars and the level's alerts reach of the rest of the game: their maker hands
// it in, made from its own services (from); tests hand their own. A lookup left empty finds
// nothing: no picture, no sound, the key as its text.
struct BarServices {
    platform::EventDispatcher* dispatcher = nullptr;
    GameModel* gameModel = nullptr;
    const LevelsModel* levelsModel = nullptr;
    // The installed widgets' juggler when none is given.
    platform::Juggler* juggler = nullptr;
    std::function<int()> currentLevel;
    std::function<platform::spTexture(const std::string& name)> getTexture;
    std::function<void(const std::string& id)> playSound;
    std::function<std::string(const std::string& key, const std::vector<platform::Value>& args)> getLang;
    // The params of a booster of the catalogue; none for an unknown id.
    std::function<HelperParams(const std::string& helperId)> helperParams;
    // Where tooltips go: the screen shown now.
    std::function<platform::DisplayObjectContainer*()> currentScreen;
    std::function<bool()> isLandscape;

    static BarServices from(const ViewServices& view);

    platform::Juggler& jug() const;
    platform::spTexture texture(const std::string& name) const;
    void sound(const std::string& id) const;
    std::string text(const std::string& key, const std::vector<platform::Value>& args = {}) const;
    int level() const;
    bool landscape() const { return !isLandscape || isLandscape(); }
};

} // namespace game
