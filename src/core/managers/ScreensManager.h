/*
 * Holds the named screens, the current one and the name stack behind push and pop. Names are
 * registered first, then used for switching. A registered instance is kept here by its name, while
 * a class-made screen is held as current_ and afterwards only watched weakly during its fade-out.
 * The layer manager or parent is a plain pointer and must outlive this object.
 */
#pragma once

#include "core/ui/Screen.h"
#include "core/ui/UiSettings.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace core {

class LayersManager;

// Switches full-screen views by name and keeps the stack of names shown, newest last. Screens
// are registered as instances, or as classes of which each switch makes a fresh one.
class ScreensManager {
public:
    // Compared by content with mode_; showing and hiding treat any other string as visibility
    // mode.
    static constexpr const char* DISPLAY_LIST_MODE = "displayListMode";
    static constexpr const char* VISIBILITY_MODE = "visibilityMode";

    // Throws std::invalid_argument without a parent.
    ScreensManager(LayersManager* layers, int layer = 0);
    explicit ScreensManager(platform::DisplayObjectContainer* parent);
    ~ScreensManager();
    // Fade callbacks capture this, so a copy would not be the object they call.
    ScreensManager(const ScreensManager&) = delete;
    ScreensManager& operator=(const ScreensManager&) = delete;

    void registerScreen(const std::string& name, const spScreen& screen);
    template <typename S>
        requires std::derived_from<S, Screen>
    void registerScreenClass(const std::string& name)
    {
        // The cast also accepts subclasses of S, so currentScreenName can report a base class's
        // name for one.
        registerScreenClass(name, [] { return spScreen(std::make_shared<S>()); },
                            [](const Screen* s) { return dynamic_cast<const S*>(s) != nullptr; });
    }
    void registerScreenClass(const std::string& name, std::function<spScreen()> make,
                             std::function<bool(const Screen*)> isInstance);
    spScreen getScreen(const std::string& name) const;
    // Goes through getScreen, so a name known only as a class has a screen built and dropped here.
    bool hasScreen(const std::string& name) const { return getScreen(name) != nullptr; }

    void push(const std::string& name, const platform::Value& initObj = platform::Value(), bool fading = false);
    void pop(bool fading = false);

    const std::string& mode() const { return mode_; }
    // Takes effect at the next show or hide; the current screen is not touched.
    void setMode(const std::string& mode) { mode_ = mode; }
    const spScreen& currentScreen() const { return current_; }
    std::optional<std::string> currentScreenName() const;
    const std::vector<std::string>& stack() const { return stack_; }

private:
    struct ScreenClass {
        std::function<spScreen()> make;
        std::function<bool(const Screen*)> isInstance;
    };
    LayersManager* layers_ = nullptr;
    int layer_ = 0;
    platform::DisplayObjectContainer* parent_ = nullptr;
    std::string mode_ = VISIBILITY_MODE;
    // Null until the first push, and briefly in the middle of a switch.
    spScreen current_;
    std::vector<std::string> stack_;
    std::map<std::string, spScreen> screens_;
    std::map<std::string, ScreenClass> classes_;
    // Lets the destructor cancel fade-outs without this list keeping the screens alive.
    std::vector<std::weak_ptr<Screen>> fadingOut_;
    // The fades run on the juggler installed when the manager was made.
    platform::Juggler& juggler_ = UiSettings::current().tweens();

    void switchTo(const spScreen& next, const platform::Value& initObj, bool fading);
    void showScreen(const spScreen& screen, const platform::Value& initObj);
    void hideScreen(const spScreen& screen);
    void notify(const char* type, Screen* screen);
};

} // namespace core
