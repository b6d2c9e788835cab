/*
 * Closes the panel through the base class and then sends the tutorials one trigger, however often
 * close is called.
 */
#include "game/view/panels/ReturnToMapPanel.h"

#include "game/events/TutorialEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

void ReturnToMapPanel::close(std::function<void()> onClose)
{
    // Read before the base close, which changes this state; read afterwards, even a first close
    // would look like a repeated one and send nothing.
    const bool already = isClosing() || isDisposed();
    Panel::close(std::move(onClose));
    if (already || sent_)
        return;
    sent_ = true;
    sendReturnToMap(services_);
}

void ReturnToMapPanel::sendReturnToMap(const ViewServices& services)
{
    platform::EventDispatcher* d = services.dispatcher;
    if (!d)
        return;
    const UserModel* user = services.models.user;
    platform::Value data = platform::Value::object();
    data.set("trigger", TutorialsModel::TUTORIAL_TRIGGER_RETURN_TO_MAP);
    // Without a user model the trigger names level 1.
    data.set("triggerValue", user ? user->nextLevel() : 1);
    TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL, data);
    d->dispatchEvent(e);
}

} // namespace game
