/*
 * Asks whether to leave a running level and carries out the answer through the same model actions
 * the continue dialogs use. Return closes the dialog and resumes the level from the close
 * callback. Exit closes it, breaks off a tutorial and then ends the level with the exit end type.
 * An END_GAME event from elsewhere just closes it. The first of these to come sets done_, which
 * shuts out the others.
 */
#include "game/view/alerts/ExitGameAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/events/GameEvent.h"
#include "game/model/GameModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/event/EventDispatcher.h"

namespace game {

ExitGameAlert::ExitGameAlert(const ViewServices& services)
    : services_(services), actions_(ContinueServices::from(services.models))
{
}

ExitGameAlert::~ExitGameAlert()
{
    // A disposed alert let go of its listeners already; its dispatcher may be gone by now.
    if (auto* d = services_.dispatcher; d && !isDisposed())
        d->removeListenersOf(this);
}

void ExitGameAlert::createChildren()
{
    support = DialogParts::image(services_, *this, "panels/alertBack", "ExitGameAlert.support");
    title = services_.text("alert_exit_title");
    titleStyle = core::LayoutManager::askStyle("ExitGameAlert.titleStyle");
    message = services_.text("alert_exit_body");
    messageStyle = core::LayoutManager::askStyle("ExitGameAlert.messageStyle");
    Alert::createChildren();
    boy_ = DialogParts::image(services_, *this, "panels/boyIdle", "ExitGameAlert.characterBoy");
    girl_ = DialogParts::image(services_, *this, "panels/girlIdle", "ExitGameAlert.characterGirl");
    icon_ = DialogParts::image(services_, *this, "loseLifeIcon", "ExitGameAlert.icon");
    // The pictures are added before the buttons and take no touches of their own.
    for (auto* p : {&boy_, &girl_, &icon_})
        (*p)->setTouchable(false);
    resumeButton_ = DialogParts::button(services_, *this, "panels/shareBonusButton", "ExitGameAlert.resumeButton", "button_return",
                                        [this] { onReturn(); });
    closeButton = DialogParts::button(services_, *this, "panels/endGameButton", "ExitGameAlert.closeButton", "button_exit",
                                      [this] { onExit(); });
    // A level that ends meanwhile (its finale, a screen change) leaves nothing to exit.
    if (auto* d = services_.dispatcher)
        d->addEventListener(GameEvent::END_GAME, [this](platform::Event&) {
            // When onExit caused the event, done_ is already set and the dialog is not closed
            // twice.
            if (!done_) {
                done_ = true;
                close();
            }
        }, this);
}

void ExitGameAlert::onReturn()
{
    if (done_ || isClosing())
        return;
    // Set before close, so a second tap or an END_GAME during the closing has no effect.
    done_ = true;
    // The callback keeps its own copy of the function and needs nothing from the alert when it
    // runs.
    auto resume = actions_.resumeGame;
    close([resume] {
        if (resume)
            resume();
    });
}

void ExitGameAlert::onExit()
{
    if (done_ || isClosing())
        return;
    done_ = true;
    close();
    // The tutorial is broken off before the level ends, so no following step is brought up by the
    // exit.
    if (actions_.breakTutorial)
        actions_.breakTutorial();
    // A level already won runs on to its finale's end: the model ignores the exit then.
    if (actions_.endGame)
        actions_.endGame(GameModel::END_EXIT);
}

void ExitGameAlert::dispose()
{
    // Makes a repeated dispose harmless; the listeners go first because they hold a bare this.
    if (isDisposed())
        return;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    resumeButton_.reset();
    boy_.reset(), girl_.reset(), icon_.reset();
    Alert::dispose();
}

} // namespace game
