#pragma once

namespace game {

// The player's lifelong statistics; each only grows.
class ProfileModel {
public:
    int highestWordScore() const { return highestWordScore_; }
    // A value not above the held one is ignored.
    void setHighestWordScore(int score)
    {
        if (score > highestWordScore_)
            highestWordScore_ = score;
    }

private:
    int highestWordScore_ = 0;
};

} // namespace game
