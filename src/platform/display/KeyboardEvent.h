#pragma once

#include "platform/event/Event.h"

#include <string>

namespace platform {

// A key press or typed text, sent on the stage.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    // Text the player typed, in UTF-8 (one or more characters, composed by the system).
    static constexpr const char* TEXT_INPUT = "textInput";

    // Key codes of the keys the game reads.
    static constexpr int BACKSPACE = 8;
    static constexpr int ENTER = 13;
    static constexpr int ESCAPE = 27;
    static constexpr int DELETE = 46;

    KeyboardEvent(std::string type, int keyCode, std::string text = {})
        : Event(std::move(type)), keyCode(keyCode), text(std::move(text))
    {
    }

    int keyCode = 0;
    std::string text;
};

} // namespace platform
