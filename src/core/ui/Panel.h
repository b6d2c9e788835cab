#pragma once

#include "core/ui/DrawHold.h"
#include "core/ui/PanelTransition.h"
#include "platform/anim/Tween.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

class PopUpManager;

// Base of every dialog: builds its content in createChildren, reports it ready with the base
// step, and asks to be closed with close. The pop-up manager sets the public fields before init.
class Panel : public platform::Sprite {
public:
    platform::Value initObj;
    bool lockBackground = false;
    bool centerOnScreen = false;
    std::optional<platform::Point> offsets = platform::Point{0, 0};
    // [opening sound, closing sound]; an empty name is silence.
    std::optional<std::vector<std::string>> sounds;
    std::optional<PanelTransition> transition;
    platform::TweenPtr openTransition;
    platform::TweenPtr closeTransition;
    bool ready = false;

    // "onPanelCreate", then the content.
    virtual void init();
    // "onPanelRemove", then the close callback once.
    void dispose() override;
    virtual void onResize() {}
    // Keeps the callback and asks for closing with "onPanelClose". A panel already closing or
    // disposed ignores it.
    virtual void close(std::function<void()> onClose = {});

    bool isClosing() const { return closing_; }
    // Opened in this frame, and drawn from the next one on.
    bool drawnFromNextFrame() const { return firstFrame_.holding(); }
    void render(platform::Painter& painter) override;
    // The pop-up manager that made it, while it keeps it; null before, after, and once the manager
    // is gone.
    PopUpManager* popUpManager() const { return popUps_; }

protected:
    // Subclasses build first, then run this base step (at once or after a load).
    virtual void createChildren();
    // A destructor that disposes calls this first: callbacks handed in by the opener are dropped,
    // since their owner may be gone already when the panel is freed.
    void beginDestruction()
    {
        destroying_ = true;
        onClose_ = nullptr;
    }
    bool destroying() const { return destroying_; }

private:
    friend class PopUpManager;
    PopUpManager* popUps_ = nullptr;
    bool destroying_ = false;
    std::function<void()> onClose_;
    bool closing_ = false;
    bool holdsLock_ = false;
    DrawHold firstFrame_;
};

using spPanel = std::shared_ptr<Panel>;

} // namespace core
