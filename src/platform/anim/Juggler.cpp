#include "platform/anim/Juggler.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kEpsilon = 1e-9;
constexpr int kMaxPasses = 16;

// Never destroyed: objects released during static teardown still ask them.
std::vector<Juggler*>& liveJugglers()
{
    static auto* list = new std::vector<Juggler*>;
    return *list;
}

std::vector<void (*)(const void*)>& disposeHooks()
{
    static auto* hooks = new std::vector<void (*)(const void*)>;
    return *hooks;
}

// Keeps lists from being compacted while they are walked, also when a callback throws.
struct Walk {
    explicit Walk(int& depth) : depth_(depth) { ++depth_; }
    ~Walk() { --depth_; }
    int& depth_;
};
} // namespace

Juggler::Juggler() : self_(std::make_shared<Juggler*>(this)) { liveJugglers().push_back(this); }

Juggler::~Juggler()
{
    std::erase(liveJugglers(), this);
    for (auto& a : objects_) {
        if (a->juggler_ == this)
            a->juggler_ = nullptr;
        if (a->listedIn_ == this)
            a->listedIn_ = nullptr;
    }
    for (auto& c : calls_) {
        if (c->juggler_ == this)
            c->juggler_ = nullptr;
        if (c->listedIn_ == this)
            c->listedIn_ = nullptr;
    }
}

void Juggler::disposeOwner(const void* owner)
{
    if (!owner)
        return;
    for (Juggler* j : liveJugglers())
        j->removeByOwner(owner);
    for (auto hook : disposeHooks())
        hook(owner);
}

void Juggler::addDisposeHook(void (*hook)(const void* owner))
{
    auto& hooks = disposeHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

void Juggler::add(const std::shared_ptr<Animatable>& a)
{
    if (!a || a->juggler_ == this)
        return;
    if (a->juggler_)
        a->juggler_->detach(*a);
    a->juggler_ = this;
    a->home_ = self_;
    if (a->listedIn_ != this) {
        objects_.push_back(a);
        a->listedIn_ = this;
    }
}

void Juggler::detach(Animatable& a)
{
    if (a.juggler_ != this)
        return;
    // Only marked: the list may hold the last reference, and the object may be inside its own
    // callback. The list is compacted between walks.
    a.juggler_ = nullptr;
    dirty_ = true;
}

void Juggler::detach(DelayedCall& c)
{
    if (c.juggler_ != this)
        return;
    c.juggler_ = nullptr;
    dirty_ = true;
}

void Juggler::compact()
{
    if (!dirty_ || depth_ > 0)
        return;
    dirty_ = false;
    // The removed entries die only after both lists are whole again: a dying call may own the
    // last hold on a display object whose destructor walks these lists.
    std::vector<std::shared_ptr<Animatable>> deadObjects;
    std::vector<DelayedCallPtr> deadCalls;
    auto sweep = [this](auto& list, auto& dead) {
        size_t kept = 0;
        for (auto& e : list) {
            if (e->juggler_ == this) {
                if (&list[kept] != &e)
                    list[kept] = std::move(e);
                ++kept;
                continue;
            }
            if (e->listedIn_ == this)
                e->listedIn_ = nullptr;
            dead.push_back(std::move(e));
        }
        list.resize(kept);
    };
    sweep(objects_, deadObjects);
    sweep(calls_, deadCalls);
}

DelayedCallPtr Juggler::delayCall(const void* owner, double seconds, DelayedCall::Callback fn, int repeatCount)
{
    return schedule(owner, {}, false, seconds, std::move(fn), repeatCount);
}

DelayedCallPtr Juggler::schedule(const void* owner, std::weak_ptr<const void> guard, bool guarded, double seconds,
                                 DelayedCall::Callback fn, int repeatCount)
{
    DelayedCallPtr c(new DelayedCall(std::move(fn), std::max(0.0, seconds), std::max(0, repeatCount), owner,
                                     std::move(guard), guarded));
    c->start_ = time_;
    c->due_ = time_ + c->interval_;
    c->seq_ = ++seq_;
    // Made now for now: it waits for the next advance, so a call that makes itself again cannot
    // hold a frame for ever.
    c->eligibleFrom_ = (advancing_ && c->due_ <= time_ + kEpsilon) ? advanceId_ + 1 : 0;
    c->juggler_ = this;
    c->listedIn_ = this;
    calls_.push_back(c);
    return c;
}

DelayedCall* Juggler::nextDue(double until) const
{
    DelayedCall* best = nullptr;
    for (const auto& c : calls_) {
        if (c->juggler_ != this || c->eligibleFrom_ > advanceId_ || c->due_ > until + kEpsilon)
            continue;
        if (!best || c->due_ < best->due_ - kEpsilon ||
            (c->due_ <= best->due_ + kEpsilon && c->seq_ < best->seq_))
            best = c.get();
    }
    return best;
}

void Juggler::fire(DelayedCall& c)
{
    if (c.guarded_ && c.guard_.expired()) {
        detach(c);
        return;
    }
    ++c.count_;
    if (c.repeatCount_ > 0 && c.count_ >= c.repeatCount_) {
        detach(c);
    } else {
        c.due_ = c.start_ + (c.count_ + 1) * c.interval_;
        if (c.due_ <= time_ + kEpsilon)
            c.eligibleFrom_ = advanceId_ + 1;
    }
    if (c.fn_)
        c.fn_(); // the list keeps c alive until the walk ends
}

void Juggler::advanceObjects(double dt)
{
    // Objects added meanwhile wait for the next step; the list's own pointers keep each one alive
    // while it runs, since nothing is compacted during the walk.
    const size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        Animatable* a = objects_[i].get();
        if (a->juggler_ == this)
            a->advance(dt);
    }
}

