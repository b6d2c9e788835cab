#pragma once

#include "platform/anim/Timer.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class EventDispatcher;
class Juggler;
} // namespace platform

namespace game {

// What the active-play count reaches of the app; the locator fills it, tests hand in fakes.
struct ActivePlayServices {
    using Handler = std::function<void(const platform::Value&)>;
    platform::EventDispatcher* dispatcher = nullptr;
    // The direct "UserService"."awardActiveTimeBonus" call.
    std::function<void(Handler onResult, Handler onFault)> award;
    // Asks for the time-bonus alert.
    std::function<void()> requestAlert;
    std::function<void(const std::string&)> playSound;
    // A CONFIG number, read at each use.
    std::function<double(const std::string& key)> config;
    std::function<int()> nextLevel;
    // Coins in memory only: the granted award has booked them on the server.
    std::function<void(int)> credit;
    // Attaches the touch watch to the root once; it calls the given function on every touch.
    std::function<void(std::function<void()>)> watchTouches;
};

// The free-coins count of active play: one tick a second while the player keeps touching, a pause
// after FREE_COINS_IDLE_TIME seconds without a touch, and the server's bonus after FREE_COINS_TIME
// ticks. Progress is counted in whole ticks, so 300 ticks are exactly 300.
class ActivePlayTimer {
public:
    using Handler = ActivePlayServices::Handler;
    // Levels up to this one announce the bonus with the alert.
    static constexpr int ALERT_LEVELS = 15;
    static constexpr double CREDIT_DELAY = 1.5;
    // A failed or refused award is asked for again after this many seconds.
    static constexpr double RETRY_DELAY = 30;

    ActivePlayTimer(platform::Juggler& juggler, ActivePlayServices services);
    ~ActivePlayTimer();
    ActivePlayTimer(const ActivePlayTimer&) = delete;
    ActivePlayTimer& operator=(const ActivePlayTimer&) = delete;

    // A fresh count from zero, started (on every load of the player record).
    void restart();
    void stop();
    void onTouch();
    void onTick();

    bool running() const { return timer_.running(); }
    int ticks() const { return ticks_; }
    // 0 to 1; 0 while FREE_COINS_TIME is not a positive number.
    double progress() const;
    int timeToNextCoins() const;
    bool due() const;
    bool awarding() const { return awarding_; }

    void awardActiveTimeBonus(Handler onResult = {}, Handler onFault = {});
    void collectTimeBonus();

private:
    platform::Juggler& juggler_;
    ActivePlayServices services_;
    platform::Timer timer_;
    int ticks_ = 0;
    int lastActivity_ = 0;
    bool awarding_ = false;
    bool watching_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    int period() const;
    int idle() const;
    void onAward(const platform::Value& answer);
    void onAwardFailed();
    void send(const char* type);
};

} // namespace game
