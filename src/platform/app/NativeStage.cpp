/*
 * Runs the app's frame loop over a window or an offscreen picture. SDL events and script steps
 * meet in the same stage touches and keyboard events, then runFrame moves time on and draws.
 * Drawing goes through one renderer, and soft_ is set beside it when the CPU draws, which decides
 * how sizes are set and pictures are read. Two values link the frame's parts: drawn_ says whether
 * the renderer holds the current frame, so a picture can be read without drawing twice, and
 * drawMs_ tells loading work how much of the frame to leave free.
 */
#include "platform/app/NativeStage.h"

#include "platform/display/KeyboardEvent.h"

#include "platform/display/MouseWheelEvent.h"
#include "platform/display/SdlRenderer.h"
#include "platform/display/SoftRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace platform {

namespace {
constexpr int mouseId = 0;
} // namespace

// The long side is rounded down: 540x960 gives 768x1365, from 768 * 960 / 540 = 1365.33. The
// product is taken in long long so that a large window cannot overflow it. A window without area
// gets a square stage, which also avoids dividing by zero.
void NativeStage::designSize(int w, int h, int& sw, int& sh)
{
    if (w <= 0 || h <= 0) {
        sw = sh = DESIGN_SHORT_SIDE;
        return;
    }
    if (w >= h) {
        sh = DESIGN_SHORT_SIDE;
        sw = static_cast<int>(static_cast<long long>(DESIGN_SHORT_SIDE) * w / h);
    } else {
        sw = DESIGN_SHORT_SIDE;
        sh = static_cast<int>(static_cast<long long>(DESIGN_SHORT_SIDE) * h / w);
    }
}

NativeStage::NativeStage(const LaunchOptions& options)
    : options_(options), winW_(options.windowWidth), winH_(options.windowHeight)
{
    if (options_.headless) {
        auto soft = std::make_shared<SoftRenderer>(1, 1);
        // Starting at 1x1 and then asking for the real size lets a refusal come back as false, to
        // be reported with the size in the message.
        if (!soft->setOutputSize(winW_, winH_))
            throw std::runtime_error("offscreen picture " + std::to_string(winW_) + "x" + std::to_string(winH_) +
                                     ": cannot be made");
        // Taken before the move empties soft. The pointer owns nothing and is good for as long as
        // renderer_ holds the object.
        soft_ = soft.get();
        renderer_ = std::move(soft);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW_, winH_,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_)
            throw std::runtime_error(std::string("window: ") + SDL_GetError());
        SDL_Renderer* sdl = options_.forceSoftware ? nullptr : SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (sdl) {
            renderer_ = std::make_shared<SdlRenderer>(sdl, true);
        } else {
            // Our pixels go to the window as they are: SDL is not to put a renderer of its own
            // between (on a machine without a graphics card that costs more than the drawing).
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            // On a high-density display the window has more pixels than its size in window units,
            // and the picture must match the pixels.
            int pw = winW_, ph = winH_;
            SDL_GetWindowSizeInPixels(window_, &pw, &ph);
            auto soft = std::make_shared<SoftRenderer>(pw, ph);
            soft->setPresenter([this](const PixelBuffer& screen, const std::vector<ClipBox>& changed) {
                presentToWindow(screen, changed);
            });
            soft_ = soft.get();
            renderer_ = std::move(soft);
        }
        handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    Renderer::setCurrent(renderer_);
    int sw, sh;
    designSize(winW_, winH_, sw, sh);
    stage_ = std::make_shared<Stage>(sw, sh);
    stage_->touchProcessor().setCursorHandler([this](bool hand) {
        // Headless, neither cursor was made and the handler does nothing.
        if (handCursor_ && arrowCursor_)
            SDL_SetCursor(hand ? handCursor_ : arrowCursor_);
    });
    if (!options_.scriptPath.empty())
        script_.emplace(InputScript::load(options_.scriptPath));
}

