/*
 * Keeps one notification per id in a map, while the log gains a line for each call, even for a
 * cancel that finds nothing pending.
 */
#include "platform/device/RecordingNotifications.h"

namespace platform {

void RecordingNotifications::cancel(int id)
{
    pending_.erase(id);
    log_.push_back("cancel " + std::to_string(id));
}

void RecordingNotifications::schedule(const LocalNotification& notification)
{
    pending_[notification.id] = notification;
    log_.push_back("schedule " + std::to_string(notification.id) + " " + std::to_string(notification.delaySeconds));
}

// The pointer leads into the map: it is good until that id is cancelled, and scheduling the id
// again changes what it points at.
const LocalNotification* RecordingNotifications::pending(int id) const
{
    auto it = pending_.find(id);
    return it == pending_.end() ? nullptr : &it->second;
}

} // namespace platform
