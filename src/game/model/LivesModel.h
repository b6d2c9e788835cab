#pragma once

#include "game/model/ModelServices.h"
#include "platform/anim/Timer.h"
#include "platform/value/Value.h"

#include <optional>
#include <string>

namespace platform {
class Juggler;
}

namespace game {

// The player's lives: one is taken at a level's start and given back on a win; missing lives
// refill one every CONFIG FREE_LIFE_TIME seconds up to the slots, also while the app is closed
// (from the stored time stamp); while unlimited lives run, none is taken or given. Every change
// is mirrored under `lives` of the active account record and queued as a "LivesService" call.
class LivesModel {
public:
    static constexpr int FULL_LIVES_NOTIFICATION = 111;

    // The refill timer runs on the juggler, whose time is the run-time clock of the ticks.
    explicit LivesModel(platform::Juggler& juggler);
    LivesModel(const LivesModel&) = delete;
    LivesModel& operator=(const LivesModel&) = delete;

    void setServices(ModelServices services) { services_ = std::move(services); }
    const ModelServices& services() const { return services_; }

    // A record that is not an object counts as {lives 4, lifeSlots 4, freeLives 0}.
    void loadLives(const platform::Value& record);
    void removeLife();
    void addLife();

    int fullLives() const;
    int lifeSlots() const { return lifeSlots_; }
    double lives() const { return lives_; }
    bool hasUnlimitedLives() const { return unlimitedLivesTimeLeft_ > 0; }
    bool hasMaximumLives() const { return fullLives() == lifeSlots_; }
    int unlimitedLivesTimeLeft() const { return unlimitedLivesTimeLeft_; }
    int timeToNextLife() const;
    std::string timeLeftForUnlimitedLives() const;
    bool isTimerRunning() const { return livesTimer_.running(); }

    // One step of the refill; the timer calls it every second.
    void onTick();

private:
    ModelServices services_;
    platform::Juggler& juggler_;
    double lives_ = 0;
    int lifeSlots_ = 0;
    int unlimitedLivesTimeLeft_ = 0;
    // Seconds on the run-time clock; none until the first tick after a start.
    std::optional<double> lastTickTime_;
    platform::Timer livesTimer_;

    static double snapped(double lives);
    static int wholeSeconds(double seconds);
    double freeLifeTime() const;
    double runTime() const;
    void send(const char* type);
    void updateSO();
    void updateLivesNotification();
};

} // namespace game