// The order matters: the stage is disposed and the queued disposals are run while the renderer
// still exists. The current renderer is cleared only if it is this stage's own, so one set since
// then stays. screenSurface_ only borrows its pixels, so it can be freed after the renderer has
// been let go.
NativeStage::~NativeStage()
{
    stage_->dispose();
    DisplayObject::flushDisposals();
    stage_.reset();
    if (Renderer::current() == renderer_)
        Renderer::setCurrent(nullptr);
    renderer_.reset();
    if (handCursor_)
        SDL_FreeCursor(handCursor_);
    if (arrowCursor_)
        SDL_FreeCursor(arrowCursor_);
    if (screenSurface_)
        SDL_FreeSurface(screenSurface_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

// The changed parts of the picture copied to the window and shown.
void NativeStage::presentToWindow(const PixelBuffer& screen, const std::vector<ClipBox>& changed)
{
    // Asked for on each present, because SDL invalidates the window's surface when the window is
    // resized.
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window)
        return;
    if (window->w != screen.width || window->h != screen.height) {
        // Resized since the frame was drawn: the next one is drawn at the window's size.
        soft_->setOutputSize(window->w, window->h);
        return;
    }
    // The surface wraps the renderer's pixels without copying them, so it is made again whenever
    // the buffer has moved or changed size; otherwise it would point at old memory.
    if (!screenSurface_ || screenSurface_->pixels != screen.pixels || screenSurface_->w != screen.width ||
        screenSurface_->h != screen.height) {
        if (screenSurface_)
            SDL_FreeSurface(screenSurface_);
        screenSurface_ = SDL_CreateRGBSurfaceWithFormatFrom(screen.pixels, screen.width, screen.height, 32,
                                                            screen.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!screenSurface_)
            return;
        // SDL blends surfaces that have alpha by default; here the pixels must replace what the
        // window shows.
        SDL_SetSurfaceBlendMode(screenSurface_, SDL_BLENDMODE_NONE);
    }
    presentRects_.clear();
    for (const ClipBox& part : changed) {
        SDL_Rect from{part.x, part.y, part.w, part.h}, to = from;
        // The blit writes the clipped area back into its target rectangle, hence the separate
        // copy; from keeps the part as it was given.
        SDL_BlitSurface(screenSurface_, &from, window, &to);
        presentRects_.push_back(from);
    }
    SDL_UpdateWindowSurfaceRects(window_, presentRects_.data(), static_cast<int>(presentRects_.size()));
}

int NativeStage::lastDrawCalls() const { return renderer_->drawCalls(); }

// Works in window units, not pixels: with a window 540 wide and a stage 768 wide, x 270 becomes
// 384. A side of zero passes the coordinate through unscaled.
void NativeStage::toStage(float wx, float wy, float& sx, float& sy) const
{
    sx = winW_ > 0 ? wx * stage_->stageWidth() / winW_ : wx;
    sy = winH_ > 0 ? wy * stage_->stageHeight() / winH_ : wy;
}

// Gives SDL's long finger ids small touch ids from 1 up, as 0 is the mouse. The lowest free one is
// taken: with 1 and 3 in use, the next finger gets 2. A finger already listed keeps its id, and an
// unknown one gives -1 unless create is set.
int NativeStage::fingerId(long long sdlFinger, bool create)
{
    for (auto& [f, id] : fingers_)
        if (f == sdlFinger)
            return id;
    if (!create)
        return -1;
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](auto& p) { return p.second == id; }))
        ++id;
    fingers_.emplace_back(sdlFinger, id);
    return id;
}

// The new size, the picture and the stage are all set before RESIZE goes out, so listeners see
// them agree. A report of the size already held does nothing and sends no event.
void NativeStage::onWindowResized(int w, int h)
{
    if (w == winW_ && h == winH_)
        return;
    winW_ = w;
    winH_ = h;
    if (soft_ && window_) {
        int pw = w, ph = h;
        SDL_GetWindowSizeInPixels(window_, &pw, &ph);
        soft_->setOutputSize(pw, ph);
    } else if (soft_) {
        soft_->setOutputSize(w, h);
    }
    drawn_ = false; // the stage may change with the window
    if (autoStageSize_) {
        int sw, sh;
        designSize(w, h, sw, sh);
        stage_->setStageSize(sw, sh);
    }
    dispatchEventWith(RESIZE);
}

