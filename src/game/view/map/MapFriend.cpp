/*
 * Builds a framed photo for the map and, for a person other than the player, a button that sends
 * that person a life. A press goes to the friends model, whose answer comes back through the
 * shared dispatcher and refreshes the button. Each change to the button after a press or an answer
 * is followed by a flatten request on the same dispatcher. The dispatcher listener is tied to this
 * object, so disposal has to remove it.
 */
#include "game/view/map/MapFriend.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "game/events/MapEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>

namespace game {

MapFriend::MapFriend(ViewServices services, std::shared_ptr<FriendVO> person)
    : services_(std::move(services)), friendVO_(std::move(person))
{
    container_ = std::make_shared<platform::Image>(services_.texture("mapFriend"));
    picture_ = std::make_shared<platform::Image>(services_.texture("anonymous"));
    picture_->setTouchable(false);
    // The photo lies beneath the frame, shrunk to the frame's inner part.
    addChild(picture_);
    addChild(container_);
    // A missing, zero or negative layout value falls back to 0.8 of the frame.
    const double fit = core::LayoutManager::ask("MapFriend.picture.fit").toNumber();
    const float ratio = fit > 0 ? static_cast<float>(fit) : 0.8f;
    const float fw = container_->width() * ratio, fh = container_->height() * ratio;
    const float pw = picture_->width(), ph = picture_->height();
    if (pw > 0 && ph > 0) {
        // The smaller ratio keeps the whole photo inside, and the cap of 1 stops small photos
        // growing. In a 100 x 100 frame at 0.8, a 160 x 200 photo gets min(0.5, 0.4) = 0.4, so it
        // becomes 64 x 80 and sits at (18, 10).
        const float s = std::min(1.0f, std::min(fw / pw, fh / ph));
        picture_->setScale(s);
        picture_->setPosition((container_->width() - pw * s) / 2, (container_->height() - ph * s) / 2);
    }
    const UserModel* user = services_.models.user;
    // Without a person or a user model the picture counts as the player's own and gets no button.
    const bool mine = !friendVO_ || !user || (user->userId() && friendVO_->userId == user->userId());
    if (!mine) {
        sendLifeButton_ = core::Button::createButton(services_.texture("sendLifeButton"),
                                                     [this](const auto&) { onSendLife(); });
        sendLifeButton_->setPosition(container_->width() - sendLifeButton_->width() / 2, container_->height() - sendLifeButton_->height() / 2);
        addChild(sendLifeButton_);
        updateSendLife();
        if (auto* d = services_.dispatcher)
            d->addEventListener(UserEvent::FRIENDS_LIVES_SENT, [this](platform::Event&) {
                updateSendLife();
                sendFlatten();
            }, this);
    }
    // Only addresses are downloaded; "anonymous" and other names stay the placeholder picture.
    const std::string photo = friendVO_ && friendVO_->photoPath ? *friendVO_->photoPath : std::string();
    if (services_.fbConnected() && (photo.rfind("http://", 0) == 0 || photo.rfind("https://", 0) == 0))
        if (core::AssetsManager* assets = services_.assets)
            assets->loadPhoto(*friendVO_->photoPath, picture_);
}

MapFriend::~MapFriend()
{
    if (!isDisposed())
        dispose();
}

bool MapFriend::canSendLife() const
{
    const FriendsModel* friends = services_.models.friends;
    return friends && friendVO_ && friends->canSendLife(*friendVO_);
}

void MapFriend::updateSendLife()
{
    if (sendLifeButton_)
        sendLifeButton_->setVisible(canSendLife());
}

void MapFriend::onSendLife()
{
    // The right to send is tested again here, because it may have changed since the button was
    // last updated.
    FriendsModel* friends = services_.models.friends;
    if (!sendLifeButton_ || !friends || !canSendLife() || !friendVO_->userId)
        return;
    // The model starts the cooldown, queues the call and answers with "friendsLivesSent".
    std::vector<std::string> ids{*friendVO_->userId};
    friends->sendLife(ids);
    // The pointer is tested again because dispose() clears it, and listeners can run during the
    // call above.
    if (sendLifeButton_)
        sendLifeButton_->setVisible(false);
    sendFlatten();
}

void MapFriend::sendFlatten()
{
    platform::Value data = platform::Value::object();
    data.set("instantFlatten", true);
    MapEvent e(MapEvent::UPDATE_FLATTEN, data);
    services_.send(e);
}

void MapFriend::dispose()
{
    if (isDisposed())
        return;
    // Listeners go first, since the callback captures a bare this pointer.
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    container_.reset();
    picture_.reset();
    sendLifeButton_.reset();
    Sprite::dispose();
}

} // namespace game
