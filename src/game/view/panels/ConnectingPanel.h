/*
 * Keeps the two facts whose order is not fixed, that the children exist and that the login failed,
 * as separate flags; the failure is shown once both hold.
 */
#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "platform/anim/Ticker.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <string>

namespace game {

// Shows that a social login is under way: closes when the player's state has loaded again, and
// says so when the login fails.
class ConnectingPanel : public core::Panel {
public:
    // Given to the body field just before the error text replaces the waiting text.
    static constexpr float ERROR_BODY_HEIGHT = 212;

    explicit ConnectingPanel(const ViewServices& services);
    ~ConnectingPanel() override;
    void dispose() override;

    bool built() const { return built_; }
    bool failed() const { return failed_; }
    // This and the accessors below return empty pointers until createChildren has run and again
    // after dispose.
    const platform::spImage& spinner() const { return spinner_; }
    const core::spButton& okButton() const { return okButton_; }
    const platform::spTextField& titleField() const { return txtTitle_; }
    const platform::spTextField& body() const { return txtBody_; }

protected:
    void createChildren() override;

private:
    ViewServices services_;
    platform::spImage support_, spinner_, girl_, boy_;
    platform::spTextField txtTitle_, txtBody_;
    core::spButton okButton_;
    // Set only while the spinner turns.
    platform::TickerPtr turning_;
    bool built_ = false;
    bool failed_ = false;
    bool listening_ = false;
    // Text key, not the text itself; the failure listener picks it before showFailure looks it up.
    std::string errorBody_ = "panel_connecting_error_body";

    void onLoginFailed();
    void showFailure();
    void stopListening();
};

} // namespace game
