#pragma once

#include <utility>

namespace core {

// One settings value of type T in force while its owner keeps it: the owner (the app's locator,
// or a test) makes one, and the one installed before comes back when it goes. Readers ask for
// current(), which gives the defaults of T while none is installed, so a setting never outlives
// its owner.
template <class T>
class InstalledValue {
public:
    explicit InstalledValue(T value = {}) : value_(std::move(value)), previous_(slot()) { slot() = &value_; }
    ~InstalledValue()
    {
        if (slot() == &value_)
            slot() = previous_;
    }
    InstalledValue(const InstalledValue&) = delete;
    InstalledValue& operator=(const InstalledValue&) = delete;

    T& value() { return value_; }

    static const T& current()
    {
        static const T defaults{};
        return slot() ? *slot() : defaults;
    }
    static bool installed() { return slot() != nullptr; }

private:
    static const T*& slot()
    {
        static const T* installedValue = nullptr;
        return installedValue;
    }

    T value_;
    const T* previous_;
};

} // namespace core
