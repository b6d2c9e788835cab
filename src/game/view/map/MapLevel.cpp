/*
 * Draws one level's button on the map with its stars and number, and turns a tap into a dispatcher
 * event. Stars are children of this sprite and follow its scale and position. Friends' pictures,
 * the player's marker and a number given its own layer live in other containers, so their places
 * are worked out from this sprite's position and item scale. They must therefore be placed again
 * when the scale changes and removed by hand on disposal.
 */
#include "game/view/map/MapLevel.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/Random.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Point;

std::string MapLevel::pictureFor(const std::string& mode)
{
    if (mode == "jelly")
        return "mapLevelJelly";
    if (mode == "time")
        return "mapLevelTime";
    if (mode == "collect")
        return "mapLevelCollect";
    if (mode == "tasks")
        return "mapLevelTasks";
    if (mode == "items")
        return "mapLevelItems";
    if (mode == "boss")
        return "mapLevelBoss";
    // An empty or unknown mode ends up here, so a level without a mode still has a picture.
    return "mapLevelScore";
}

Point MapLevel::placeOf(Point recordPos, int level)
{
    // A record at x = 100 stays at 100 for level 80 and moves to 8292 for level 81.
    return {recordPos.x + (level >= FAR_LEVELS_FROM ? FAR_LEVELS_SHIFT : 0.0f), recordPos.y};
}

MapLevel::MapLevel(ViewServices services, std::shared_ptr<LevelVO> levelVO,
                   std::weak_ptr<platform::DisplayObjectContainer> friendsHolder,
                   std::shared_ptr<platform::DisplayObjectContainer> labelsHolder)
    : services_(std::move(services)), levelVO_(std::move(levelVO)), friendsHolder_(std::move(friendsHolder))
{
    const std::string picture = pictureFor(levelVO_ && levelVO_->mode ? *levelVO_->mode : std::string());
    const platform::Value labelEntry = core::LayoutManager::ask("MapLevel.label");
    // With a labels layer the button's own text stays empty, otherwise the number would be drawn
    // twice.
    level_ = core::Button::createButton(services_.texture(picture), [this](const auto&) { onTap(); },
                                        labelsHolder ? std::string() : std::to_string(number()),
                                        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle());
    level_->setDisabledSkin(services_.texture(picture + "Locked"));
    // The locked picture is the whole disabled look.
    core::ButtonEffect plain;
    level_->setDisabledEffect(std::make_shared<const core::ButtonEffect>(plain));
    // Centres the button on the sprite's origin in whole units: a width of 101 gives x = -50.
    // Scaling the sprite then leaves the button centred on the level's place.
    level_->setPosition(-std::floor(level_->width() / 2), -std::floor(level_->height() / 2));
    // Tutorial steps on the map point at the button by this name.
    level_->setName("level" + std::to_string(number()));
    addChild(level_);
    tapGuard_.watch(*level_);
    const Point at = placeOf(levelVO_ ? levelVO_->pos : Point{}, number());
    // The position must be set before placeLabel(), which reads it.
    setPosition(at.x, at.y);
    if (labelsHolder) {
        label_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("MapLevel.label"));
        label_->setText(std::to_string(number()));
        label_->setTouchable(false);
        // Adds the button's corner to the label's styled offset: a corner at -50 and a label at 10
        // give -40, which becomes -20 at item scale 0.5.
        labelOffset_ = {level_->x() + label_->x(), level_->y() + label_->y()};
        placeLabel();
        labelsHolder->addChild(label_);
    }
    updateLevelStars();
}

MapLevel::~MapLevel()
{
    if (!isDisposed())
        dispose();
}

void MapLevel::onTap()
{
    // Locked levels and touches that the guard does not count as a tap end here, before any
    // statistic is sent.
    if (!tapGuard_.wasTap() || !active_)
        return;
    if (services_.funnelStat)
        services_.funnelStat("clickLevel" + std::to_string(number()));
    platform::EventDispatcher* d = services_.dispatcher;
    if (!d)
        return;
    // A missing lives model is treated like having no lives.
    const LivesModel* lives = services_.models.lives;
    if (lives && lives->fullLives() > 0) {
        OpenPanelEvent e = OpenPanelEvent::levelStart(number());
        d->dispatchEvent(e);
    } else {
        OpenAlertEvent e(OpenAlertEvent::NO_LIVES_ALERT);
        d->dispatchEvent(e);
    }
    TutorialEvent close(TutorialEvent::CLOSE_TUTORIAL);
    d->dispatchEvent(close);
}

void MapLevel::isActiveLevel(bool active)
{
    active_ = active;
    level_->setEnabled(active);
    if (stars_)
        stars_->setVisible(active);
}

// Rebuilds the stars from the user model. The old image is dropped first, so a result outside 1 to
// 3 leaves none.
void MapLevel::updateLevelStars()
{
    if (stars_) {
        stars_->removeFromParent(true);
        stars_.reset();
    }
    const UserModel* user = services_.models.user;
    const int s = user ? user->getLevelStars(number()) : 0;
    if (s < 1 || s > 3)
        return;
    const std::string n = std::to_string(s);
    stars_ = std::make_shared<platform::Image>(services_.texture("levelStars" + n));
    stars_->setTouchable(false);
    core::LayoutManager::position(stars_.get(), platform::Value("MapLevel.stars" + n));
    // A new image starts visible, so the locked state has to be applied again.
    stars_->setVisible(active_);
    addChild(stars_);
}

