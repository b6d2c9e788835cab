#pragma once

#include "common/HeadlessGame.h"
#include "support/GoldenPicture.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/utils/Random.h"
#include "game/events/ScreenRequests.h"
#include "game/controller/Context.h"
#include "game/view/GameApp.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/view/screens/GameScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayObject.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

// The app drawn by SDL's software renderer on a headless stage, as `--headless` runs it: the
// packaged game data, fonts and atlases, a fixed seed and fixed frame steps, so the same build
// draws the same pictures on every run and machine.
class PictureAppFixture : public ::testing::Test {
protected:
    std::unique_ptr<tools::HeadlessGame> demo;

    // The app in a window of w x h (the stage follows the window's shape as on a device).
    void open(int w, int h)
    {
        // The pictures are taken at fixed times after a request: a picture loads in one frame,
        // as when they were drawn, not a slice a frame.
        platform::LaunchOptions o;
        o.headless = true;
        o.windowWidth = w;
        o.windowHeight = h;
        tools::HeadlessGame::Options options;
        options.pixelsPerFrame = std::numeric_limits<size_t>::max();
        demo = std::make_unique<tools::HeadlessGame>(o, std::string(WORDGAME_BINARY_DIR) + "/assets", options);
        demo->loadContent();
    }

    void TearDown() override
    {
        demo.reset();
        platform::DisplayObject::flushDisposals();
        core::Random::reset();
    }

    void frames(double seconds) { demo->frames(seconds); }

    void changeScreen(const std::string& name, const platform::Value& init = platform::Value())
    {
        platform::Value d = platform::Value::object();
        d.set("screenName", name);
        if (!init.isUndefined())
            d.set("initObj", init);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, d);
        demo->root->dispatchEvent(e);
    }

    void playLevel(int level)
    {
        changeScreen(game::GameApp::GAME_SCREEN, game::PlayLevelRequest{level}.toInit());
    }

    game::Board* board() const
    {
        const auto& screen = demo->root->gameScreen();
        return screen && screen->game() ? screen->game()->board().get() : nullptr;
    }

    // What the stage shows after one more frame.
    testsupport::Picture picture()
    {
        demo->frames(1.0 / platform::NativeStage::FRAME_RATE);
        return testsupport::stagePicture(demo->native);
    }

private:
};
