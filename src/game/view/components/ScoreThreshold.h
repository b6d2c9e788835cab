#pragma once

#include "game/view/bars/BarServices.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace game {

// A star marker of the star meter, its picture centred on the marker's x.
class ScoreThreshold : public platform::Sprite {
public:
    ScoreThreshold(int number, const BarServices& services);

    int number() const { return number_; }
    platform::spImage image;

private:
    int number_;
};

using spScoreThreshold = std::shared_ptr<ScoreThreshold>;

} // namespace game
