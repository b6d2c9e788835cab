/*
 * Puts a test level's model, the game's layout and a manually timed juggler behind one set of bar
 * services, so bars can run without real art or sound. The constructor loads the layout, then
 * fills the services with pointers to the base fixture's objects and with callbacks that log into
 * this fixture. A test acts through send() and advance() and then reads the logged sounds and
 * texture names. The services point into the fixture, so nothing may use them after it is gone.
 */
#pragma once

#include "game/GameModelFixture.h"
#include "core/managers/LayoutManager.h"
#include "core/ui/LayoutSettings.h"
#include "core/ui/UiSettings.h"
#include "game/view/bars/BarServices.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/display/Texture.h"
#include "platform/value/Json.h"

#include <fstream>
#include <map>
#include <sstream>

// A level in play with the bars' services: pictures of fixed sizes, sounds and texts recorded,
// the game's own layout, the widgets' juggler on a manual clock.
struct BarsFixture : GameModelFixture {
    platform::ManualClock clock;
    platform::Juggler juggler;
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &juggler}};
    core::LayoutSettings::Installed layout;
    game::BarServices services;
    std::vector<std::string> sounds;
    std::map<std::string, game::HelperParams> helperParams;
    std::vector<std::string> textures;
    // Sizes of the pictures the tests measure by; every other picture is 40 x 20.
    std::map<std::string, std::pair<int, int>> sizes{{"starsBar", {200, 24}}, {"starsMeter", {202, 28}},
                                                     {"bars/wordCheckmark", {44, 44}}};

    BarsFixture()
    {
        std::ifstream in(std::string(WORDGAME_SOURCE_DIR) + "/data/gamedata/LAYOUT.json");
        std::stringstream s;
        s << in.rdbuf();
        layout.value().layoutData = platform::parseJson(s.str());
        juggler.purge();
        juggler.sync(clock);
        services.dispatcher = &dispatcher;
        services.gameModel = &model;
        services.levelsModel = &levels;
        services.currentLevel = [this] { return user.currentLevel(); };
        // The name is logged before the lookup, so repeated requests show up repeatedly and in
        // order. An unlisted name gives a 40 x 20 picture, which is 800 pixels with every bit set.
        services.getTexture = [this](const std::string& name) {
            textures.push_back(name);
            auto it = sizes.find(name);
            const auto [w, h] = it == sizes.end() ? std::pair<int, int>(40, 20) : it->second;
            return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, ~0u));
        };
        services.playSound = [this](const std::string& id) { sounds.push_back(id); };
        // "key" or "key:arg0,arg1".
        services.getLang = [](const std::string& key, const std::vector<platform::Value>& args) {
            std::string out = key;
            for (size_t i = 0; i < args.size(); ++i)
                out += (i ? "," : ":") + args[i].toString();
            return out;
        };
        // The id is looked up at call time, so a test can fill helperParams after construction. An
        // unlisted id gets default parameters.
        services.helperParams = [this](const std::string& id) {
            auto it = helperParams.find(id);
            return it == helperParams.end() ? game::HelperParams{} : it->second;
        };
    }

    ~BarsFixture() override
    {
        // This runs before the members are destroyed, so the juggler is emptied while the clock
        // and services still exist.
        juggler.purge();
    }

    // Frames of 1/30 s up to the time given.
    void advance(double seconds)
    {
        const double frame = 1.0 / 30;
        // For 0.05 s this makes one step of 1/30 and one of 1/60. The 1e-9 margin keeps rounding
        // in t from adding a sliver of a frame at the end.
        for (double t = 0; t < seconds - 1e-9; t += frame) {
            clock.advance(std::min(frame, seconds - t));
            juggler.sync(clock);
        }
    }

    int count(const std::string& sound) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }

    void send(const char* type, platform::Value data = platform::Value::null())
    {
        game::GameEvent e(type, data);
        dispatcher.dispatchEvent(e);
    }
};
