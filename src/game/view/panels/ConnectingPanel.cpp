/*
 * Waits for the outcome of a login and shows it. Listening starts in the constructor, so an answer
 * that comes before the children exist is not lost: a loaded user closes the panel, while a
 * failure is stored and shown as soon as createChildren has run. A failure stops the spinner and
 * brings up the OK button, which until then is hidden.
 */
#include "game/view/panels/ConnectingPanel.h"

#include "core/managers/LayoutManager.h"
#include "game/events/UserEvent.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"

#include <numbers>

namespace game {

ConnectingPanel::ConnectingPanel(const ViewServices& services) : services_(services)
{
    if (auto* d = services_.dispatcher) {
        listening_ = true;
        d->addEventListener(UserEvent::USER_LOADED, [this](platform::Event&) { close(); }, this);
        d->on<UserEvent>(UserEvent::USER_LOGIN_FAILED, this, [this](UserEvent& e) {
            // The player learns why: a cancelled dialog and a failed merge have their own words.
            const std::string reason = e.reason.value_or("");
            errorBody_ = reason == "cancelled"     ? "panel_connecting_cancelled_body"
                         : reason == "mergeFailed" ? "panel_connecting_mergeError_body"
                                                   : "panel_connecting_error_body";
            onLoginFailed();
        });
    }
}

// Covers a panel destroyed without dispose: the listeners hold a bare pointer to it.
ConnectingPanel::~ConnectingPanel() { stopListening(); }

void ConnectingPanel::stopListening()
{
    if (!listening_)
        return;
    listening_ = false;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
}

void ConnectingPanel::createChildren()
{
    support_ = DialogParts::image(services_, *this, "panels/alertBack", "ConnectingPanel.support");
    txtTitle_ = DialogParts::text(*this, "ConnectingPanel.txtTitle", services_.text("panel_connecting_title"));
    txtBody_ = DialogParts::text(*this, "ConnectingPanel.txtBody", services_.text("panel_connecting_body"));
    spinner_ = DialogParts::image(services_, *this, "spinner", "ConnectingPanel.spinner");
    // Turns about its centre with its top-left corner where the layout puts it.
    const float half_w = spinner_->width() / 2, half_h = spinner_->height() / 2;
    // A spinner 80 wide at x 100 gets its pivot at 40 and moves to 140, so its left edge is still
    // at 100.
    spinner_->setPivot(half_w, half_h);
    spinner_->setX(spinner_->x() + half_w);
    spinner_->setY(spinner_->y() + half_h);
    // The ticker holds its own reference to the picture, so a frame callback does not depend on
    // the spinner_ member.
    platform::spImage spin = spinner_;
    turning_ = services_.jug().onEachFrame(*this, [spin](double dt) {
        // The turn follows elapsed time, not frames: a dt of 0.25 adds a quarter turn.
        spin->setRotation(static_cast<float>(spin->rotation() + 2 * std::numbers::pi * dt));
    });
    girl_ = DialogParts::image(services_, *this, "panels/girl", "ConnectingPanel.characterGirl");
    boy_ = DialogParts::image(services_, *this, "panels/boy", "ConnectingPanel.characterBoy");
    okButton_ = DialogParts::button(services_, *this, "panels/okButton", "ConnectingPanel.okButton", "button_ok", [this] { close(); });
    okButton_->setVisible(false);
    built_ = true;
    // A failure reported before the panel was built is shown now.
    if (failed_)
        showFailure();
    Panel::createChildren();
}

void ConnectingPanel::onLoginFailed()
{
    failed_ = true;
    if (built_)
        showFailure();
}

void ConnectingPanel::showFailure()
{
    // Uses the text fields, the spinner and the button without checks, so callers must make sure
    // built_ is set.
    txtTitle_->setText(services_.text("panel_connecting_error_title"));
    txtBody_->setHeight(ERROR_BODY_HEIGHT);
    txtBody_->setText(services_.text(errorBody_));
    // Already empty when a second failure arrives, which then only changes the text.
    if (turning_) {
        turning_->kill();
        turning_.reset();
    }
    spinner_->setVisible(false);
    okButton_->setVisible(true);
}

void ConnectingPanel::dispose()
{
    // Has to come first: built_ stays true, so a failure arriving after the resets would make
    // showFailure use empty pointers.
    stopListening();
    if (turning_) {
        turning_->kill();
        turning_.reset();
    }
    support_.reset();
    spinner_.reset();
    girl_.reset();
    boy_.reset();
    txtTitle_.reset();
    txtBody_.reset();
    okButton_.reset();
    Panel::dispose();
}

} // namespace game
