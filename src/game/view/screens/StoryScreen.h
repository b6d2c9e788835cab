/*
 * Declares the story screen and the state its paging rests on. The public setters and page methods
 * drive the slideshow, while the read-only accessors expose its parts and progress. The part
 * pointers are null until build has run and again after release, so callers should look at built()
 * before using them.
 */
#pragma once

#include "core/ui/Button.h"
#include "core/ui/Screen.h"
#include "game/view/ViewServices.h"
#include "game/view/components/Background.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class TouchEvent;
}

namespace game {

// The story as a slideshow of five full-screen pictures with captions, paged with the next and
// previous buttons or by swiping, closed back to the map. The pictures load when it shows and
// are let go when it hides.
class StoryScreen : public core::Screen {
public:
    // Loads that may be queued before the screen gives up; hide resets the count.
    static constexpr int MAX_LOADS = 6;
    // How far the holder must be dragged from restX_, in stage units, before a page turn is tried.
    static constexpr float SWIPE_DISTANCE = 100;
    // Seconds for each half of a turn; the delays in turn must stay longer than this.
    static constexpr double PAGE_TWEEN = 0.2;
    static const std::vector<std::string>& pageNames();

    explicit StoryScreen(ViewServices services);

    void show(const platform::Value& initObj = platform::Value()) override;
    void hide() override;
    void dispose() override;
    void close() override;

    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    void nextPage();
    void previousPage();

    bool built() const { return created; }
    int pageCount() const { return pageCount_; }
    int loadingAttempts() const { return loadingAttempts_; }
    bool moving() const { return moving_; }
    bool swiping() const { return swiping_; }
    // The holder's x when centred, from which swipes are measured.
    float restingX() const { return restX_; }
    const platform::spSprite& holder() const { return holder_; }
    const platform::spImage& picture() const { return picture_; }
    const platform::spTextField& caption() const { return caption_; }
    const core::spButton& nextButton() const { return nextButton_; }
    const core::spButton& previousButton() const { return previousButton_; }
    const core::spButton& closeButton() const { return closeButton_; }

private:
    ViewServices services_;
    int currentPage_ = 1;
    // Taken from the loaded textures in build, so it is 0 before that.
    int pageCount_ = 0;
    int loadingAttempts_ = 0;
    float restX_ = 0;
    bool swiping_ = false;
    // True from the start of a turn until the new page has slid into place.
    bool moving_ = false;
    spBackground background_;
    platform::spSprite holder_;
    platform::spImage picture_;
    platform::spTextField caption_;
    core::spButton nextButton_;
    core::spButton previousButton_;
    core::spButton closeButton_;

    void build();
    void layout();
    void placeCaption();
    void turn(int direction);
    void springBack();
    void onTouch(platform::TouchEvent& e);
    void forceBackToMap();
    void release();
};

using spStoryScreen = std::shared_ptr<StoryScreen>;

} // namespace game