void NativeStage::setSystemPointerVisible(bool visible)
{
    systemPointerVisible_ = visible;
    if (window_)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The frame under way still runs to its end; the loop stops after it, EXITING is sent and run
// returns 1.
void NativeStage::scriptFailed(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    failed_ = true;
    quit_ = true;
}

void NativeStage::resizeWindow(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (window_) {
        // Only a request: the new size takes effect when SDL reports it back as
        // SDL_WINDOWEVENT_SIZE_CHANGED and handleEvent passes it to onWindowResized.
        SDL_SetWindowSize(window_, width, height);
        return;
    }
    // Offscreen: a new picture of exactly that size, or a clear refusal that stops the script.
    if (!soft_->setOutputSize(width, height)) {
        scriptFailed("resize " + std::to_string(width) + " " + std::to_string(height) +
                     ": no offscreen picture of that size");
        return;
    }
    // Cleared here as well because onWindowResized returns early when the size is unchanged.
    drawn_ = false; // the new picture is empty
    onWindowResized(width, height);
}

void NativeStage::handleEvent(const SDL_Event& e)
{
    TouchProcessor& tp = stage_->touchProcessor();
    float sx, sy;
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            dispatchEventWith(ACTIVATE);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // Open touches are ended before DEACTIVATE goes out, since their release may happen
            // where this window does not see it.
            tp.cancelAll();
            dispatchEventWith(DEACTIVATE);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            onWindowResized(e.window.data1, e.window.data2);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's contents may be lost, so redrawing just the changed parts would not be
            // enough.
            renderer_->invalidate();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            tp.hoverOut(mouseId);
            break;
        }
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        dispatchEventWith(ACTIVATE);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        dispatchEventWith(DEACTIVATE);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports fingers as a mouse with this id. They arrive as finger events below,
        // and taking both would count one touch twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break;
        toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y), sx, sy);
        mousePressed_ = true;
        tp.down(mouseId, sx, sy);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break;
        toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y), sx, sy);
        mousePressed_ = false;
        tp.up(mouseId, sx, sy);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        toStage(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), sx, sy);
        if (mousePressed_)
            tp.move(mouseId, sx, sy);
        else
            tp.hover(mouseId, sx, sy);
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        toStage(static_cast<float>(mx), static_cast<float>(my), sx, sy);
        // A flipped wheel reports the opposite sign, which is turned back here. Each notch counts
        // as 3: a preciseY of -2 on a flipped wheel gives 2 notches and a delta of 6.
        float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        MouseWheelEvent wheel(notches * 3, sx, sy);
        stage_->dispatchEvent(wheel);
        break;
    }
    case SDL_TEXTINPUT:
        textInput(e.text.text);
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        // Other keys keep the low 16 bits of SDL's code: the letter a stays 97, while keys without
        // a character lose the high bit SDL marks them with.
        const int code = k == SDLK_BACKSPACE ? KeyboardEvent::BACKSPACE
                       : k == SDLK_DELETE    ? KeyboardEvent::DELETE
                       : k == SDLK_RETURN || k == SDLK_KP_ENTER ? KeyboardEvent::ENTER
                       : k == SDLK_ESCAPE    ? KeyboardEvent::ESCAPE
                                             : static_cast<int>(k & 0xffff);
        keyDown(code);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The reverse case: touches that SDL makes out of the mouse, already handled as mouse
        // events.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID)
            break;
        // SDL gives finger positions as fractions of the window, so they scale by the stage size
        // directly: 0.5 on a stage 768 wide is 384.
        sx = e.tfinger.x * stage_->stageWidth();
        sy = e.tfinger.y * stage_->stageHeight();
        // Only a press may claim an id; a motion or release of a finger not listed gives -1 and is
        // dropped.
        int id = fingerId(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0)
            break;
        if (e.type == SDL_FINGERDOWN)
            tp.down(id, sx, sy);
        else if (e.type == SDL_FINGERMOTION)
            tp.move(id, sx, sy);
        else {
            tp.up(id, sx, sy);
            // Freed after the release has been delivered, so that a later finger can take the id
            // again.
            fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [id](auto& p) { return p.second == id; }),
                           fingers_.end());
        }
        break;
    }
    default:
        break;
    }
}

// Script coordinates are already in stage units and skip toStage. The script shares the mouse's
// touch id and pressed flag, so its steps and a real mouse act as one pointer.
void NativeStage::pointerDown(float x, float y)
{
    mousePressed_ = true;
    stage_->touchProcessor().down(mouseId, x, y);
}
void NativeStage::pointerMove(float x, float y)
{
    if (mousePressed_)
        stage_->touchProcessor().move(mouseId, x, y);
    else
        stage_->touchProcessor().hover(mouseId, x, y);
}
void NativeStage::pointerUp(float x, float y)
{
    mousePressed_ = false;
    stage_->touchProcessor().up(mouseId, x, y);
}
void NativeStage::pointerHover(float x, float y) { stage_->touchProcessor().hover(mouseId, x, y); }

void NativeStage::textInput(const std::string& text)
{
    KeyboardEvent e(KeyboardEvent::TEXT_INPUT, 0, text);
    stage_->dispatchEvent(e);
}

void NativeStage::keyDown(int keyCode)
{
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode);
    stage_->dispatchEvent(e);
}

namespace {
// The counters are unsigned, so from must not be later than to, or the difference wraps round to a
// huge value.
double msBetween(uint64_t from, uint64_t to)
{
    return static_cast<double>(to - from) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}
} // namespace

