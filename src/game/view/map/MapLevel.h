#pragma once

#include "core/ui/Button.h"
#include "game/model/vos/LevelVO.h"
#include "game/view/ViewServices.h"
#include "game/view/map/MapFriend.h"
#include "game/view/map/TapGuard.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// One level on the map: its button with the mode's picture and the number, the stars held, the
// locked look, the player's marker while it is the current level and friends stopped on it.
class MapLevel : public platform::Sprite {
public:
    static constexpr int MAX_LEVEL_FRIENDS = 1;
    // Levels from this number on stand 8 sections further right than their record says.
    static constexpr int FAR_LEVELS_FROM = 81;
    static constexpr float FAR_LEVELS_SHIFT = 8192;
    static constexpr float MARKER_GLIDE_TIME = 2;

    // The button's picture for a mode.
    static std::string pictureFor(const std::string& mode);
    // Where a thing tied to level number L stands on the map.
    static platform::Point placeOf(platform::Point recordPos, int level);

    // With a labels layer the number stands there, above every button, so the numbers of the
    // whole map draw in one batch instead of one between every two buttons.
    MapLevel(ViewServices services, std::shared_ptr<LevelVO> levelVO, std::weak_ptr<platform::DisplayObjectContainer> friendsHolder,
             std::shared_ptr<platform::DisplayObjectContainer> labelsHolder = nullptr);
    ~MapLevel() override;
    void dispose() override;

    void isActiveLevel(bool active);
    void updateLevelStars();
    void updateMapFriends();
    void showMyself(std::optional<platform::Point> from = std::nullopt);
    void hideMyself();
    void showCurrentLevel(std::optional<platform::Point> from = std::nullopt) { showMyself(from); }
    void hideCurrentLevel() { hideMyself(); }
    std::optional<platform::Point> myselfGlobalPos();
    // Where the marker stood the last time this level carried it, even when it has moved on.
    std::optional<platform::Point> lastMarkerPos() const { return lastMarkerPos_; }
    // Draws the button, its number, stars, friends and marker at this share of their size, each
    // still standing on the level's place; the map shrinks them when its zoom would blow them up.
    void setItemScale(float scale);

    const std::shared_ptr<LevelVO>& levelVO() const { return levelVO_; }
    int number() const { return levelVO_ ? levelVO_->number : 0; }
    const core::spButton& level() const { return level_; }
    const platform::spImage& stars() const { return stars_; }
    const platform::spTextField& numberLabel() const { return label_; }
    const spMapFriend& myself() const { return myself_; }
    const std::vector<spMapFriend>& friends() const { return friends_; }
    bool active() const { return active_; }
    // The tap's work: the start panel with a life, the no-lives alert without, then the tutorial.
    void onTap();

private:
    ViewServices services_;
    std::shared_ptr<LevelVO> levelVO_;
    std::weak_ptr<platform::DisplayObjectContainer> friendsHolder_;
    core::spButton level_;
    platform::spImage stars_;
    platform::spTextField label_;
    spMapFriend myself_;
    std::optional<platform::Point> lastMarkerPos_;
    std::vector<spMapFriend> friends_;
    TapGuard tapGuard_;
    bool active_ = true;
    float itemScale_ = 1;
    // The number's corner from the level's place, at full size.
    platform::Point labelOffset_;

    void placeLabel();
    void placeFriends();
    platform::Point markerPlace() const;
};

using spMapLevel = std::shared_ptr<MapLevel>;

} // namespace game
