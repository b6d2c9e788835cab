#pragma once

#include <functional>

namespace game {

// Dialogs whose init object carries a function receive it here before they are built.
class DialogCallback {
public:
    virtual ~DialogCallback() = default;
    std::function<void()> initCallback;
};

} // namespace game
