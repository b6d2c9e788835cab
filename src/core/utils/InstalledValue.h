#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace core {

// One settings value of type T in force while its owner keeps it: the owner (the app's locator,
// or a test) makes one, and the one installed before comes back when it goes. Readers ask for
// current(), which gives the defaults of T while none is installed, so a setting never outlives
// its owner, whichever order the owners go in.
template <class T>
class InstalledValue {
public:
    explicit InstalledValue(T value = {}) : value_(std::move(value)) { stack().push_back(this); }
    ~InstalledValue()
    {
        auto& s = stack();
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    InstalledValue(const InstalledValue&) = delete;
    InstalledValue& operator=(const InstalledValue&) = delete;

    T& value() { return value_; }

    // The latest installed value still alive, or the defaults.
    static const T& current()
    {
        // Never destroyed, like the list below: objects released at exit still ask.
        static const T* defaults = new T{};
        const auto& s = stack();
        return s.empty() ? *defaults : s.back()->value_;
    }
    static bool installed() { return !stack().empty(); }

private:
    static std::vector<InstalledValue*>& stack()
    {
        static auto* installedValues = new std::vector<InstalledValue*>;
        return *installedValues;
    }

    T value_;
};

} // namespace core
