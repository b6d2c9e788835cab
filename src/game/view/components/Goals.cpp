/*
 * Shows the two goals of a level with their results and plays the stamps onto them. The
 * constructor places everything from the layout, picks the stamp textures from the level result,
 * and then hands each stamp to animate, which chains a growing and a shrinking tween on the shared
 * juggler. The stamps' layout scale has to be read before the first animation starts, because
 * animate overwrites it. Disposal takes the stamps' tweens off the juggler before the references
 * go.
 */
#include "game/view/components/Goals.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/model/GameModel.h"
#include "game/model/LevelsModel.h"
#include "game/view/bars/BarServices.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"

namespace game {

using core::LayoutManager;

Goals::Goals(const ViewServices& services, const LevelResult& result) : services_(services)
{
    modeHolder_ = std::make_shared<GoalHolder>(BarServices::from(services_));
    // Children added later are drawn on top, so the holders come first and the stamps last.
    addChild(modeHolder_);
    LayoutManager::apply(modeHolder_.get(), platform::Value("Goals.modeHolder"));
    scoreHolder_ = std::make_shared<GoalHolder>(BarServices::from(services_));
    addChild(scoreHolder_);
    LayoutManager::apply(scoreHolder_.get(), platform::Value("Goals.scoreHolder"));

    const LevelsModel* levels = services_.models.levels;
    modeIcon_ = image(levels ? levels->getModeTexture(result.levelNo) : std::string(), "Goals.modeIcon");
    scoreIcon_ = image("scoreMode", "Goals.scoreIcon");
    txtMode_ = DialogParts::text(*this, "Goals.txtModeGoal",
                                 levels ? levels->getGoalDescription(result.levelNo) : std::string());
    // Without a levels model the texts still appear, with an empty mode goal and a threshold of 0.
    const int threshold = levels ? levels->getLevelThreshold(1, result.levelNo) : 0;
    txtScore_ = DialogParts::text(*this, "Goals.txtScoreGoal", services_.text("goals_scoreGoal", {threshold}));
    modeBox_ = image("checkBoxOff", "Goals.modeCheckBox");
    scoreBox_ = image("checkBoxOff", "Goals.scoreCheckBox");
    modeStamp_ = image(modeStampTexture(result), "Goals.modeStamp");
    scoreStamp_ = image(scoreStampTexture(result), "Goals.scoreStamp");
    // Scaling works around the pivot, so a centred one makes each stamp grow from its middle and
    // not from a corner.
    for (auto* stamp : {&modeStamp_, &scoreStamp_})
        core::AlignUtil::pivotCenter(stamp->get());
    // The mode stamp's scale is the resting scale for both stamps, so their layout entries need to
    // agree on it.
    stampScale_ = modeStamp_->scaleX();
    animate(modeStamp_, MODE_STAMP_DELAY);
    animate(scoreStamp_, SCORE_STAMP_DELAY);
}

Goals::~Goals() = default;

std::string Goals::modeStampTexture(const LevelResult& result)
{
    return result.ending == GameModel::END_SUCCESS ? "panels/goalCompleted" : "panels/goalFailed";
}

std::string Goals::scoreStampTexture(const LevelResult& result)
{
    return result.ending == GameModel::END_SUCCESS || result.scoreDone ? "panels/goalCompleted" : "panels/goalFailed";
}

platform::spImage Goals::image(const std::string& texture, const std::string& key)
{
    auto img = std::make_shared<platform::Image>(services_.texture(texture));
    img->setTouchable(false);
    addChild(img);
    LayoutManager::apply(img.get(), platform::Value(key));
    return img;
}

// The start scale is absolute, while the peak is relative to the resting scale s. With s = 0.5 a
// stamp goes from 0.1 up to 1.2 and back to 0.5. The mode stamp grows from 0.6 to 1.2 seconds and
// settles at 1.8; the score stamp grows from 1.0 to 1.6 and settles at 2.2.
void Goals::animate(const platform::spImage& stamp, double delay)
{
    const float s = stampScale_;
    stamp->setScale(static_cast<float>(STAMP_START_SCALE));
    platform::Juggler& juggler = services_.jug();
    auto sx = platform::property<&platform::DisplayObject::scaleX, &platform::DisplayObject::setScaleX>(*stamp);
    auto sy = platform::property<&platform::DisplayObject::scaleY, &platform::DisplayObject::setScaleY>(*stamp);
    auto grow = juggler.tween(stamp, STAMP_STEP, platform::ease::quadOut);
    grow->to(sx, s * STAMP_GROWTH).to(sy, s * STAMP_GROWTH).setDelay(delay);
    // The callback holds the stamp weakly, so it does not keep it alive, and it starts no second
    // tween on a stamp that is gone or disposed.
    std::weak_ptr<platform::Image> weak = stamp;
    grow->onComplete([weak, s, juggler = &services_.jug()] {
        auto img = weak.lock();
        if (!img || img->isDisposed())
            return;
        auto shrink = juggler->tween(img, STAMP_STEP, platform::ease::linear);
        shrink->to(platform::property<&platform::DisplayObject::scaleX, &platform::DisplayObject::setScaleX>(*img), s)
            .to(platform::property<&platform::DisplayObject::scaleY, &platform::DisplayObject::setScaleY>(*img), s);
    });
}

void Goals::dispose()
{
    // A second call would find the stamp pointers already reset, so it ends here.
    if (isDisposed())
        return;
    for (auto* stamp : {&modeStamp_, &scoreStamp_})
        if (*stamp)
            services_.jug().removeTweens(stamp->get());
    modeHolder_.reset(), scoreHolder_.reset();
    modeIcon_.reset(), scoreIcon_.reset(), modeBox_.reset(), scoreBox_.reset();
    modeStamp_.reset(), scoreStamp_.reset();
    txtMode_.reset(), txtScore_.reset();
    Sprite::dispose();
}

} // namespace game
