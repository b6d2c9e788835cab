/*
 * Renders values as text for debugging and posts error records to a remote address. log() ends in
 * debugLine, which hands the line to an installed sink or else writes it to stderr. logRemotely
 * goes its own way: it wraps the record as JSON in a form and posts that to the endpoint from the
 * settings.
 */
#include "core/service/LogUtil.h"

#include "core/utils/DisplayUtil.h"

#include "core/service/ScriptCaller.h"
#include "core/service/ServiceSettings.h"
#include "platform/value/Json.h"

#include <iostream>

namespace core {

using platform::Value;

const std::optional<std::string>& LogUtil::REMOTE_LOGGING_ENDPOINT()
{
    return ServiceSettings::current().remoteLoggingEndpoint;
}

namespace {
std::function<void(const std::string&)>& sink()
{
    static std::function<void(const std::string&)> s;
    return s;
}
} // namespace

std::string LogUtil::dump(const Value& value, int indent)
{
    // The prefix serves the inner keys and the closing brace, not the opening line, which follows
    // the caller's key. So {a: {b: 1}} prints b eight spaces in and its closing brace four.
    std::string prefix(static_cast<size_t>(indent) * 4, ' ');
    if (value.isUndefined())
        return "null\n";
    if (!value.isObject() && !value.isArray() && !value.isNull())
        return value.toString() + "\n";
    std::string out = "object {\n";
    // Null prints as an empty object, while undefined has already returned "null" above.
    if (!value.isNull()) {
        for (const auto& key : value.keys()) {
            if (key == "dump")
                continue;
            out += prefix + "    " + key + ": " + dump(value.get(key), indent + 1);
        }
    }
    out += prefix + "}\n";
    return out;
}

void LogUtil::log(const std::vector<Value>& values)
{
    if (!ENABLE_CONSOLE_LOGGING)
        return;
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            line += ",";
        line += values[i].toString();
    }
    debugLine(line);
}

void LogUtil::logRemotely(const Value& record, const std::string& userId, bool isMobile)
{
    const std::optional<std::string>& endpoint = REMOTE_LOGGING_ENDPOINT();
    if (!endpoint)
        return;
    std::string json;
    try {
        json = platform::toJson(record);
    } catch (const std::exception&) {
        // A record that cannot be turned into JSON still goes out, as an empty object, with its
        // user and platform.
        json = "{}";
    }
    Value form = Value::object();
    form.set("log", json);
    form.set("userId", userId);
    // The device's platform name ("iOS", "Android", "OtherOS").
    std::string platformName = DisplayUtil::getPlatform(isMobile);
    form.set("platform", platformName);
    ScriptCaller::call(*endpoint, {}, {}, form);
}

void LogUtil::debugLine(const std::string& line)
{
    if (sink())
        sink()(line);
    else
        std::cerr << line << '\n';
}

void LogUtil::setDebugSink(std::function<void(const std::string&)> s)
{
    sink() = std::move(s);
}

} // namespace core