void Juggler::advanceTime(double seconds)
{
    if (advancing_)
        return; // a callback cannot advance the juggler that runs it
    compact();
    advancing_ = true;
    ++advanceId_;
    {
        Walk walk(depth_);
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{advancing_};
        const double target = time_ + std::max(0.0, seconds);
        // Tweens are brought up to each due call, but only so many times a frame: after a long
        // stall (thousands of ticks due at once) they catch up in one pass at the end.
        double objectsAt = time_;
        int passes = 0;
        while (DelayedCall* c = nextDue(target)) {
            const double at = std::min(c->due_, target);
            if (at > time_)
                time_ = at;
            if (time_ > objectsAt && passes < kMaxPasses) {
                advanceObjects(time_ - objectsAt);
                objectsAt = time_;
                ++passes;
            }
            fire(*c);
        }
        if (target > objectsAt || passes == 0)
            advanceObjects(target - objectsAt);
        time_ = target;
    }
    compact();
}

void Juggler::sync(const Clock& clock)
{
    const double now = clock.now();
    const std::optional<double> last = lastSync_;
    lastSync_ = now; // first, so a throwing callback does not make the next frame count twice
    if (last && now > *last)
        advanceTime(now - *last);
}

void Juggler::removeTweens(const void* target)
{
    {
        Walk walk(depth_);
        for (size_t i = 0; i < objects_.size(); ++i) {
            Animatable* a = objects_[i].get();
            if (a->juggler_ == this && a->target_ == target && a->isTween())
                a->kill();
        }
    }
    compact();
}

void Juggler::completeTweens(const void* target)
{
    {
        Walk walk(depth_);
        const size_t n = objects_.size();
        for (size_t i = 0; i < n; ++i) {
            Animatable* a = objects_[i].get();
            if (a->juggler_ == this && a->target_ == target && a->isTween()) {
                a->complete();
                if (a->juggler_ == this && a->target_ == target && a->isTween())
                    a->kill(); // one that restarted itself from its callback still goes
            }
        }
    }
    compact();
}

bool Juggler::containsTweens(const void* target) const
{
    return std::any_of(objects_.begin(), objects_.end(),
                       [&](const auto& a) { return a->juggler_ == this && a->target_ == target && a->isTween(); });
}

void Juggler::removeByOwner(const void* owner)
{
    {
        Walk walk(depth_);
        for (size_t i = 0; i < objects_.size(); ++i) {
            Animatable* a = objects_[i].get();
            if (a->juggler_ == this && a->owner_ == owner)
                a->kill();
        }
        for (auto& c : calls_)
            if (c->juggler_ == this && c->owner_ == owner)
                detach(*c);
    }
    compact();
}

void Juggler::removeDelayedCalls(const void* owner)
{
    {
        Walk walk(depth_);
        for (auto& c : calls_)
            if (c->juggler_ == this && c->owner_ == owner)
                detach(*c);
    }
    compact();
}

bool Juggler::containsDelayedCalls(const void* owner) const
{
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const auto& c) { return c->juggler_ == this && c->owner_ == owner; });
}

void Juggler::purge()
{
    {
        Walk walk(depth_);
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]->juggler_ == this)
                objects_[i]->kill();
        for (auto& c : calls_)
            detach(*c);
    }
    compact();
}

size_t Juggler::activeCount() const
{
    size_t n = 0;
    for (const auto& a : objects_)
        n += a->juggler_ == this;
    for (const auto& c : calls_)
        n += c->juggler_ == this;
    return n;
}

} // namespace platform
