/*
 * Builds one leaderboard entry and decides what a tap on it does. The constructor looks up the
 * friend's best score, and that score, with a check for the player's own record, decides between a
 * send-life button, an invite button or none. The buttons are plain images: their visibility is
 * the state that onTap reads, and hiding one is what stops a repeated tap. Updates to the
 * send-life button come through the FRIENDS_LIVES_SENT event, whose listener has to be removed
 * before the entry goes away.
 */
#include "game/view/components/HighScoresItem.h"

#include "core/utils/StringUtil.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/components/FriendPicture.h"
#include "game/view/components/QuickTap.h"
#include "platform/event/EventDispatcher.h"

namespace game {

// "Anna Maria" gives "Anna"; a name without a blank comes back whole, and one that starts with a
// blank gives an empty string.
std::string HighScoresItem::firstWord(const std::string& name)
{
    const size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(0, blank);
}

HighScoresItem::HighScoresItem(const ViewServices& services, int rank, std::shared_ptr<FriendVO> friendRecord, int levelNo)
    : services_(services), rank_(rank), friend_(std::move(friendRecord)), levelNo_(levelNo)
{
    FriendsModel* friends = services_.models.friends;
    const std::string id = friend_->userId.value_or("");
    // Without a friends model the score is 0, and the entry then looks like that of an invitable
    // friend.
    score_ = friends ? friends->getBestScore(id, levelNo_) : 0;
    DialogParts::sizedImage(services_, *this, "panels/highScoreItem", "HighScoresItem.support");
    DialogParts::sizedImage(services_, *this, "panels/pictureHolder", "HighScoresItem.pictureHolder");
    FriendPicture::make(services_, *this, "HighScoresItem.picture", friend_->photoPath.value_or(""), services_.fbConnected());
    DialogParts::sizedImage(services_, *this, "panels/numBack", "HighScoresItem.numBack");
    txtRank_ = DialogParts::text(*this, "HighScoresItem.txtRank", std::to_string(rank_));
    txtScore_ = DialogParts::text(*this, "HighScoresItem.txtScore",
                                  score_ > 0 ? core::StringUtil::addDigitSeparators(score_)
                                             : services_.text("highScores_invite"));
    txtName_ = DialogParts::text(*this, "HighScoresItem.txtName", firstWord(friend_->username.value_or("")));
    auto me = friends ? friends->myself() : nullptr;
    // The player's own entry gets no send-life button, but with no score it still falls into the
    // invite case below.
    const bool mine = me && me->userId == friend_->userId;
    if (score_ > 0 && !mine) {
        sendLife_ = DialogParts::sizedImage(services_, *this, "panels/sendLifeButton", "HighScoresItem.sendLifeButton");
        // A heart on the plate says what it sends.
        if (auto heart = services_.texture("helpers/life")) {
            heartIcon_ = std::make_shared<platform::Image>(heart);
            // The heart is a square 6 smaller than the button's height, centred on it. On a button
            // 100 wide and 60 high the side is 54, with 23 free to the left and right and 3 above
            // and below.
            const float side = sendLife_->height() - 6;
            heartIcon_->setWidth(side);
            heartIcon_->setHeight(side);
            heartIcon_->setX(sendLife_->x() + (sendLife_->width() - side) / 2);
            heartIcon_->setY(sendLife_->y() + 3);
            heartIcon_->setTouchable(false);
            addChild(heartIcon_);
        }
        // Sets the first visibility, as the event only reports later changes.
        updateSendLife();
    } else if (score_ <= 0) {
        invite_ = DialogParts::sizedImage(services_, *this, "panels/inviteButton", "HighScoresItem.inviteButton");
    }
    if (auto* d = services_.dispatcher) {
        listening_ = true;
        d->addEventListener(UserEvent::FRIENDS_LIVES_SENT, [this](platform::Event&) { updateSendLife(); }, this);
    }
    QuickTap::attach(*this, services_.jug(), [this] { onTap(); });
}

// Covers an entry dropped without dispose; the dispatcher would otherwise keep a callback to a
// destroyed object.
HighScoresItem::~HighScoresItem()
{
    if (listening_)
        if (auto* d = services_.dispatcher)
            d->removeListenersOf(this);
}

void HighScoresItem::dispose()
{
    if (listening_)
        if (auto* d = services_.dispatcher)
            d->removeListenersOf(this);
    // Keeps the destructor from removing the listeners a second time.
    listening_ = false;
    removeListenersOf(this);
    Sprite::dispose();
}

void HighScoresItem::updateSendLife()
{
    FriendsModel* friends = services_.models.friends;
    // Without a friends model no life can be sent, so the button is hidden.
    if (sendLife_)
        sendLife_->setVisible(friends && friends->canSendLife(*friend_));
    if (heartIcon_)
        heartIcon_->setVisible(sendLife_->visible());
}

// At most one action runs, since the constructor creates only one of the two buttons. With neither
// shown the tap does nothing.
void HighScoresItem::onTap()
{
    const std::string id = friend_->userId.value_or("");
    if (sendLifeShown()) {
        std::vector<std::string> ids{id};
        if (FriendsModel* friends = services_.models.friends)
            friends->sendLife(ids);
        // Hidden at once, so a second tap finds nothing to send; updateSendLife can show it again
        // when the model allows it.
        sendLife_->setVisible(false);
        if (heartIcon_)
            heartIcon_->setVisible(false);
    } else if (inviteShown()) {
        if (services_.posts.inviteFriends)
            services_.posts.inviteFriends({id});
        // Marks the shared record, not just this entry, so other holders of the record see the
        // invitation too.
        friend_->invitationSent = true;
        invite_->setVisible(false);
    }
}

} // namespace game
