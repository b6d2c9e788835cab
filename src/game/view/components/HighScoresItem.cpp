#include "game/view/components/HighScoresItem.h"

#include "core/utils/StringUtil.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/components/FriendPicture.h"
#include "game/view/components/QuickTap.h"
#include "platform/event/EventDispatcher.h"

namespace game {

std::string HighScoresItem::firstWord(const std::string& name)
{
    const size_t blank = name.find(' ');
    return blank == std::string::npos ? name : name.substr(0, blank);
}

HighScoresItem::HighScoresItem(int rank, std::shared_ptr<FriendVO> friendRecord, int levelNo)
    : rank_(rank), friend_(std::move(friendRecord)), levelNo_(levelNo)
{
    FriendsModel* friends = Context::friendsModel();
    const std::string id = friend_->userId.value_or("");
    score_ = friends ? friends->getBestScore(id, levelNo_) : 0;
    DialogParts::sizedImage(*this, "panels/highScoreItem", "HighScoresItem.support");
    DialogParts::sizedImage(*this, "panels/pictureHolder", "HighScoresItem.pictureHolder");
    FriendPicture::make(*this, "HighScoresItem.picture", friend_->photoPath.value_or(""), Context::isFBConnected());
    DialogParts::sizedImage(*this, "panels/numBack", "HighScoresItem.numBack");
    txtRank_ = DialogParts::text(*this, "HighScoresItem.txtRank", std::to_string(rank_));
    txtScore_ = DialogParts::text(*this, "HighScoresItem.txtScore",
                                  score_ > 0 ? core::StringUtil::addDigitSeparators(score_)
                                             : Context::getLang("highScores_invite"));
    txtName_ = DialogParts::text(*this, "HighScoresItem.txtName", firstWord(friend_->username.value_or("")));
    auto me = friends ? friends->myself() : nullptr;
    const bool mine = me && me->userId == friend_->userId;
    if (score_ > 0 && !mine) {
        sendLife_ = DialogParts::sizedImage(*this, "panels/sendLifeButton", "HighScoresItem.sendLifeButton");
        updateSendLife();
    } else if (score_ <= 0) {
        invite_ = DialogParts::sizedImage(*this, "panels/inviteButton", "HighScoresItem.inviteButton");
    }
    if (auto* d = Context::dispatcher()) {
        listening_ = true;
        d->addEventListener(UserEvent::FRIENDS_LIVES_SENT, [this](platform::Event&) { updateSendLife(); }, this);
    }
    QuickTap::attach(*this, [this] { onTap(); });
}

HighScoresItem::~HighScoresItem()
{
    if (listening_)
        if (auto* d = Context::dispatcher())
            d->removeListenersOf(this);
}

void HighScoresItem::dispose()
{
    if (listening_)
        if (auto* d = Context::dispatcher())
            d->removeListenersOf(this);
    listening_ = false;
    removeListenersOf(this);
    Sprite::dispose();
}

void HighScoresItem::updateSendLife()
{
    FriendsModel* friends = Context::friendsModel();
    if (sendLife_)
        sendLife_->setVisible(friends && friends->canSendLife(*friend_));
}

void HighScoresItem::onTap()
{
    const std::string id = friend_->userId.value_or("");
    if (sendLifeShown()) {
        std::vector<std::string> ids{id};
        if (FriendsModel* friends = Context::friendsModel())
            friends->sendLife(ids);
        sendLife_->setVisible(false);
    } else if (inviteShown()) {
        if (CallsMap* calls = Context::callsMap())
            calls->inviteFriends({id});
        friend_->invitationSent = true;
        invite_->setVisible(false);
    }
}

} // namespace game
