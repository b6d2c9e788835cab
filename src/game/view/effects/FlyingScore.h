#pragma once

#include "game/view/game/GameAssets.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace platform {
class Juggler;
}

namespace game {

class FlyingScore;
using spFlyingScore = std::shared_ptr<FlyingScore>;

// How a points number shows and rises: a letter's points (with its multiplier) or a word's.
struct FlyingScoreOptions {
    bool isLetterScore = false;
    double duration = 2; // seconds
    int distance = 40;   // how far it rises
    double scale = 1;    // the scale it grows to
    int multiplier = 1;
};

// A points number that rises, scales and vanishes.
class FlyingScore : public platform::Sprite {
public:
    static spFlyingScore create(platform::Juggler& juggler, const GameAssets& assets, platform::DisplayObjectContainer* container,
                                platform::Point pos, int score, const FlyingScoreOptions& options = {});
    void play();

    // The text shown for an amount and a multiplier.
    static std::string textFor(int score, int multiplier);
    // The layout style of a word's score by its size: "ScoreMessages.score1" .. "5".
    static std::string styleFor(int score);
    const platform::spTextField& field() const { return field_; }

private:
    explicit FlyingScore(platform::Juggler& juggler) : juggler_(juggler) {}
    platform::Juggler& juggler_;
    platform::DisplayObjectContainer* container_ = nullptr;
    platform::spTextField field_;
    double duration_ = 2;
    int distance_ = 40;
    double scale_ = 1;
};

} // namespace game
