#pragma once

#include "core/ui/Panel.h"
#include "platform/anim/DelayedCall.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class EventDispatcher;
class Juggler;
} // namespace platform

namespace core {
class PopUpManager;
class ScreensManager;
} // namespace core

namespace game {

class OpenAlertEvent;
class OpenPanelEvent;

// The request router: screen changes become pushes and pops on the screen manager, open-panel and
// open-alert requests become dialogs of their class, and the call queue's given-up retries
// become the server-error alert.
class EventsMap {
public:
    struct Route {
        std::string type;
        // Empty: the request opens nothing.
        std::string className;
        bool alert = false;
        bool slide = true;
        bool centred = true;
    };
    struct DialogClass {
        std::function<std::shared_ptr<core::Panel>()> make;
        std::function<bool(const core::Panel*)> isInstance;
    };

    static const std::vector<Route>& routes();
    static const Route* findRoute(const std::string& type);

    // Class name -> how to make and recognise it; the composition root registers every dialog
    // (ViewsMap::registerDialogs). A route whose class is missing here opens nothing and says so
    // on the debug output.
    std::map<std::string, DialogClass>& dialogClasses() { return classes_; }
    template <typename P>
        requires std::derived_from<P, core::Panel>
    void registerDialogClass(const std::string& name, std::function<std::shared_ptr<P>()> make)
    {
        classes_[name] = {[make = std::move(make)] { return std::shared_ptr<core::Panel>(make()); },
                          [](const core::Panel* p) { return dynamic_cast<const P*>(p) != nullptr; }};
    }
    // Where the router's lines go; the framework's debug output when empty.
    std::function<void(const std::string&)> debugLog;

    // The managers default to the locator's. Throws std::invalid_argument without a dispatcher.
    explicit EventsMap(platform::EventDispatcher* dispatcher, core::PopUpManager* popUps = nullptr,
                       core::ScreensManager* screens = nullptr, platform::Juggler* juggler = nullptr);
    ~EventsMap();
    EventsMap(const EventsMap&) = delete;
    EventsMap& operator=(const EventsMap&) = delete;

    bool hasPendingServerError() const { return pending_.has_value(); }

private:
    struct Pending {
        platform::Value data;
        std::function<void()> callback;
        bool fatal = false;
    };
    platform::EventDispatcher* dispatcher_;
    core::PopUpManager* popUps_;
    core::ScreensManager* screens_;
    platform::Juggler* juggler_;
    std::map<std::string, DialogClass> classes_;
    std::optional<Pending> pending_;
    std::weak_ptr<core::Panel> waitingFor_;
    platform::DelayedCallPtr pendingCall_;

    void setListeners(bool add);
    core::PopUpManager* popUps() const;
    core::ScreensManager* screens() const;
    void onAlertRequest(OpenAlertEvent& e);
    template <typename Request>
    void listenForRequests(const std::string& type, void (EventsMap::*handler)(Request&));
    void onPanelRequest(OpenPanelEvent& e);
    std::shared_ptr<core::Panel> listed(const DialogClass& cls) const;
    bool deferServerError(const std::shared_ptr<core::Panel>& open, OpenAlertEvent& e);
    void raisePending();
    void log(const std::string& line) const;
};

} // namespace game
