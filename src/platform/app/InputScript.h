#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A file of input steps, one a line, coordinates in stage units:
//   wait MS | tap X Y | down X Y | move X Y | up X Y | hover X Y | screenshot PATH.png
//   | resize W H | type TEXT (the rest of the line, UTF-8) | key backspace|delete|enter|escape
//   | until CONDITION [within MS]  (waits, frame after frame, until the app says the condition
//     holds; fails the script when MS of game time, 60000 unless given, pass first)
//   | quit        (blank lines and lines starting with # are skipped)
struct InputScript {
    struct Step {
        enum class Kind { Wait, Tap, Down, Move, Up, Hover, Screenshot, Resize, Type, Key, Until, Quit };
        Kind kind;
        float x = 0, y = 0;
        double ms = 0;
        // The screenshot's file, the typed text, or the condition waited for.
        std::string path;
        int keyCode = 0;
        int line = 0;
    };
    std::vector<Step> steps;
    // Largest side a resize may ask for (what a display and its pictures can hold).
    static constexpr int MAX_SIDE = 8192;
    static constexpr double UNTIL_TIMEOUT_MS = 60000;

    // Throws std::invalid_argument with the line number of the first bad line.
    static InputScript parse(const std::string& text);
    static InputScript load(const std::string& path);
};

// What the script acts on.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void pointerDown(float x, float y) = 0;
    virtual void pointerMove(float x, float y) = 0;
    virtual void pointerUp(float x, float y) = 0;
    virtual void pointerHover(float x, float y) = 0;
    // Taken after this frame has been drawn.
    virtual void requestScreenshot(const std::string& path) = 0;
    virtual void resizeWindow(int width, int height) = 0;
    virtual void requestQuit() = 0;
    // Typed text and key presses.
    virtual void textInput(const std::string&) {}
    virtual void keyDown(int) {}
    // Whether an "until" condition holds; none for a condition the app does not know.
    virtual std::optional<bool> conditionMet(const std::string&) { return std::nullopt; }
    // The script cannot go on (an unknown condition, or one that never came); it stops there.
    virtual void scriptFailed(const std::string&) {}
};

// Plays a script on the game's clock: each frame it runs the steps that are due; a tap presses
// on one frame and lifts on the next, so the press is seen.
class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}

    void update(double nowMs, ScriptTarget& target);
    bool finished() const { return failed_ || (next_ >= script_.steps.size() && !pendingUp_); }

private:
    InputScript script_;
    size_t next_ = 0;
    double waitUntil_ = -1;
    bool pendingUp_ = false, failed_ = false;
    float upX_ = 0, upY_ = 0;
};

} // namespace platform
