#pragma once

#include "game/view/ViewServices.h"
#include "game/model/vos/LevelResult.h"
#include "game/view/components/GoalHolder.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace game {

// The goal summary of the result panel: the mode goal and the score goal, each with a stamp
// that says whether it was met. The stamps land one after the other.
class Goals : public platform::Sprite {
public:
    static constexpr double MODE_STAMP_DELAY = 0.6;
    static constexpr double SCORE_STAMP_DELAY = 1.0;
    static constexpr double STAMP_STEP = 0.6;
    static constexpr double STAMP_START_SCALE = 0.1;
    static constexpr double STAMP_GROWTH = 2.4;

    explicit Goals(const ViewServices& services, const LevelResult& result);
    ~Goals() override;
    void dispose() override;

    // The stamp textures: both met on a win; otherwise the mode failed and the score by scoreDone.
    static std::string modeStampTexture(const LevelResult& result);
    static std::string scoreStampTexture(const LevelResult& result);

    const platform::spImage& modeStamp() const { return modeStamp_; }
    const platform::spImage& scoreStamp() const { return scoreStamp_; }
    const platform::spTextField& scoreText() const { return txtScore_; }
    // The stamps' scale after placement.
    float stampScale() const { return stampScale_; }

private:
    ViewServices services_;
    spGoalHolder modeHolder_, scoreHolder_;
    platform::spImage modeIcon_, scoreIcon_, modeBox_, scoreBox_, modeStamp_, scoreStamp_;
    platform::spTextField txtMode_, txtScore_;
    float stampScale_ = 1;

    platform::spImage image(const std::string& texture, const std::string& key);
    void animate(const platform::spImage& stamp, double delay);
};

using spGoals = std::shared_ptr<Goals>;

} // namespace game
