/*
 * Gathers pairs of result and fault handlers and runs them when the outcome arrives. Handlers
 * should be attached before that: addResponder only stores them, so one added after the walk has
 * ended waits for another apply call. A fault leaves result_ untouched.
 */
#include "core/service/AsyncToken.h"

namespace core {

const AsyncTokenPtr& AsyncToken::watch(const AsyncTokenPtr& token, Responder::Handler result, Responder::Handler fault)
{
    token->addResponder(Responder(std::move(result), std::move(fault)));
    return token;
}

const AsyncTokenPtr& AsyncToken::multiWatch(const AsyncTokenPtr& token, const std::vector<Responder::Handler>& results,
                                            const std::vector<Responder::Handler>& faults)
{
    for (size_t i = 0; i < results.size(); ++i)
        token->addResponder(Responder(results[i], i < faults.size() ? faults[i] : Responder::Handler()));
    return token;
}

void AsyncToken::addResponder(Responder responder)
{
    if (!responders_)
        responders_.emplace();
    responders_->push_back(std::move(responder));
}

// Walked by index against the current length: a responder added by a handler runs in the same walk.
void AsyncToken::applyResult(const platform::Value& value)
{
    // Stored before the walk, so a handler that reads result() already sees the new value.
    result_ = value;
    if (!responders_)
        return;
    for (size_t i = 0; i < responders_->size(); ++i) {
        // A copy, because a handler may call addResponder, and the growing vector could invalidate
        // a reference.
        Responder r = (*responders_)[i];
        r.result(value);
    }
}

void AsyncToken::applyFault(const platform::Value& info)
{
    if (!responders_)
        return;
    for (size_t i = 0; i < responders_->size(); ++i) {
        Responder r = (*responders_)[i];
        r.fault(info);
    }
}

} // namespace core
