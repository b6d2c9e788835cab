#pragma once

#include <memory>
#include <type_traits>

namespace platform {

class Juggler;

namespace detail {
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
} // namespace detail

// What may stand as a target by reference: an object itself, not a pointer to it.
template <typename T>
concept PlainTarget = !std::is_pointer_v<std::remove_cvref_t<T>> && !detail::IsSharedPtr<std::remove_cvref_t<T>>::value;

// What a juggler advances: tweens and timelines. Each has a target (what "the tweens of X" means)
// and an owner (whose disposal cancels it; the target unless told otherwise). When the target is
// held by a shared pointer the animatable also keeps a weak guard, so a target that is gone is
// never written to, even when nobody cancelled its tweens.
class Animatable : public std::enable_shared_from_this<Animatable> {
public:
    Animatable(const Animatable&) = delete;
    Animatable& operator=(const Animatable&) = delete;
    virtual ~Animatable();

    const void* target() const { return target_; }
    const void* owner() const { return owner_; }
    void setOwner(const void* owner) { owner_ = owner; }

    // In a juggler and not finished (also while paused or waiting for its delay).
    bool isActive() const { return juggler_ != nullptr; }
    bool isPaused() const { return paused_; }
    void pause() { paused_ = true; }
    // Unpauses and, when it had left its juggler (finished or killed), puts it back.
    void play();
    // Leaves its juggler without another callback.
    void kill();
    // Jumps to the end, runs the callbacks that ending runs, and leaves its juggler.
    virtual void complete() = 0;
    // Tweens and timelines are what removeTweens, completeTweens and containsTweens look at.
    virtual bool isTween() const { return true; }

protected:
    Animatable(const void* target, std::weak_ptr<const void> guard, bool guarded);
    bool targetGone() const { return guarded_ && guard_.expired(); }
    // Moves on by dt seconds; called by the juggler, or by the timeline that holds it.
    virtual void advance(double dt) = 0;
    // Called when it goes back into a juggler through play().
    virtual void onReplay() {}
    void leaveJuggler();
    // Back into the juggler it last ran in, as it stands.
    void rejoin();
    // Bumped by kill and rewinds, so code that ran a callback can tell its state was reset.
    unsigned serial_ = 0;

private:
    friend class Juggler;
    friend class Timeline;
    const void* target_;
    const void* owner_;
    std::weak_ptr<const void> guard_;
    bool guarded_;
    bool paused_ = false;
    Juggler* listedIn_ = nullptr; // whose list still holds it (removal is compacted later)
    Juggler* juggler_ = nullptr;
    std::weak_ptr<Juggler*> home_; // the juggler it last ran in, for play()
};

} // namespace platform
