/*
 * Hands the close to the base panel and then, through the shared Context, dispatches the tutorial
 * trigger with the player's next level, or 0 without a player; a panel already closing or disposed
 * ignores the call.
 */
#include "game/view/panels/PromptPanel.h"

#include "game/controller/Context.h"
#include "game/events/TutorialEvent.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

void PromptPanel::close(std::function<void()> onClose)
{
    if (isClosing() || isDisposed())
        return;
    core::Panel::close(std::move(onClose));
    auto* d = Context::dispatcher();
    const UserModel* user = Context::userModel();
    if (!d)
        return;
    platform::Value data = platform::Value::object();
    data.set("trigger", TUTORIAL_TRIGGER_RETURN_TO_MAP);
    data.set("triggerValue", user ? user->nextLevel() : 0);
    TutorialEvent e(TutorialEvent::TRIGGER_TUTORIAL, data);
    d->dispatchEvent(e);
}

} // namespace game
