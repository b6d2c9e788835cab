/*
 * Turns the init object into a ServerError and shows its text with an OK button. Closing starts
 * the base class's exit, runs the request's callback and, for a fatal error, ends the app, in that
 * order.
 */
#include "game/view/alerts/ServerErrorAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/view/components/DialogParts.h"

namespace game {

bool ServerErrorAlert::isFatal() const
{
    // Before the children exist the answer is parsed from the init object; afterwards the value
    // stored by createChildren holds.
    return built_ ? fatal_ : ServerError::fromInit(initObj).fatal;
}

void ServerErrorAlert::createChildren()
{
    const ServerError error = ServerError::fromInit(initObj);
    fatal_ = error.fatal;
    built_ = true;
    support = DialogParts::image(services_, *this, "panels/alertBack", "ServerErrorAlert.support");
    title = services_.text("alert_serverError_title");
    titleStyle = core::LayoutManager::askStyle("ServerErrorAlert.titleStyle");
    message = services_.text(error.error, DialogParts::params(error.errorParams));
    messageStyle = core::LayoutManager::askStyle("ServerErrorAlert.messageStyle");
    boy_ = DialogParts::image(services_, *this, "panels/boyIdle", "ServerErrorAlert.characterBoy");
    girl_ = DialogParts::image(services_, *this, "panels/girlSad2", "ServerErrorAlert.characterGirl");
    okButton_ = DialogParts::button(services_, *this, "panels/okButton", "ServerErrorAlert.okButton", "button_ok",
                                    [this] { close(); });
    Alert::createChildren();
}

void ServerErrorAlert::close(std::function<void()> onClose)
{
    // A repeated close is ignored, so the callback and the app's exit are not triggered again.
    if (isDisposed() || isClosing())
        return;
    // The fatal flag and the callback are taken before the base close, so nothing it changes can
    // affect the steps below.
    const bool fatal = isFatal();
    auto callback = initCallback;
    Alert::close(std::move(onClose));
    if (callback)
        callback();
    // Comes after the callback, which thus gets its turn before the app ends.
    if (fatal && services_.exitApp)
        services_.exitApp();
}

void ServerErrorAlert::dispose()
{
    boy_.reset();
    girl_.reset();
    okButton_.reset();
    Alert::dispose();
}

} // namespace game