// A frame lasts 33.3 ms. If drawing took 10 ms, 23.3 would remain and the limit is LOAD_WORK_MS,
// 20; if it took 25 ms, the limit is 8.3. Once drawing alone exceeds the frame, the limit is
// negative and the answer is false.
bool NativeStage::frameHasTimeLeft() const
{
    const double spent = msBetween(frameStart_, SDL_GetPerformanceCounter());
    return spent < std::min(LOAD_WORK_MS, 1000.0 / FRAME_RATE - drawMs_);
}

void NativeStage::runFrame(double seconds)
{
    frameStart_ = SDL_GetPerformanceCounter();
    // Stopped (in the background), time still passes for timers and tweens, so the app's own
    // timers fire; only the frame broadcast and drawing wait.
    clock_.advance(seconds);
    timeMs_ = clock_.now() * 1000.0;
    stage_->touchProcessor().setTime(clock_.now());
    // Runs after the clock has moved, so waits are measured against this frame's time, and before
    // the stage advances, so its input counts in the same frame.
    if (script_)
        script_->update(timeMs_, *this);
    juggler_.advanceTime(seconds);
    for (size_t i = 0; i < frameHandlers_.size(); ++i)
        frameHandlers_[i](seconds);
    // A frame that is not drawn below leaves this false, and readPicture then draws it on demand.
    drawn_ = false;
    const uint64_t drawStart = SDL_GetPerformanceCounter();
    if (running_) {
        stage_->advanceTime(seconds);
        // Offscreen nobody sees a frame but in its screenshots: only a frame with one is drawn
        // (a picture read later draws the frame then).
        if (!options_.headless || !pendingShots_.empty())
            drawFrame();
    }
    DisplayObject::flushDisposals();
    // Rises at once and falls slowly: after a frame of 16 ms, frames of 4 ms give 12, 9, 6.75,
    // 5.06 and then 4. One quick frame therefore does not make loading claim time the next drawing
    // needs. The disposals are part of the measured time.
    drawMs_ = std::max(msBetween(drawStart, SDL_GetPerformanceCounter()), drawMs_ * 0.75);
}

void NativeStage::drawFrame()
{
    // A backend that keeps no picture between frames draws the whole of a frame it is to read.
    if (!pendingShots_.empty() && !soft_)
        renderer_->invalidate();
    drawStage();
    for (auto& path : pendingShots_)
        if (!saveScreenshot(path)) {
            std::fprintf(stderr, "screenshot %s failed: %s\n", path.c_str(), SDL_GetError());
            // A failed picture does not stop the run or the pictures after it; it only makes the
            // exit code 1.
            failed_ = true;
        }
    pendingShots_.clear();
    // Comes last because SDL's back buffer is undefined after a present, so the screenshots have
    // to be read first.
    renderer_->present();
}

void NativeStage::drawStage()
{
    stage_->draw(*renderer_);
    drawn_ = true;
}

// Draws if needed but does not present, so reading a picture does not itself update the window.
// Called from drawFrame, through saveScreenshot, it finds drawn_ set and only reads the pixels.
bool NativeStage::readPicture(int& width, int& height, std::vector<uint32_t>& pixels)
{
    if (!drawn_) {
        if (!soft_)
            renderer_->invalidate();
        drawStage();
    }
    return renderer_->readPixels(nullptr, width, height, pixels);
}

bool NativeStage::saveScreenshot(const std::string& path)
{
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!readPicture(w, h, px))
        return false;
    // The surface borrows px, which must stay alive and unchanged until the surface is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

int NativeStage::run()
{
    const double step = 1.0 / FRAME_RATE;
    int framesLeft = options_.frames > 0 ? options_.frames : 1;
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t last = SDL_GetPerformanceCounter();
    while (!quit_) {
        if (window_) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                handleEvent(e);
        }
        if (quit_)
            break;
        double dt = step;
        if (!options_.headless) {
            uint64_t now = SDL_GetPerformanceCounter();
            // A stall moves game time by at most a quarter of a second: after a two-second hang,
            // timers and tweens advance 0.25 s rather than jump.
            dt = std::min(0.25, static_cast<double>(now - last) / freq);
            last = now;
        }
        runFrame(dt);
        if (options_.headless) {
            // With a script, its end decides and the frame count is not looked at. Without one,
            // the count is lowered after each frame, so at least one frame runs.
            if (script_ ? script_->finished() : --framesLeft <= 0)
                break;
        } else {
            // last was read before the frame ran, so this covers the frame's whole work: after 10
            // ms, 23.3 are left and the delay is cut to 23.
            uint64_t spent = SDL_GetPerformanceCounter() - last;
            double left = step - static_cast<double>(spent) / freq;
            if (left > 0.001)
                SDL_Delay(static_cast<uint32_t>(left * 1000));
        }
    }
    dispatchEventWith(EXITING);
    return failed_ ? 1 : 0;
}

} // namespace platform
