#pragma once

#include "platform/value/Value.h"

#include <functional>
#include <string>

namespace core {

// The one transport of the web endpoints: a form post whose reply text goes to the completion
// function, or whose failure calls the failure function without detail.
class ScriptCaller {
public:
    using Completion = std::function<void(const std::string&)>;
    using Failure = std::function<void()>;

    // Platform defaults of every post.
    static constexpr long CONNECT_TIMEOUT_MS = 10000;
    static constexpr long TIMEOUT_MS = 30000;
    static constexpr size_t MAX_REPLY_BYTES = 16u << 20;

    // A reply with an HTTP error status counts as a failure. A post that cannot start (an address
    // that is not http or https) fails before call returns; any other outcome arrives from a later
    // poll of the shared HTTP client.
    static void call(const std::string& url, Completion completion = {}, Failure failure = {},
                     const platform::Value& values = platform::Value(), const std::string& format = "text",
                     const std::string& method = "POST");
};

} // namespace core
