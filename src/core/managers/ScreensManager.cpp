/*
 * Keeps one current screen on a layer or container and moves to another at once or with a
 * cross-fade. A push or pop looks the target up by name, and only when there is one does switchTo
 * hide or fade out the current screen and show the next. Showing and hiding follow the mode,
 * either changing the display list or toggling visibility. Both then call the screen's own show or
 * hide and report it to a container parent.
 */
#include "core/managers/ScreensManager.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayersManager.h"
#include "core/service/LogUtil.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"

#include <stdexcept>

namespace core {

using platform::DisplayObject;

// Each constructor sets just one of layers_ and parent_; showScreen chooses by layers_, notify by
// parent_.
ScreensManager::ScreensManager(LayersManager* layers, int layer) : layers_(layers), layer_(layer)
{
    if (!layers_)
        throw std::invalid_argument("Invalid screens parent");
}

ScreensManager::ScreensManager(platform::DisplayObjectContainer* parent) : parent_(parent)
{
    if (!parent_)
        throw std::invalid_argument("Invalid screens parent");
}

ScreensManager::~ScreensManager()
{
    // Pending fades call back into this manager.
    for (auto& [name, s] : screens_)
        juggler_.removeTweens(s.get());
    // A current screen made from a class is not in screens_, and one fading out is no longer
    // current_ either, so each needs its own pass.
    if (current_)
        juggler_.removeTweens(current_.get());
    for (auto& w : fadingOut_)
        if (auto s = w.lock())
            juggler_.removeTweens(s.get());
}

void ScreensManager::registerScreen(const std::string& name, const spScreen& screen)
{
    screens_[name] = screen;
    // In this mode showing only turns visibility on; the manager does not add the screen to the
    // display tree.
    if (screen && mode_ == VISIBILITY_MODE)
        screen->setVisible(false);
}

void ScreensManager::registerScreenClass(const std::string& name, std::function<spScreen()> make,
                                         std::function<bool(const Screen*)> isInstance)
{
    classes_[name] = {std::move(make), std::move(isInstance)};
    // A freshly made screen has no place on the display list yet, so the whole manager, registered
    // instances included, changes to adding and removing screens.
    mode_ = DISPLAY_LIST_MODE;
}

spScreen ScreensManager::getScreen(const std::string& name) const
{
    // An instance wins over a class of the same name; the class path builds a new screen at each
    // call.
    auto s = screens_.find(name);
    if (s != screens_.end() && s->second)
        return s->second;
    auto c = classes_.find(name);
    if (c != classes_.end() && c->second.make)
        return c->second.make();
    return nullptr;
}

std::optional<std::string> ScreensManager::currentScreenName() const
{
    if (!current_)
        return std::nullopt;
    for (const auto& [name, s] : screens_)
        if (s == current_)
            return name;
    // Class-made screens are matched by type in name order, so when two names accept the same
    // screen the first in the map is reported.
    for (const auto& [name, c] : classes_)
        if (c.isInstance && c.isInstance(current_.get()))
            return name;
    return std::nullopt;
}

void ScreensManager::push(const std::string& name, const platform::Value& initObj, bool fading)
{
    // An unknown name would leave no screen shown: the player stays where they are.
    spScreen next = getScreen(name);
    if (!next) {
        LogUtil::debugLine("No such screen '" + name + "'; staying on the current one");
        return;
    }
    stack_.push_back(name);
    switchTo(next, initObj, fading);
}

void ScreensManager::pop(bool fading)
{
    if (stack_.empty()) {
        LogUtil::debugLine("Trying to pop empty ScreensManager.");
        return;
    }
    const std::string leaving = stack_.back();
    stack_.pop_back();
    if (stack_.empty())
        return;
    spScreen next = getScreen(stack_.back());
    if (!next) {
        LogUtil::debugLine("No such screen '" + stack_.back() + "'; staying on the current one");
        // Puts the name back so the stack still matches the screen shown: with A, B on it and A
        // not found, it is A, B again.
        stack_.push_back(leaving);
        return;
    }
    // The init object of the earlier push is not kept, so a screen returned to gets an empty one.
    switchTo(next, platform::Value(), fading);
}

void ScreensManager::switchTo(const spScreen& next, const platform::Value& initObj, bool fading)
{
    auto& juggler = juggler_;
    if (current_) {
        spScreen outgoing = current_;
        if (fading) {
            // A fade-in still running would pull alpha against the fade-out.
            juggler.removeTweens(outgoing.get());
            auto t = juggler.tween(outgoing, Screen::SCREEN_FADE_TIME, Screen::SCREEN_FADE_EASING);
            t->to(platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(*outgoing), 0);
            std::weak_ptr<Screen> weak = outgoing;
            // Drops entries whose screen is gone or whose fade has ended, so the list does not
            // grow with each faded switch.
            std::erase_if(fadingOut_, [&](const std::weak_ptr<Screen>& w) {
                auto s = w.lock();
                return !s || !juggler.containsTweens(s.get());
            });
            fadingOut_.push_back(weak);
            t->onComplete([this, weak] {
                if (auto sp = weak.lock())
                    hideScreen(sp);
            });
        } else {
            hideScreen(outgoing);
        }
    }
    current_.reset();

    // A screen still fading out is hidden now, so its hide comes before this show.
    juggler.completeTweens(next.get());
    current_ = next;
    showScreen(next, initObj);
    if (fading) {
        // Must follow showScreen, which puts alpha at 1; the fade then runs from 0 to 1.
        next->setAlpha(0);
        auto t = juggler.tween(next, Screen::SCREEN_FADE_TIME, Screen::SCREEN_FADE_EASING);
        t->to(platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(*next), 1);
    }
}

void ScreensManager::showScreen(const spScreen& screen, const platform::Value& initObj)
{
    if (mode_ == DISPLAY_LIST_MODE) {
        if (layers_)
            layers_->addChild(screen, layer_);
        else
            parent_->addChild(screen);
    } else {
        screen->setVisible(true);
    }
    // An earlier fade-out leaves a registered instance at alpha 0.
    screen->setAlpha(1);
    screen->show(initObj);
    notify(ScreenEvent::ON_SHOW, screen.get());
}

void ScreensManager::hideScreen(const spScreen& screen)
{
    // Runs at once or when a fade-out ends, and uses the mode set at that moment.
    if (mode_ == DISPLAY_LIST_MODE)
        screen->removeFromParent(false);
    else
        screen->setVisible(false);
    screen->hide();
    notify(ScreenEvent::ON_HIDE, screen.get());
}

void ScreensManager::notify(const char* type, Screen* screen)
{
    // Only a container parent hears of it; the layer manager is no dispatcher.
    if (!parent_)
        return;
    ScreenEvent e(type, screen);
    parent_->dispatchEvent(e);
}

} // namespace core
