#pragma once

#include "core/service/Responder.h"

#include <memory>
#include <optional>
#include <vector>

namespace core {

class AsyncToken;
using AsyncTokenPtr = std::shared_ptr<AsyncToken>;

// The completion token of one remote call: it receives one outcome and passes it to its
// responders in the order they were added.
class AsyncToken {
public:
    static AsyncTokenPtr create() { return std::make_shared<AsyncToken>(); }

    static const AsyncTokenPtr& watch(const AsyncTokenPtr& token, Responder::Handler result,
                                      Responder::Handler fault = {});
    // Pairs each result handler with the fault handler of the same index, where there is one.
    static const AsyncTokenPtr& multiWatch(const AsyncTokenPtr& token, const std::vector<Responder::Handler>& results,
                                           const std::vector<Responder::Handler>& faults = {});

    void addResponder(Responder responder);
    bool hasResponder() const { return responders_ && !responders_->empty(); }
    // None until the first responder is added.
    const std::vector<Responder>* responders() const { return responders_ ? &*responders_ : nullptr; }
    const platform::Value& result() const { return result_; }

    void applyResult(const platform::Value& value);
    void applyFault(const platform::Value& info);
    void setResult(const platform::Value& value) { result_ = value; }

private:
    std::optional<std::vector<Responder>> responders_;
    platform::Value result_;
};

} // namespace core