void MapLevel::updateMapFriends()
{
    // Old pictures go before the checks below, so losing the connection or the layer also clears
    // them.
    for (auto& f : friends_)
        f->removeFromParent(true);
    friends_.clear();
    auto holder = friendsHolder_.lock();
    const FriendsModel* model = services_.models.friends;
    if (!holder || !model || !services_.fbConnected())
        return;
    std::vector<spFriendVO> stopped = model->getLevelFriends(number());
    // Fisher-Yates over the game's one random source, so a seeded test replays the pick.
    for (size_t i = stopped.size(); i > 1; --i) {
        // With i = 3, a draw of 0.5 gives j = 1 and swaps entries 2 and 1. The min() below keeps
        // the index in range even for a draw of 1.
        const auto j = static_cast<size_t>(core::Random::next() * static_cast<double>(i));
        std::swap(stopped[i - 1], stopped[std::min(j, i - 1)]);
    }
    for (size_t i = 0; i < stopped.size() && static_cast<int>(i) < MAX_LEVEL_FRIENDS; ++i) {
        auto picture = std::make_shared<MapFriend>(services_, stopped[i]);
        holder->addChild(picture);
        friends_.push_back(std::move(picture));
    }
    placeFriends();
}

void MapLevel::setItemScale(float scale)
{
    // Written as a negated test so that NaN is refused along with zero and negative scales.
    if (!(scale > 0) || scale == itemScale_)
        return;
    itemScale_ = scale;
    setScale(scale);
    placeLabel();
    placeFriends();
    if (myself_) {
        // A glide under way ends where the marker now belongs.
        services_.jug().completeTweens(myself_.get());
        myself_->setScale(scale);
        // The marker must have its new scale by now, because markerPlace() reads its size.
        myself_->targetPos = markerPlace();
        lastMarkerPos_ = myself_->targetPos;
        myself_->setPosition(myself_->targetPos.x, myself_->targetPos.y);
    }
}

void MapLevel::placeLabel()
{
    if (!label_)
        return;
    label_->setScale(itemScale_);
    label_->setPosition(x() + labelOffset_.x * itemScale_, y() + labelOffset_.y * itemScale_);
}

void MapLevel::placeFriends()
{
    // The row starts 12 units inside the button's right edge: a 100 wide button at x = 200 gives
    // 238, or 219 at item scale 0.5. Each further picture shifts 3 scaled units right.
    const float right = x() + (std::floor(level_->width() / 2) - 12) * itemScale_;
    for (size_t i = 0; i < friends_.size(); ++i) {
        MapFriend& picture = *friends_[i];
        // Scaling comes before the height is read, or the picture would not be centred vertically
        // on the level.
        picture.setScale(itemScale_);
        picture.targetPos = {right + 3 * static_cast<float>(i) * itemScale_, y() - std::floor(picture.height() / 2)};
        picture.setPosition(picture.targetPos.x, picture.targetPos.y);
    }
}

Point MapLevel::markerPlace() const
{
    // Mirrors the friends' side, with the marker's right edge 12 units inside the button's left
    // edge. For a 100 wide button at x = 200 and a 40 wide marker, x is 200 - 38 - 40 = 122. It
    // needs an existing marker.
    return {x() - (std::floor(level_->width() / 2) - 12) * itemScale_ - myself_->width(),
            y() - std::floor(myself_->height() / 2)};
}

void MapLevel::showMyself(std::optional<Point> from)
{
    hideMyself();
    auto holder = friendsHolder_.lock();
    if (!holder)
        return;
    auto me = std::make_shared<FriendVO>();
    // The player's own id lets MapFriend recognise the marker as the player's and leave out the
    // send-life button.
    if (const UserModel* user = services_.models.user) {
        me->userId = user->userId();
        me->username = user->username();
        me->photoPath = user->photoPath();
    }
    myself_ = std::make_shared<MapFriend>(services_, me);
    myself_->setTouchable(false);
    myself_->setScale(itemScale_);
    const auto [x, y] = markerPlace();
    myself_->targetPos = {x, y};
    // Records the destination even when a glide is about to start, so it may be ahead of what is
    // on screen.
    lastMarkerPos_ = myself_->targetPos;
    holder->addChild(myself_);
    if (from) {
        myself_->setPosition(from->x, from->y);
        auto& j = services_.jug();
        auto t = j.tween(myself_, MARKER_GLIDE_TIME, platform::ease::cubicInOut);
        t->to(platform::property<&platform::DisplayObject::x, &platform::DisplayObject::setX>(*myself_), x)
            .to(platform::property<&platform::DisplayObject::y, &platform::DisplayObject::setY>(*myself_), y);
    } else {
        myself_->setPosition(x, y);
    }
}

void MapLevel::hideMyself()
{
    if (!myself_)
        return;
    // The tweened properties refer to the marker itself, so the glide is finished before the
    // marker is released.
    services_.jug().completeTweens(myself_.get());
    myself_->removeFromParent(true);
    myself_.reset();
}

std::optional<Point> MapLevel::myselfGlobalPos()
{
    if (!myself_)
        return std::nullopt;
    // These are coordinates in the friends' layer, the same space showMyself() takes as its start.
    // During a glide they give the point reached so far.
    return Point{myself_->x(), myself_->y()};
}

void MapLevel::dispose()
{
    if (isDisposed())
        return;
    // The marker, friends and number hang in layers this sprite does not own, so they would stay
    // on the map if not removed here.
    hideMyself();
    for (auto& f : friends_)
        f->removeFromParent(true);
    friends_.clear();
    if (label_)
        label_->removeFromParent(true);
    label_.reset();
    level_.reset();
    stars_.reset();
    Sprite::dispose();
}

} // namespace game
