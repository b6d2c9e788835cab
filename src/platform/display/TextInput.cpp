/*
 * Lets the user edit a short text on the stage, using an invisible quad for touches, a text field
 * and a caret. text_ holds what was entered, and a non-null stage_ means the input has focus. A
 * touch ending on it calls focus(), which listens on the stage for typing, keys and outside
 * touches until unfocus() removes those listeners. Edits pass through insert() or backspace() to
 * changed(), which refreshes the display before sending CHANGE.
 */
#include "platform/display/TextInput.h"

#include "platform/display/DisplayEvents.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>

namespace platform {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx: in C3 A9 only A9 matches.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Typed text without control characters (a pasted line break, a tab).
std::string printable(const std::string& utf8)
{
    // Bytes are read as unsigned, so those of multi-byte characters, 0x80 and up, pass the test
    // and stay together.
    std::string out;
    for (unsigned char c : utf8)
        if (c >= 0x20 && c != 0x7F)
            out += static_cast<char>(c);
    return out;
}

} // namespace

TextInput::TextInput(float width, float height, const std::string& font, float size, uint32_t color)
{
    hitArea_ = std::make_shared<Quad>(width, height, 0xFFFFFF);
    hitArea_->setAlpha(0);
    addChild(hitArea_);
    field_ = std::make_shared<TextField>(width, height, "", font, size, color);
    field_->setHAlign(TextField::HAlign::Left);
    field_->setTouchable(false);
    addChild(field_);
    caret_ = std::make_shared<Quad>(2, size, color);
    caret_->setTouchable(false);
    caret_->setVisible(false);
    caret_->setY((height - size) / 2);
    addChild(caret_);
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) {
        auto& t = static_cast<TouchEvent&>(e);
        if (t.getTouch(this, TouchPhase::Ended))
            focus();
    }, this);
    refresh();
}

// The stage's listeners capture this object, so they must go before it does.
TextInput::~TextInput() { unfocus(); }

void TextInput::dispose()
{
    unfocus();
    Sprite::dispose();
}

// Sends no CHANGE and applies neither the length limit nor the control character filter of
// insert().
void TextInput::setText(const std::string& text)
{
    text_ = text;
    refresh();
}

void TextInput::setPrompt(const std::string& prompt)
{
    prompt_ = prompt;
    refresh();
}

bool TextInput::focus()
{
    // Registering twice would insert each typed text twice.
    if (stage_)
        return true;
    Stage* s = stage();
    if (!s)
        return false;
    stage_ = s;
    s->addEventListener(KeyboardEvent::TEXT_INPUT, [this](Event& e) { insert(static_cast<KeyboardEvent&>(e).text); }, this);
    s->addEventListener(KeyboardEvent::KEY_DOWN, [this](Event& e) {
        const int code = static_cast<KeyboardEvent&>(e).keyCode;
        if (code == KeyboardEvent::BACKSPACE || code == KeyboardEvent::DELETE)
            backspace();
        else if (code == KeyboardEvent::ENTER || code == KeyboardEvent::ESCAPE)
            unfocus();
    }, this);
    // A touch that begins anywhere else gives the focus up.
    s->addEventListener(DisplayEvents::TOUCH, [this](Event& e) {
        auto& t = static_cast<TouchEvent&>(e);
        if (t.getTouch(stage_, TouchPhase::Began) && !t.getTouch(this, TouchPhase::Began))
            unfocus();
    }, this);
    refresh();
    Event in(FOCUS_IN);
    dispatchEvent(in);
    return true;
}

void TextInput::unfocus()
{
    if (!stage_)
        return;
    stage_->removeListenersOf(this);
    // Cleared before refresh(), which reads it to hide the caret, and before the event, so a
    // listener calling unfocus() again returns at once.
    stage_ = nullptr;
    if (isDisposed())
        return;
    refresh();
    Event out(FOCUS_OUT);
    dispatchEvent(out);
}

void TextInput::insert(const std::string& utf8)
{
    std::string add = printable(utf8);
    // Text that is too long loses its end: with 8 characters present and a limit of 10, "abcd"
    // adds "ab".
    while (!add.empty() && characters(text_) + characters(add) > maxChars_)
        add = dropLastCharacter(add);
    if (add.empty())
        return;
    text_ += add;
    changed();
}

void TextInput::backspace()
{
    if (text_.empty())
        return;
    text_ = dropLastCharacter(text_);
    changed();
}

void TextInput::changed()
{
    refresh();
    Event e(CHANGE);
    dispatchEvent(e);
}

std::string TextInput::dropLastCharacter(const std::string& utf8)
{
    if (utf8.empty())
        return utf8;
    // Steps back to the last character's first byte, so 61 C3 A9 is cut to 61.
    size_t end = utf8.size() - 1;
    while (end > 0 && continuation(static_cast<unsigned char>(utf8[end])))
        --end;
    return utf8.substr(0, end);
}

size_t TextInput::characters(const std::string& utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8)
        n += !continuation(c);
    return n;
}

void TextInput::refresh()
{
    const bool showPrompt = text_.empty() && !stage_;
    field_->setItalic(showPrompt);
    // Set before the caret is placed, which measures this text: 50 wide puts the caret at 54, and
    // a field 200 wide stops it at 198.
    field_->setText(showPrompt ? prompt_ : text_);
    field_->setAlpha(showPrompt ? 0.7f : 1.0f);
    caret_->setVisible(stage_ != nullptr);
    // The caret follows the text's end.
    caret_->setX(std::min(field_->width() - 2, text_.empty() ? 2.0f : field_->textBounds().width + 4));
}

} // namespace platform
