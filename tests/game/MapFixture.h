/*
 * Takes the real app to a visible map, so tests can look at levels, markers and the requests
 * raised there. open() has to come first, as it starts the app, applies the data and loads the
 * common atlases. player() fills the user and lives models, and showMap() dispatches the screen
 * change and steps frames until the map appears. Apart from map(), the accessors need a screen or
 * map that already exists.
 */
#pragma once

#include "core/events/ScreenEvent.h"
#include "core/managers/ScreensManager.h"
#include "game/controller/LoadController.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/MapScreen.h"
#include "game/ShellFixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The app on a design stage with the built game data and the common atlas; the map screen loads
// its own atlases and sections. Requests sent on the shared dispatcher are recorded by type.
class MapFixture : public ShellFixture {
protected:
    // Event types in the order they arrived, repeats included.
    std::vector<std::string> requests;

    // The app starts in open() instead, where the test picks the stage size.
    void SetUp() override {}

    void TearDown() override
    {
        // A test that never called open() has no app to take down.
        if (!app)
            return;
        ShellFixture::TearDown();
    }

    void open(int w, int h)
    {
        start(w, h);
        // A fatal failure here returns from open() only; the calling test carries on unless it
        // checks for that itself.
        ASSERT_NO_FATAL_FAILURE(applyPackagedGameData());
        app->createScreens();
        loadAtlases(game::Context::setupMap()->commonAtlases());
        game::Context::setupMap()->onCommonAtlasLoaded();
        for (const char* type : {"levelStarPanel", "noLivesAlert", "closeTutorial", "userLockRemoved", "unlockZonePanel",
                                 "noCurrencyAlert", "triggerTutorial", "mapLoaded", "levelFailedPanel"})
            app->addEventListener(type, [this](platform::Event& e) { requests.push_back(e.type()); }, this);
    }

    // A player who has finished levels 1..completed with the given areas open and lives lives.
    void player(int completed, std::vector<int> areas = {1}, double lives = 5)
    {
        // Stars cycle through 1, 2, 3 from level 1 on: completed = 5 gives 1, 2, 3, 1, 2, and 0
        // gives an empty list, a player with nothing finished.
        platform::Value stars = platform::Value::array();
        for (int i = 0; i < completed; ++i)
            stars.push(1 + i % 3);
        platform::Value a = platform::Value::array();
        for (int n : areas)
            a.push(n);
        platform::Value record = platform::Value::object();
        record.set("levelStars", stars);
        record.set("areas", a);
        record.set("coins", 1000);
        game::Context::userModel()->loadUserData(record);
        platform::Value l = platform::Value::object();
        l.set("lives", lives);
        l.set("lifeSlots", 5);
        l.set("freeLives", 0);
        game::Context::livesModel()->loadLives(l);
    }

    void showMap(const platform::Value& init = {})
    {
        platform::Value data = platform::Value::object();
        data.set("screenName", game::GameApp::MAP_SCREEN);
        if (!init.isUndefined())
            data.set("initObj", init);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        app->dispatchEvent(e);
        // Waits at most 300 frames, ten seconds of app time, and then returns without failing, so
        // a test should check the map itself.
        for (int i = 0; i < 300 && !(map() && map()->visible()); ++i)
            step(1.0 / 30);
    }

    game::MapScreen& screen() { return *app->mapScreen(); }
    // Null until both the screen and its map exist, which lets showMap() poll it from the first
    // frame.
    game::Map* map() { return app->mapScreen() ? app->mapScreen()->map().get() : nullptr; }
    // Level numbers index the list directly, and the slot must be filled.
    game::MapLevel& level(int n) { return *map()->mapLevels().at(static_cast<size_t>(n)); }
    // The first level carrying the player's marker, or null if there is none; empty slots are
    // skipped.
    game::MapLevel* marked()
    {
        for (const auto& l : map()->mapLevels())
            if (l && l->myself())
                return l.get();
        return nullptr;
    }
    // Counts them all, so a test can tell a single marker from a leftover second one.
    int markers()
    {
        int n = 0;
        for (const auto& l : map()->mapLevels())
            n += l && l->myself() ? 1 : 0;
        return n;
    }
};
