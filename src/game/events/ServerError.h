#pragma once

#include "platform/value/Value.h"

#include <string>

namespace game {

// What the server-error alert reports: the text of a key with its parameters, and whether closing
// it ends the app. It travels as the alert's init object {type, error, errorParams}.
struct ServerError {
    static constexpr const char* FATAL_TYPE = "fatalError";
    static constexpr const char* SIMPLE_TYPE = "simpleError";

    // The text key; empty shows an empty message.
    std::string error{};
    bool fatal = false;
    // The key's parameters: a list or an object; undefined without.
    platform::Value errorParams{};

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        init.set("type", fatal ? FATAL_TYPE : SIMPLE_TYPE);
        if (!error.empty())
            init.set("error", error);
        if (!errorParams.isUndefined())
            init.set("errorParams", errorParams);
        return init;
    }

    static ServerError fromInit(const platform::Value& init)
    {
        const platform::Value error = init.get("error");
        return {error.isString() ? error.toString() : std::string(),
                init.get("type").toString() == FATAL_TYPE, init.get("errorParams")};
    }
};

} // namespace game
