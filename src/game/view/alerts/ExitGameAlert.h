#pragma once

#include "core/ui/Alert.h"
#include "game/view/alerts/ContinueAlert.h"
#include "platform/display/Image.h"

namespace game {

// Asks whether the player really leaves a running level: Return resumes it, Exit ends it as lost.
class ExitGameAlert : public core::Alert {
public:
    explicit ExitGameAlert(const ViewServices& services);
    ~ExitGameAlert() override;
    void dispose() override;

    const core::spButton& resumeButton() const { return resumeButton_; }
    const core::spButton& exitButton() const { return closeButton; }
    void onReturn();
    void onExit();

protected:
    void createChildren() override;

private:
    ViewServices services_;
    ContinueServices actions_;
    core::spButton resumeButton_;
    platform::spImage boy_, girl_, icon_;
    bool done_ = false;
};

} // namespace game
