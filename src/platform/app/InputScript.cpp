/*
 * Turns a text script into checked steps and plays them on a target, with at most one input action
 * per update. parse() throws on the first bad line, so playing starts only from a list that was
 * read in full. ScriptPlayer keeps its place in next_; waitUntil_ holds the deadline of the wait
 * or condition it stands at and is negative when none is set. update() must be called repeatedly
 * with a time in milliseconds that moves forward, since steps wait by returning.
 */
#include "platform/app/InputScript.h"

#include "platform/display/KeyboardEvent.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform {

InputScript InputScript::parse(const std::string& text)
{
    InputScript s;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::istringstream line(raw);
        std::string word;
        // Blank and comment lines are skipped after being counted, so messages give the line
        // number of the text. A # counts only at the start of a line; after a tap, say, it is an
        // extra word and refused.
        if (!(line >> word) || word[0] == '#')
            continue;
        Step st;
        st.line = lineNo;
        // Builds the exception and leaves the throw to the place that found the error.
        auto bad = [&](const char* why) {
            return std::invalid_argument("script line " + std::to_string(lineNo) + ": " + why + ": " + raw);
        };
        auto point = [&] {
            if (!(line >> st.x >> st.y) || !std::isfinite(st.x) || !std::isfinite(st.y))
                throw bad("expected two numbers");
        };
        if (word == "wait") {
            st.kind = Step::Kind::Wait;
            // The range is tested in the positive and then negated, so a NaN would be refused. The
            // upper limit is about eleven and a half days.
            if (!(line >> st.ms) || !(st.ms >= 0 && st.ms <= 1e9))
                throw bad("expected milliseconds");
        } else if (word == "tap") {
            st.kind = Step::Kind::Tap;
            point();
        } else if (word == "down") {
            st.kind = Step::Kind::Down;
            point();
        } else if (word == "move") {
            st.kind = Step::Kind::Move;
            point();
        } else if (word == "up") {
            st.kind = Step::Kind::Up;
            point();
        } else if (word == "hover") {
            st.kind = Step::Kind::Hover;
            point();
        } else if (word == "resize") {
            st.kind = Step::Kind::Resize;
            point();
            // Written so that NaN fails too; a size past the display's range is refused.
            if (!(st.x >= 1 && st.y >= 1 && st.x <= MAX_SIDE && st.y <= MAX_SIDE))
                throw bad("size must be between 1 and 8192");
        } else if (word == "screenshot") {
            st.kind = Step::Kind::Screenshot;
            if (!(line >> st.path))
                throw bad("expected a file name");
        } else if (word == "type") {
            st.kind = Step::Kind::Type;
            // Takes the rest of the line as it stands, inner spaces included. Only the one
            // separating space is removed, so a second one is typed.
            std::getline(line, st.path);
            if (!st.path.empty() && st.path[0] == ' ')
                st.path.erase(0, 1);
            if (st.path.empty())
                throw bad("expected text");
        } else if (word == "key") {
            st.kind = Step::Kind::Key;
            std::string name;
            line >> name;
            // Zero stands for no match, so a missing name is refused like an unknown one.
            st.keyCode = name == "backspace" ? KeyboardEvent::BACKSPACE
                       : name == "delete"    ? KeyboardEvent::DELETE
                       : name == "enter"     ? KeyboardEvent::ENTER
                       : name == "escape"    ? KeyboardEvent::ESCAPE
                                             : 0;
            if (!st.keyCode)
                throw bad("unknown key");
        } else if (word == "until") {
            st.kind = Step::Kind::Until;
            st.ms = UNTIL_TIMEOUT_MS;
            std::string w;
            // Words up to "within" are joined by single spaces: "until a  b within 500" gives the
            // condition "a b" and 500 ms. Without "within" the default timeout stays.
            while (line >> w) {
                if (w == "within") {
                    if (!(line >> st.ms) || !(st.ms > 0 && st.ms <= 1e9))
                        throw bad("expected milliseconds after within");
                    break;
                }
                st.path += (st.path.empty() ? "" : " ") + w;
            }
            if (st.path.empty())
                throw bad("expected a condition");
        } else if (word == "quit") {
            st.kind = Step::Kind::Quit;
        } else {
            throw bad("unknown step");
        }
        // Also catches units stuck to a number: in "wait 50ms" 50 is read and "ms" is left over.
        std::string extra;
        if (line >> extra)
            throw bad("too many words");
        s.steps.push_back(std::move(st));
    }
    return s;
}

InputScript InputScript::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::invalid_argument("cannot read script " + path);
    std::stringstream ss;
    // An empty file inserts nothing and gives a script without steps.
    ss << in.rdbuf();
    return parse(ss.str());
}

void ScriptPlayer::update(double nowMs, ScriptTarget& target)
{
    // Second half of a tap: the press went out in the previous update, and the lift follows at the
    // same point before any further step.
    if (pendingUp_) {
        pendingUp_ = false;
        target.pointerUp(upX_, upY_);
        return; // the lift gets a frame of its own too
    }
    while (!failed_ && next_ < script_.steps.size()) {
        const auto& st = script_.steps[next_];
        using K = InputScript::Step::Kind;
        if (st.kind == K::Until) {
            // No value means the target does not know the condition, which fails at once; false
            // means try again on the next update. As the condition is tested before the deadline,
            // one that comes true on a late frame still passes.
            const std::optional<bool> met = target.conditionMet(st.path);
            if (!met || !*met) {
                // Set on the first failed test and then kept. If that is at 1000 ms with a limit
                // of 500, the script fails at the first update from 1500 on.
                if (waitUntil_ < 0)
                    waitUntil_ = nowMs + st.ms;
                // The small tolerance keeps rounding in the summed times from costing an extra
                // frame.
                if (met && nowMs + 1e-6 < waitUntil_)
                    return;
                // Stops the loop for good, so no later step runs.
                failed_ = true;
                target.scriptFailed("script line " + std::to_string(st.line) + ": " +
                                    (met ? "still not " : "unknown condition ") + st.path);
                return;
            }
            waitUntil_ = -1;
            ++next_;
            continue;
        }
        if (st.kind == K::Wait) {
            // A wait counts from the update that reaches it, and overshoot is not carried over.
            // With updates every 30 ms from 0, two waits of 100 end at 120 and 240.
            if (waitUntil_ < 0)
                waitUntil_ = nowMs + st.ms;
            if (nowMs + 1e-6 < waitUntil_)
                return;
            waitUntil_ = -1;
            ++next_;
            continue;
        }
        // Moved on before acting, because the cases below return directly.
        ++next_;
        switch (st.kind) {
        case K::Tap:
            target.pointerDown(st.x, st.y);
            pendingUp_ = true;
            upX_ = st.x;
            upY_ = st.y;
            return;
        case K::Down:
            target.pointerDown(st.x, st.y);
            return;
        case K::Move:
            target.pointerMove(st.x, st.y);
            return;
        case K::Up:
            target.pointerUp(st.x, st.y);
            return;
        case K::Hover:
            target.pointerHover(st.x, st.y);
            return;
        case K::Screenshot:
            target.requestScreenshot(st.path);
            return; // one picture per frame
        case K::Resize:
            // Fractions are cut off, so 800.9 becomes 800; parse() has already kept both sides
            // within range.
            target.resizeWindow(static_cast<int>(st.x), static_cast<int>(st.y));
            return;
        case K::Type:
            target.textInput(st.path);
            return;
        case K::Key:
            target.keyDown(st.keyCode);
            return;
        case K::Quit:
            target.requestQuit();
            return;
        default:
            break;
        }
    }
}

} // namespace platform
