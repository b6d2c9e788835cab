#pragma once

#include "platform/device/Notifications.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// The desktop has no notification centre: this keeps what would be pending and a log of every
// request ("cancel 7", "schedule 7 1500"), so the simulator and tests can see what a device shows.
class RecordingNotifications : public Notifications {
public:
    void cancel(int id) override;
    void schedule(const LocalNotification& notification) override;

    // The notification pending under the id, or none.
    const LocalNotification* pending(int id) const;
    const std::vector<std::string>& log() const { return log_; }
    void clearLog() { log_.clear(); }

private:
    std::map<int, LocalNotification> pending_;
    std::vector<std::string> log_;
};

} // namespace platform
