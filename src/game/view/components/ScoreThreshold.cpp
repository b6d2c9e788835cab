/*
 * Builds an untouchable picture for one threshold number, using the texture whose name ends in
 * that number.
 */
#include "game/view/components/ScoreThreshold.h"

#include <string>

namespace game {

ScoreThreshold::ScoreThreshold(int number, const BarServices& services) : number_(number)
{
    setTouchable(false);
    image = std::make_shared<platform::Image>(services.texture("scoreThreshold" + std::to_string(number)));
    // Half the width is cut to a whole number: a width of 25 gives x = -12.
    image->setX(-static_cast<float>(static_cast<int>(image->width() / 2)));
    addChild(image);
}

} // namespace game
