/*
 * Collects log entries in one array and posts them together as JSON. The first entry starts a
 * one-shot delay on the juggler, later ones join the same batch, and send() empties the array,
 * either when the delay ends or at once on request.
 */
#include "core/service/LogManager.h"

#include "core/service/ScriptCaller.h"
#include "core/service/ServiceSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/value/Json.h"

namespace core {

using platform::Value;

const std::optional<std::string>& LogManager::LOG_ENDPOINT() { return ServiceSettings::current().logEndpoint; }

LogManager::LogManager(std::function<std::string()> userId, platform::Juggler& juggler)
    : userId_(std::move(userId)), juggler_(&juggler), entries_(Value::array())
{
}

LogManager::~LogManager()
{
    // The delayed call captures this, so it must not outlive the manager.
    if (timer_)
        timer_->cancel();
}

void LogManager::log(const std::string& event, const Value& data, bool sendNow)
{
    if (!LOG_ENDPOINT())
        return;
    Value entry = Value::object();
    entry.set("userId", userId_ ? userId_() : std::string());
    entry.set("event", event);
    entry.set("data", data);
    entries_.push(entry);
    if (sendNow) {
        send();
        return;
    }
    if (!timer_)
        timer_ = juggler_->delayCall(this, LOG_DELAY / 1000.0, [this] {
            // Dropped first, so send() does not cancel the call that is now running.
            timer_.reset();
            send();
        });
}

void LogManager::send()
{
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    const std::optional<std::string>& endpoint = LOG_ENDPOINT();
    // Without an endpoint the entries stay in the array for a later send.
    if (entries_.length() == 0 || !endpoint)
        return;
    Value form = Value::object();
    try {
        form.set("logs", platform::toJson(entries_));
    } catch (const std::exception&) {
        form.set("logs", "[]");
    }
    entries_ = Value::array();
    ScriptCaller::call(*endpoint, {}, {}, form);
}

} // namespace core
