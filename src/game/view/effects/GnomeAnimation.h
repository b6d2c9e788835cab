#pragma once

#include "platform/anim/DelayedCall.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Juggler;
}

namespace game {

// The fairy mascot: a frame animation that idles two or three runs in a row and then rests on its
// rest pose, again every 25 s. Placed by its centre.
class GnomeAnimation : public platform::Sprite {
public:
    static constexpr const char* IDLE = "fairyIdle";
    static constexpr int FPS = 20;
    static constexpr int REST_FRAME = 17;
    static constexpr double IDLE_INTERVAL = 25;

    using Frames = std::function<std::vector<platform::spTexture>(const std::string& prefix)>;

    // frames: the pictures of an animation by prefix (none without); the juggler defaults to the
    // main one.
    explicit GnomeAnimation(Frames frames = {}, platform::Juggler* juggler = nullptr);
    ~GnomeAnimation() override;

    void idle();
    void dispose() override;

    const platform::spMovieClip& clip() const { return clip_; }
    const std::string& currentAnimation() const { return current_; }
    int runsLeft() const { return runsLeft_; }

private:
    Frames frames_;
    platform::Juggler* juggler_;
    platform::spSprite holder_;
    platform::spMovieClip clip_;
    std::string current_;
    int runsLeft_ = 0;
    platform::DelayedCallPtr idleTimer_;

    void makeClip(const std::string& name);
    void dropClip();
    void onClipComplete();
};

using spGnomeAnimation = std::shared_ptr<GnomeAnimation>;

} // namespace game
