#pragma once
// The app made as main makes it (the locator, the real wiring, the null drawing, a silent sound
// device, the app's own frame juggler stepped by the bench), and its going with nothing left for the next.

#include "core/managers/AssetsManager.h"
#include "core/managers/StorageManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/TimerUtil.h"
#include "game/controller/Context.h"
#include "game/view/GameApp.h"
#include "game/view/map/Map.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

#include <functional>
#include <memory>
#include <string>

namespace bench {

struct BenchApp {
    using MakeStorage = std::function<std::unique_ptr<core::StorageManager>()>;

    // The app's frame juggler: it outlives the app.
    platform::Juggler juggler;
    platform::ManualClock audioClock;
    platform::FakeAudioBackend audio{audioClock};
    platform::spStage stage;
    game::spGameApp app;

    // Assets from the folder given; the loading chain does not start.
    BenchApp(int w, int h, const std::string& assetsRoot, MakeStorage makeStorage)
        : stage(std::make_shared<platform::Stage>(w, h))
    {
        game::Context::Machine m;
        m.assets.root = assetsRoot;
        m.stage = stage.get();
        m.juggler = &juggler;
        m.audio = &audio;
        m.makeStorage = std::move(makeStorage);
        m.startLoading = false;
        app = std::make_shared<game::GameApp>(m);
        stage->addChild(app);
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;
    ~BenchApp() { close(); }

    // The app goes with its locator; tweens and delayed calls left on its juggler go too.
    void close()
    {
        if (!app)
            return;
        app->dispose();
        stage->removeChildren();
        app.reset();
        platform::DisplayObject::flushDisposals();
        juggler.purge();
    }
};

} // namespace bench
