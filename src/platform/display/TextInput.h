#pragma once

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace platform {

class Stage;

// A one-line text field the player types into. A touch on it takes the focus ("focusIn"); while
// focused it takes the stage's typed text and Backspace/Delete, in UTF-8, and sends "change"
// after each edit. A touch elsewhere on the stage, Enter or Escape give the focus up ("focusOut").
// While empty it shows its prompt in italics.
class TextInput : public Sprite {
public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    TextInput(float width, float height, const std::string& font, float size, uint32_t color);
    ~TextInput() override;

    const std::string& text() const { return text_; }
    // Changes the text without a "change".
    void setText(const std::string& text);
    void setPrompt(const std::string& prompt);
    void setMaxChars(size_t n) { maxChars_ = n; }

    bool focused() const { return stage_ != nullptr; }
    // Takes the focus on the stage it stands on; false when it is not on one.
    bool focus();
    void unfocus();

    // Editing as the keyboard does it (tests and the stage's events come here).
    void insert(const std::string& utf8);
    void backspace();

    const std::shared_ptr<TextField>& field() const { return field_; }
    void dispose() override;

    // The text without its last UTF-8 character.
    static std::string dropLastCharacter(const std::string& utf8);
    static size_t characters(const std::string& utf8);

private:
    std::shared_ptr<Quad> hitArea_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Quad> caret_;
    std::string text_;
    std::string prompt_;
    size_t maxChars_ = 40;
    Stage* stage_ = nullptr;

    void refresh();
    void changed();
};

using spTextInput = std::shared_ptr<TextInput>;

} // namespace platform
