#pragma once

#include "game/view/ViewServices.h"
#include "core/utils/TextStyle.h"
#include "game/model/PromotionsModel.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/event/Event.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Juggler;
class TouchEvent;
} // namespace platform

namespace game {

// The row of other games' banners shared by the two promotion screens: one banner per game
// record (its name above a picture loaded from the network, a spinner until it arrives, the
// placeholder when it cannot be had), the front one at full size, dragged one step at a time; a
// short touch on the front banner taps it.
class PromotionCarousel : public platform::Sprite {
public:
    static constexpr float BACK_SCALE = 0.8f;
    static constexpr double STEP_TIME = 0.5;
    // What a banner shows when its picture cannot be had.
    static constexpr const char* PLACEHOLDER = "bannerPlaceholder";

    struct Settings {
        float pictureWidth = 360;
        float pictureHeight = 240;
        float gap = 40;
        core::TextStyle nameStyle;
        // How far below the stage's middle the row is centred.
        float belowMiddle = 30;
        bool roundX = false;
        int swipeThreshold = 16;
        int swipeOffset = 130;
    };

    // games: in banner order.
    PromotionCarousel(const ViewServices& services, const std::vector<PromotionGame>& games, Settings settings,
                      std::function<void(const PromotionGame& game)> onTap);
    ~PromotionCarousel() override;
    void dispose() override;

    int count() const { return static_cast<int>(banners_.size()); }
    // 0 or negative: minus the position of the front banner.
    int currentIndex() const { return index_; }
    // A step or a settle: the front banner changes size and the row slides, in 0.5 s.
    void setCurrentIndex(int index);
    // The first banner goes to the end; the new first one is in front.
    void rotate();
    void layout();
    float positionOf(int index) const;
    float pitch() const { return settings_.pictureWidth + settings_.gap; }
    // None past the ends.
    const PromotionGame* recordAt(int position) const;
    const platform::spSprite& banner(int position) const { return banners_[static_cast<size_t>(position)].view; }
    bool pictureArrived(int position) const { return banners_[static_cast<size_t>(position)].arrived; }
    // The picture could not be had (the download failed or the file was refused).
    bool pictureRefused(int position) const { return banners_[static_cast<size_t>(position)].refused; }

private:
    struct Banner {
        PromotionGame record;
        platform::spSprite view;
        platform::spImage frame;
        platform::spImage spinner;
        bool arrived = false;
        bool refused = false;
    };
    ViewServices services_;
    Settings settings_;
    std::function<void(const PromotionGame&)> onTap_;
    std::vector<Banner> banners_;
    std::vector<std::string> requested_;
    int index_ = 0;
    bool following_ = false;
    platform::Point start_;
    // Gone once disposed: a picture arriving later is let go at once.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    Banner makeBanner(const PromotionGame& record, const platform::spTexture& blank);
    // The banner's picture has come or will not: its spinner stops.
    void settle(Banner& banner, bool arrived);
    void scaleTo(int position, float scale, bool animate);
    void onTouch(platform::TouchEvent& e);
    bool onFrontBanner(float globalX, float globalY) const;
};

using spPromotionCarousel = std::shared_ptr<PromotionCarousel>;

} // namespace game
