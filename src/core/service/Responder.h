#pragma once

#include "platform/value/Value.h"

#include <functional>

namespace core {

// A result handler and an optional fault handler of one remote call.
class Responder {
public:
    using Handler = std::function<void(const platform::Value&)>;

    explicit Responder(Handler result, Handler fault = {}) : result_(std::move(result)), fault_(std::move(fault)) {}

    void result(const platform::Value& value) const
    {
        if (result_)
            result_(value);
    }
    void fault(const platform::Value& info) const
    {
        if (fault_)
            fault_(info);
    }

private:
    Handler result_;
    Handler fault_;
};

} // namespace core
