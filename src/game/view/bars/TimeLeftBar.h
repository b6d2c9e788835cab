#pragma once

#include "game/view/bars/BarServices.h"
#include "platform/anim/Timer.h"
#include "platform/display/Image.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>

namespace game {

// The time left of a time-mode level and the level's clock: its one-second timer is what counts
// the game model's time down.
class TimeLeftBar : public platform::Sprite {
public:
    static constexpr const char* ADDITIONAL_TIME = "time";
    static constexpr const char* EXTRA_TIME = "extraTime";
    static constexpr int WARNING_SECONDS = 10;

    explicit TimeLeftBar(const BarServices& services);
    ~TimeLeftBar() override;
    void dispose() override;

    void setupListeners(bool add = true);
    platform::Point extraTimeReceiver() const;

    // Seconds left in the current run, never below 0.
    int secondsLeft() const;
    bool playWarning() const { return playWarning_; }

    platform::spImage support;
    platform::spTextField lblTimeLeft;
    platform::spTextField txtTimeLeft;
    std::unique_ptr<platform::Timer> timer;

private:
    BarServices services_;
    bool playWarning_ = false;
    bool subscribed_ = false;

    void onTick();
    void onStartGame(int level);
    void onGameStarted();
    void startTimer();
    void onExecuteHelper(const std::string& id);
};

using spTimeLeftBar = std::shared_ptr<TimeLeftBar>;

} // namespace game
