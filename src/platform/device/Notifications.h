#pragma once

#include <string>

namespace platform {

// One local notification: shown by the system after a delay, even while the app is closed.
struct LocalNotification {
    int id = 0;
    int delaySeconds = 0;
    std::string title;
    std::string text;
    std::string actionLabel;
};

// The device's local-notification bridge: a pending notification is known by its id.
class Notifications {
public:
    virtual ~Notifications() = default;
    // An id with nothing pending is ignored.
    virtual void cancel(int id) = 0;
    // Replaces whatever is pending under the same id.
    virtual void schedule(const LocalNotification& notification) = 0;
};

} // namespace platform
