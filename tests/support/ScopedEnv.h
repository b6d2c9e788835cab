#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

// An environment value for the life of a test (a setting the app reads at start-up); the earlier
// value, or none, is put back when it goes.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name))
    {
        if (const char* v = std::getenv(name_.c_str()))
            earlier_ = v;
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (earlier_)
            ::setenv(name_.c_str(), earlier_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> earlier_;
};

} // namespace testsupport
