#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "game/model/TutorialsModel.h"
#include "game/view/components/TutorialScreen.h"
#include "game/view/effects/GnomeAnimation.h"
#include "game/view/effects/TutorialArrow.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/skeleton/Armature.h"

#include <vector>

namespace game {

class TutorialsModel;

// The overlay of one tutorial step: it dims the stage with the step's bubbles cut out, lets
// touches through the bubbles only, and shows the text panel with the mascot, the path arrow or
// hint animation, the bouncing arrow and the skip button. It builds from the step as the
// tutorials' engine read it (its initObj, a record copy of the step, is the pop-up's).
class TutorialPanel : public core::Panel, public TutorialOverlay {
public:
    static constexpr float DEFAULT_RECT_RADIUS = 8;
    static constexpr platform::Point DEFAULT_PANEL_OFFSETS{10, 10};
    static constexpr int DEFAULT_CLOSE_ICON_FPS = 2;
    static constexpr int MARK_FIRST_FRAME = 24;
    static constexpr int MARK_FRAME_STEP = 11;
    static constexpr int DIMMING_SCALE = 2;

    // The tutorials' engine whose geometry places the step is the services' one; without one the
    // panel places it with a stand-in engine of its own.
    TutorialPanel(const ViewServices& services, TutorialStep step);

    const spTutorialScreen& disabler() const { return disabler_; }
    // Inside one of the step's bubbles (the disabler's pass areas); anywhere without a disabler.
    bool allowsTouch(platform::Point stagePoint) const override;
    const platform::spSprite& content() const { return content_; }
    const platform::spSprite& textPanel() const { return textPanel_; }
    const platform::spTextField& text() const { return txt_; }
    const spGnomeAnimation& mascot() const { return gnome_; }
    const platform::spImage& arrow() const { return arrow_; }
    const core::spButton& skipButton() const { return skipButton_; }
    const platform::spMovieClip& closeIcon() const { return closeIcon_; }
    const platform::spArmature& hint() const { return hint_; }
    // The holes cut into the dimming, in pixels of the content layer.
    const std::vector<TutorialBubble>& holes() const { return holes_; }
    // The placed bubbles the hint animation marks, board bubbles in cells.
    const std::vector<TutorialBubble>& marks() const { return marks_; }

    // Boards cells in one row or column joined into strips; other bubbles as they are.
    static std::vector<TutorialBubble> joinBoardCells(const std::vector<TutorialBubble>& bubbles);

    void dispose() override;

protected:
    void createChildren() override;

private:
    ViewServices services_;
    TutorialStep step_;
    std::unique_ptr<TutorialsModel> ownModel_;
    std::vector<uint32_t> dimPixels_;
    int dimW_ = 0, dimH_ = 0;
    float dimAlpha_ = 0;
    spTutorialScreen disabler_;
    platform::spSprite content_;
    platform::spSprite textPanel_;
    platform::spImage support_;
    platform::spTextField txt_;
    spGnomeAnimation gnome_;
    platform::spMovieClip closeIcon_;
    spTutorialArrow pathArrow_;
    platform::spArmature hint_;
    platform::spImage arrow_;
    core::spButton skipButton_;
    std::vector<TutorialBubble> holes_;
    std::vector<TutorialBubble> marks_;
    platform::Rectangle box_;
    std::vector<platform::DelayedCallPtr> markCalls_;

    TutorialsModel& model() const;
    void buildDimming(float alpha);
    void cutHole(const TutorialBubble& hole, platform::Point at);
    void showDimming();
    void buildTextPanel(bool hasBubbles);
    void placeMascot(bool hasBubbles);
    void buildAnimation(const std::vector<TutorialBubble>& bubbles);
    void buildArrow();
    void buildSkipButton();
    void keepTextOnStage();
    void startMarks();
    void cancelMarks();
    void sendMark(const TutorialBubble& bubble, bool selected);
    void sendFunnel();
};

using spTutorialPanel = std::shared_ptr<TutorialPanel>;

} // namespace game
