#pragma once

#include "core/ui/DrawHold.h"
#include "platform/anim/Easing.h"
#include "platform/display/Sprite.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>

namespace core {

class AssetsManager;

// A full-screen view, shown and hidden by the screen manager. Subclasses build their children
// in show (after calling the base) and may release them in hide, guided by created.
class Screen : public platform::Sprite {
public:
    static constexpr double SCREEN_FADE_TIME = 0.3;
    static constexpr platform::Easing SCREEN_FADE_EASING = platform::ease::linear;

    // Called every time the screen becomes current, after it is on display.
    virtual void show(const platform::Value& initObj = platform::Value());
    // Called every time it stops being current, after it has left the display.
    virtual void hide() {}
    // Asks to go back: "popScreen" on the screen itself.
    virtual void close();

    const platform::Value& initObject() const { return initObj; }
    // Built, and drawn from the next frame on (revealNextFrame).
    bool revealing() const { return reveal_.holding(); }

    void render(platform::Painter& painter) override;

protected:
    // Loads what is queued on assets; once the queue ends (also when some files failed), runs
    // loaded (if given; false stops there) and shows the screen again with init on the next frame,
    // unless it has been disposed meanwhile.
    void loadThenShow(AssetsManager& assets, platform::Value init, std::function<bool(Screen&)> loaded = {});
    // For a screen just built after a wait, behind the wait's picture: it draws nothing for the
    // rest of this frame, with what its first draw makes (labels' pictures, colour copies of
    // what it shows greyed or brightened) made now, so that first frame has only raster to do.
    // On the next frame it draws and shown runs (it takes the wait's picture down).
    void revealNextFrame(platform::Juggler& juggler, std::function<void()> shown);
    // A reveal still waiting happens now (the screen is leaving, or being built again).
    void revealNow();

    platform::Value initObj;
    bool created = false;

private:
    DrawHold reveal_;
};

using spScreen = std::shared_ptr<Screen>;

} // namespace core
