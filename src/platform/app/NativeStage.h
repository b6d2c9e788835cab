#pragma once

#include "platform/app/InputScript.h"
#include "platform/app/LaunchOptions.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/display/Stage.h"
#include "platform/event/EventDispatcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Cursor;
struct SDL_Rect;
union SDL_Event;

namespace platform {

class Renderer;
class SoftRenderer;
struct PixelBuffer;
struct ClipBox;

// The app's window (or offscreen picture), its renderer, the stage and the 30 fps frame loop.
// Offscreen and in a window without a graphics card's renderer (or with --forceSoftware) the
// game draws on the CPU (SoftRenderer), which redraws only what changed and hands the window
// only the changed parts.
// Sends "activate", "deactivate" and "exiting" for the app's lifecycle and "resize" when the
// window changes size. Mouse and fingers become stage touches; a script, when given, drives
// input and takes screenshots.
class NativeStage : public EventDispatcher, private ScriptTarget {
public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* RESIZE = "resize";
    static constexpr double FRAME_RATE = 30;
    static constexpr int DESIGN_SHORT_SIDE = 768;

    // Throws std::runtime_error when no window or renderer can be made.
    explicit NativeStage(const LaunchOptions& options);
    ~NativeStage() override;

    Stage& stage() { return *stage_; }
    const spStage& stagePtr() const { return stage_; }
    const LaunchOptions& options() const { return options_; }
    bool isHeadless() const { return options_.headless; }
    // The system's mouse pointer over the window (a custom cursor hides it); headless, only kept.
    void setSystemPointerVisible(bool visible);
    bool systemPointerVisible() const { return systemPointerVisible_; }
    int windowWidth() const { return winW_; }
    int windowHeight() const { return winH_; }

    // The one clock of the app: moved by each frame's step (real time in a window, fixed steps
    // headless), and the juggler it drives, the app's one: it lives and dies with the stage.
    const Clock& clock() const { return clock_; }
    Juggler& juggler() { return juggler_; }

    // Runs after the juggler and before the enter-frame broadcast each frame with the passed seconds (the clock and
    // the animation juggler hang here).
    void addFrameHandler(std::function<void(double)> handler) { frameHandlers_.push_back(std::move(handler)); }
    // While stopped, the clock and juggler go on but enter-frame and drawing pause; events
    // still arrive.
    void start() { running_ = true; }
    void stop() { running_ = false; }
    bool isRunning() const { return running_; }
    // Answers the script's "until" lines (none: a condition it does not know).
    using ScriptConditions = std::function<std::optional<bool>(const std::string&)>;
    void setScriptConditions(ScriptConditions conditions) { scriptConditions_ = std::move(conditions); }
    // Gives the stage its logical size from the window on every resize (768 on the short side).
    void setAutoStageSize(bool on) { autoStageSize_ = on; }

    // Runs until quit; returns the process exit code (non-zero when a script failed).
    int run();
    // One frame: clock, input script, juggler, handlers, enter-frame, drawing, screenshots,
    // then the disposals of the frame. Headless, a frame is drawn only for a picture of it.
    void runFrame(double seconds);
    // The drawing part of a frame: the stage drawn, the screenshots asked for taken, presented.
    void drawFrame();
    // The picture of the last frame (ARGB, the window's size), drawn now if it was not; false on
    // failure.
    bool readPicture(int& width, int& height, std::vector<uint32_t>& pixels);
    // The same picture written as a PNG file; false on failure.
    bool saveScreenshot(const std::string& path);
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Game time in milliseconds (the sum of frame steps).
    double timeMs() const { return timeMs_; }
    // Whether the frame that runs began less than LOAD_WORK_MS ago, and still has room for the
    // drawing the last frames took: a load may take another slice of work in it and the frame
    // still comes within its 1/30 s.
    static constexpr double LOAD_WORK_MS = 20;
    bool frameHasTimeLeft() const;
    int lastDrawCalls() const;

    // One SDL event: input, window and lifecycle (the loop feeds them; tests may too).
    void handleEvent(const SDL_Event& e);

    // Stage size for a window by the design rule: 768 on the short side.
    static void designSize(int windowW, int windowH, int& stageW, int& stageH);

private:
    bool systemPointerVisible_ = true;
    LaunchOptions options_;
    ManualClock clock_;
    Juggler juggler_;
    SDL_Window* window_ = nullptr;
    std::shared_ptr<Renderer> renderer_;
    SoftRenderer* soft_ = nullptr; // renderer_, when it draws on the CPU
    SDL_Surface* screenSurface_ = nullptr; // soft_'s screen, as SDL sees it, for the window
    std::vector<SDL_Rect> presentRects_;
    spStage stage_;
    SDL_Cursor* handCursor_ = nullptr;
    SDL_Cursor* arrowCursor_ = nullptr;
    std::vector<std::function<void(double)>> frameHandlers_;
    std::optional<ScriptPlayer> script_;
    ScriptConditions scriptConditions_;
    std::vector<std::string> pendingShots_;
    std::vector<std::pair<long long, int>> fingers_;
    int winW_, winH_;
    bool running_ = true, quit_ = false, autoStageSize_ = true, mousePressed_ = false;
    bool failed_ = false;
    // The renderer holds the picture of the last frame.
    bool drawn_ = false;
    double timeMs_ = 0;
    uint64_t frameStart_ = 0; // the performance counter when the running frame began
    // What the frame broadcast, drawing and present took in the last frames: the largest, fading
    // by a quarter a frame.
    double drawMs_ = 0;

    void drawStage();
    void onWindowResized(int w, int h);
    void presentToWindow(const PixelBuffer& screen, const std::vector<ClipBox>& changed);
    void toStage(float wx, float wy, float& sx, float& sy) const;
    int fingerId(long long sdlFinger, bool create);

    void pointerDown(float x, float y) override;
    void pointerMove(float x, float y) override;
    void pointerUp(float x, float y) override;
    void pointerHover(float x, float y) override;
    void requestScreenshot(const std::string& path) override { pendingShots_.push_back(path); }
    void resizeWindow(int width, int height) override;
    void requestQuit() override { quit_ = true; }
    std::optional<bool> conditionMet(const std::string& condition) override
    {
        return scriptConditions_ ? scriptConditions_(condition) : std::nullopt;
    }
    void scriptFailed(const std::string& why) override;
    void textInput(const std::string& text) override;
    void keyDown(int keyCode) override;
};

} // namespace platform
