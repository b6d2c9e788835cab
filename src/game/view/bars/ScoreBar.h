/*
 * Declares a sprite with one text field that follows the game model's score through dispatcher
 * events, from its construction until it is disposed or destroyed.
 */
#pragma once

#include "game/view/bars/BarServices.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>

namespace game {

// The level's score.
class ScoreBar : public platform::Sprite {
public:
    explicit ScoreBar(const BarServices& services);
    ~ScoreBar() override;
    void dispose() override;

    platform::spTextField txtScore;

private:
    BarServices services_;

    void show(int score);
};

using spScoreBar = std::shared_ptr<ScoreBar>;

} // namespace game
