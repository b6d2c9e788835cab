/*
 * Builds two score cards, the friend's and the player's, and animates them into each other's
 * places. createChildren reads the passed friend from the init object, makes both cards at their
 * layout positions and queues two tweens per card on the shared juggler. The cards are kept as
 * members because dispose has to take their tweens off that juggler before letting them go.
 * Sharing reads the init object again, posts the feat if a post is installed and closes the panel.
 */
#include "game/view/panels/PassedFriendPanel.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/StringUtil.h"
#include "game/events/DialogRequests.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/components/FriendPicture.h"
#include "platform/anim/Juggler.h"

#include <cmath>

namespace game {

using platform::Value;

// Picture, name and score go into the card's sprite, so they move and scale with it when swap
// tweens it. Only the card itself is placed here; the caller adds it to the panel.
platform::spSprite PassedFriendPanel::card(const std::string& entry, const std::string& picture,
                                           const std::string& pictureEntry, const std::string& name,
                                           const std::string& nameStyle, int score, const std::string& scoreStyle)
{
    auto c = std::make_shared<platform::Sprite>();
    c->addChild(std::make_shared<platform::Image>(services_.texture("panels/friendItem")));
    // The picture's rectangle is given in the card's own space.
    FriendPicture::make(services_, *c, pictureEntry, picture, true);
    DialogParts::text(*c, nameStyle, name);
    DialogParts::text(*c, scoreStyle, core::StringUtil::addDigitSeparators(score));
    c->setTouchable(false);
    core::LayoutManager::position(c.get(), Value(entry));
    return c;
}

void PassedFriendPanel::createChildren()
{
    DialogParts::sizedImage(services_, *this, "panels/alertBack", "PassedFriendPanel.support");
    DialogParts::sizedButton(services_, *this, "panels/closeButton", "PassedFriendPanel.closeButton", "", [this] { close(); });
    DialogParts::text(*this, "PassedFriendPanel.txtTitle", services_.text("panel_info_passFriend_title"));
    const PassedFriendRequest passed = PassedFriendRequest::fromInit(initObj);
    DialogParts::text(*this, "PassedFriendPanel.txtBody",
                      services_.text("panel_info_passFriend_body", {passed.friendName, passed.level}));
    const UserModel* user = services_.models.user;
    opponentCard_ = card("PassedFriendPanel.opponentPictureBg", passed.opponentPicturePath, "PassedFriendPanel.opponentPicture",
                         passed.friendName, "PassedFriendPanel.txtOpponentName", passed.opponentScore,
                         "PassedFriendPanel.txtOpponentScore");
    addChild(opponentCard_);
    DialogParts::sizedImage(services_, *this, "panels/passArrow", "PassedFriendPanel.passArrow")->setTouchable(false);
    myCard_ = card("PassedFriendPanel.myPictureBg", passed.myPicturePath, "PassedFriendPanel.myPicture",
                   user ? user->username().value_or("") : std::string(), "PassedFriendPanel.txtMyName", passed.myScore,
                   "PassedFriendPanel.txtMyScore");
    DialogParts::sizedImage(services_, *myCard_, "panels/winnerStars", "PassedFriendPanel.winnerStars");
    // Added after the friend's card, so the player's card is drawn on top while the two cross.
    addChild(myCard_);
    DialogParts::sizedButton(services_, *this, "panels/shareBonusButton", "PassedFriendPanel.shareButton", "button_share", [this] { onShare(); });

    // Both layout positions are read before any tween is made, because each card ends where the
    // other one began.
    const float mx = myCard_->x(), my = myCard_->y(), ox = opponentCard_->x(), oy = opponentCard_->y();
    const float m = std::trunc((ox - mx) / 2);
    swap(myCard_, m, my - 40, 1.25f, ox, oy);
    swap(opponentCard_, m, oy + 40, 0.55f, mx, my);
    PromptPanel::createChildren();
}

// The two legs are chained by their delays, not by a callback. With WAIT 1.0 and LEG 0.8 the card
// rests until 1.0, reaches the middle point and scale at 1.8, and arrives at the end point in
// normal size at 2.6.
void PassedFriendPanel::swap(const platform::spSprite& c, float midX, float midY, float midScale, float endX, float endY)
{
    using platform::property;
    platform::Sprite& s = *c;
    auto x = property<&platform::Sprite::x, &platform::Sprite::setX>(s);
    auto y = property<&platform::Sprite::y, &platform::Sprite::setY>(s);
    auto sx = property<&platform::Sprite::scaleX, &platform::Sprite::setScaleX>(s);
    auto sy = property<&platform::Sprite::scaleY, &platform::Sprite::setScaleY>(s);
    auto& juggler = services_.jug();
    auto first = juggler.tween(c, LEG, platform::ease::linear);
    first->to(x, midX).to(y, midY).to(sx, midScale).to(sy, midScale).setDelay(WAIT);
    auto second = juggler.tween(c, LEG, platform::ease::linear);
    second->to(x, endX).to(y, endY).to(sx, 1).to(sy, 1).setDelay(WAIT + LEG);
}

void PassedFriendPanel::onShare()
{
    if (services_.posts.passFriend) {
        const PassedFriendRequest passed = PassedFriendRequest::fromInit(initObj);
        services_.posts.passFriend(passed.friendId, passed.level);
    }
    close();
}

void PassedFriendPanel::dispose()
{
    if (isDisposed())
        return;
    // The juggler comes from the services and outlives the panel, so the tweens are removed while
    // the pointers to their targets are still held.
    services_.jug().removeTweens(myCard_.get());
    services_.jug().removeTweens(opponentCard_.get());
    myCard_.reset();
    opponentCard_.reset();
    PromptPanel::dispose();
}

} // namespace game
