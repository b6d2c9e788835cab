#pragma once

#include "core/ui/Alert.h"
#include "game/view/alerts/ContinueAlert.h"

namespace game {

// A paused level with one button that resumes it. Registered, though nothing asks for it.
class PausedGameAlert : public core::Alert {
public:
    explicit PausedGameAlert(const ViewServices& services);
    void dispose() override;

protected:
    void createChildren() override;

private:
    ViewServices services_;
    ContinueServices actions_;
    core::spButton resumeButton_;
};

} // namespace game
