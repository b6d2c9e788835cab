#pragma once

#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/PopUpManager.h"
#include "core/ui/LayoutSettings.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "core/ui/UiSettings.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
#include "game/model/GameSettings.h"
#include "game/view/ViewServices.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/event/EventDispatcher.h"
#include "support/GameDataFiles.h"
#include "support/StageHands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A view with nothing but what the test hands it: no locator, the game's real layout, texts of
// the test's own ("T:" and the key, so a text that comes from elsewhere shows as the bare key),
// a picture for every name asked, and every event the views send kept in order.
struct HandedViewsFixture : ::testing::Test {
    // First, so the views go before the juggler they tween on.
    platform::Juggler juggler;
    platform::ManualClock clock;
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &juggler}};
    core::LayoutSettings::Installed layout{core::LayoutSettings::designedFor(1024, 768)};
    game::GameSettings::Installed settings;
    platform::spStage stage;
    platform::spSprite app = std::make_shared<platform::Sprite>();
    std::unique_ptr<core::LayersManager> layers;
    std::unique_ptr<core::PopUpManager> popUps;
    platform::EventDispatcher dispatcher;
    core::LangManager lang{std::string("en")};
    core::AssetsManager assets{1, false, juggler};
    platform::Value config = platform::Value::object();
    std::vector<std::string> sent;
    game::ViewServices services;

    HandedViewsFixture()
    {
        layout.value().layoutData = testsupport::gameDataJson("LAYOUT.json");
        // Every key of the game's English texts, as the test's own.
        const platform::Value locales = testsupport::gameDataJson("LOCALES.json");
        platform::Value keys = platform::Value::object();
        for (size_t i = 0; i < locales.length(); ++i)
            if (locales.get(i).get("id").toString() == "en")
                for (const std::string& key : locales.get(i).get("keys").keys())
                    keys.set(key, "T:" + key + (locales.get(i).get("keys").get(key).toString().find("%0") !=
                                                        std::string::npos
                                                    ? " %0"
                                                    : ""));
        lang.loadLangObject(keys, "en");
        juggler.sync(clock);
        services.dispatcher = &dispatcher;
        services.juggler = &juggler;
        services.assets = &assets;
        services.lang = &lang;
        services.config = &config;
        services.settings = &settings.value();
    }

    ~HandedViewsFixture() override
    {
        if (popUps)
            popUps->closeAllPanels();
        popUps.reset();
        layers.reset();
        app->removeFromParent();
        // What was disposed goes now, while what it was handed is still here.
        platform::DisplayObject::flushDisposals();
    }

    // A stage of the shape with the layers and pop-ups on it; the views built next lay out there.
    void stageOf(int width, int height)
    {
        if (popUps)
            popUps->closeAllPanels();
        popUps.reset();
        layers.reset();
        app->removeFromParent();
        stage = std::make_shared<platform::Stage>(width, height);
        layout.value().stage = stage.get();
        stage->addChild(app);
        layers = std::make_unique<core::LayersManager>(app.get());
        popUps = std::make_unique<core::PopUpManager>(layers.get());
        services.stage = stage.get();
        services.layers = layers.get();
        services.popUps = popUps.get();
    }

    // Pictures of a plain size for the names; a name asked without one has none.
    void pictures(const std::vector<std::string>& names, int w = 120, int h = 80)
    {
        for (const auto& name : names)
            assets.addTexture(name, testsupport::plainTexture(w, h));
    }

    // Keeps the types of the events sent on the handed dispatcher.
    void record(const std::vector<std::string>& types)
    {
        for (const auto& type : types)
            dispatcher.addEventListener(type, [this, type](platform::Event&) { sent.push_back(type); });
    }

    template <typename P>
    std::shared_ptr<P> open(std::shared_ptr<P> panel, const platform::Value& initObj = {})
    {
        popUps->createPanel([panel] { return platform::spDisplayObject(panel); }, std::nullopt, initObj);
        step(0.5);
        return panel;
    }

    void step(double seconds) { testsupport::step(clock, juggler, seconds); }
    void tap(float x, float y) { testsupport::tap(*stage, x, y); }
    void tapOn(const platform::DisplayObject& o) { testsupport::tapOn(*stage, o); }
    // Every text the object and its children show, in display order.
    static std::vector<std::string> textsOf(const platform::DisplayObject& o)
    {
        std::vector<std::string> out;
        if (auto* field = dynamic_cast<const platform::TextField*>(&o); field && !field->text().empty())
            out.push_back(field->text());
        if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&o))
            for (int i = 0; i < c->numChildren(); ++i)
                for (std::string& t : textsOf(*c->getChildAt(i)))
                    out.push_back(std::move(t));
        return out;
    }
    static bool shows(const platform::DisplayObject& o, const std::string& text)
    {
        const std::vector<std::string> texts = textsOf(o);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static std::vector<const core::Button*> buttonsOf(const platform::DisplayObject& o)
    {
        std::vector<const core::Button*> out;
        if (auto* button = dynamic_cast<const core::Button*>(&o))
            out.push_back(button);
        else if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&o))
            for (int i = 0; i < c->numChildren(); ++i)
                for (const core::Button* b : buttonsOf(*c->getChildAt(i)))
                    out.push_back(b);
        return out;
    }
    // Whether the object lies inside the stage whole.
    bool onStage(const platform::DisplayObject& o) const
    {
        auto b = const_cast<platform::DisplayObject&>(o).getBounds(stage.get());
        return b.width > 0 && b.height > 0 && b.x >= -0.5f && b.y >= -0.5f &&
               b.x + b.width <= stage->stageWidth() + 0.5f && b.y + b.height <= stage->stageHeight() + 0.5f;
    }
};

// The stage shapes a handed view is laid out at: the stage is 768 on the short side, so these are
// a 540 x 960 and a 720 x 1560 phone, a 1024 x 768 tablet and a 960 x 540 landscape window.
struct StageShape {
    int width, height;
};
inline const std::vector<StageShape>& handedShapes()
{
    static const std::vector<StageShape> shapes = {{768, 1365}, {768, 1664}, {1024, 768}, {1365, 768}};
    return shapes;
}
