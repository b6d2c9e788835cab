#pragma once

#include "core/ui/Alert.h"
#include "game/view/alerts/ContinueAlert.h"

namespace game {

// A paused level with one button that resumes it. Registered, though nothing asks for it.
class PausedGameAlert : public core::Alert {
public:
    explicit PausedGameAlert(ContinueServices services = ContinueServices::fromContext());
    void dispose() override;

protected:
    void createChildren() override;

private:
    ContinueServices services_;
    core::spButton resumeButton_;
};

} // namespace game
