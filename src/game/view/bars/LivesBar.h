#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <string>

namespace game {

// The lives with the countdown to the next one, or how long unlimited lives still run.
class LivesBar : public platform::Sprite {
public:
    static constexpr const char* NORMAL_STATE = "normal";
    static constexpr const char* INFINITE_LIVES_STATE = "infiniteLives";
    static constexpr const char* FULL_TEXT = "--:--";

    explicit LivesBar(const ViewServices& services);
    ~LivesBar() override;
    void dispose() override;

    const std::string& state() const { return state_; }
    const platform::spTextField& livesText() const { return txtLives_; }
    const platform::spTextField& countdownText() const { return txtTime_; }
    // The group shown now (its first child is the bar's picture).
    const platform::spSprite& shownGroup() const { return state_ == INFINITE_LIVES_STATE ? infinite_ : normal_; }

    void onLivesChange();
    void updateTime();

private:
    ViewServices services_;
    std::string state_;
    platform::spSprite normal_, infinite_;
    platform::spTextField txtLives_, txtTime_, txtTimeLeft_;

    bool picturesMissing_ = false;

    void build();
    void setState(const std::string& state);
};

} // namespace game
