/*
 * Shows either a prompt to connect or a scrolling list of friends for one level. The constructor
 * picks one of the two faces and keeps it for the object's life; for the list it creates the group
 * and its scroller before buildItems fills them. A FRIENDS_CHANGE event rebuilds the list from the
 * friends model, so the entries are disposable and hold no lasting state. The dispatcher listener
 * captures this, so both dispose and the destructor take it off.
 */
#include "game/view/components/HighScores.h"

#include "core/managers/LayoutManager.h"
#include "core/ui/Panel.h"
#include "core/utils/ArrayUtil.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/display/Scale9Image.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using platform::Value;

HighScores::HighScores(const ViewServices& services, int levelNo, std::string view)
    : services_(services), levelNo_(levelNo), view_(std::move(view))
{
    // The view name is the prefix of the layout keys, so "HighScoresColumn" reads
    // "HighScoresColumn.support" and so on.
    const std::string v = view_ + ".";
    // Read once: a connection made later does not turn this prompt into a list.
    connectFace_ = !services_.fbConnected();
    const auto grid = core::LayoutManager::askRectangle(v + "support.grid").value_or(platform::Rectangle{40, 40, 40, 40});
    if (auto texture = services_.texture("panels/highscoresBack")) {
        auto support = std::make_shared<platform::Scale9Image>(texture, grid);
        addChild(support);
        core::LayoutManager::apply(support.get(), Value(v + "support"));
    }
    if (connectFace_) {
        const bool online = services_.online();
        txtFacebook_ = DialogParts::text(*this, v + "txtFacebook",
                                         services_.text(online ? "highScores_facebook" : "highScores_offline"));
        // Offline there is only the text, and facebookButton_ stays null.
        if (online)
            facebookButton_ = DialogParts::sizedButton(services_, *this, "panels/facebookButton", v + "facebookButton",
                                                  "button_facebook", [this] { onConnect(); });
    } else {
        const bool down = core::LayoutManager::ask(v + "list.vertical").toBoolean();
        list_ = std::make_shared<core::Group>(down ? core::Group::VERTICAL_LAYOUT : core::Group::HORIZONTAL_LAYOUT,
                                              static_cast<float>(core::LayoutManager::ask(v + "list.gap").toNumber()));
        const auto view = core::LayoutManager::askRectangle(v + "scroller").value_or(platform::Rectangle{20, 20, 600, 180});
        // The viewport starts at 0, 0 because the sheet itself is moved to the scroller's place;
        // using view.x here as well would count the offset twice.
        scroller_ = std::make_shared<core::TouchSheet>(list_, platform::Rectangle{0, 0, view.width, view.height}, 0, 0, true);
        scroller_->setLockZoom(true);
        scroller_->setX(view.x);
        scroller_->setY(view.y);
        addChild(scroller_);
        list_->setX(static_cast<float>(core::LayoutManager::ask(v + "list.x").toNumber()));
        list_->setY(static_cast<float>(core::LayoutManager::ask(v + "list.y").toNumber()));
        inviteAllButton_ = DialogParts::sizedButton(services_, *this, "panels/endGameButton", v + "inviteAllButton",
                                               "button_inviteAll", [this] {
                                                   if (auto* d = services_.dispatcher) {
                                                       OpenPanelEvent e(OpenPanelEvent::INVITE_FRIENDS_PANEL);
                                                       d->dispatchEvent(e);
                                                   }
                                               });
        // Has to come after the scroller and the list exist, since both are used there.
        buildItems();
    }
    if (auto* d = services_.dispatcher) {
        listening_ = true;
        // The prompt face has no list to rebuild, so the event is ignored there.
        d->addEventListener(UserEvent::FRIENDS_CHANGE, [this](platform::Event&) {
            if (!connectFace_)
                buildItems();
        }, this);
    }
    // Asked for last, so that the listener is already in place for a change that the loading
    // reports.
    if (services_.loadFriends)
        services_.loadFriends();
}

HighScores::~HighScores() { stopListening(); }

// Can be called repeatedly: the flag lets only the first call reach the dispatcher.
void HighScores::stopListening()
{
    if (!listening_)
        return;
    listening_ = false;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
}

// Needs the list face, as scroller_ is null behind the prompt. Scorers come first and the shuffled
// invitable friends fill what is left: 7 scorers and 5 friends make 12 records, cut to 10, so 3 of
// the 5 are shown, and which ones can differ at each build.
void HighScores::buildItems()
{
    FriendsModel* friends = services_.models.friends;
    std::vector<spFriendVO> records = friends ? friends->getTopScoresProvider(levelNo_) : std::vector<spFriendVO>{};
    if (friends)
        for (const auto& f : core::ArrayUtil::shuffle(friends->invitedFriends()))
            records.push_back(f);
    if (records.size() > MAX_ITEMS_NO_MOBILE)
        records.resize(MAX_ITEMS_NO_MOBILE);
    // The old entries leave the group before they are disposed, so it never holds a disposed
    // child.
    for (const auto& item : items_) {
        list_->removeChild(item);
        item->dispose();
    }
    items_.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        // The rank is the position in the joined list, starting at 1, so invitable friends
        // continue the scorers' numbering.
        auto item = std::make_shared<HighScoresItem>(services_, static_cast<int>(i) + 1, records[i], levelNo_);
        items_.push_back(item);
        list_->addChild(item);
    }
    scroller_->setContents(list_);
}

void HighScores::onConnect()
{
    // The button was built while online, but the connection may have dropped since. Then an alert
    // is shown, the panel stays open and no login starts.
    if (!services_.online()) {
        OpenAlertEvent e = OpenAlertEvent::serverError({"alert_serverError_offline"});
        if (auto* d = services_.dispatcher)
            d->dispatchEvent(e);
        return;
    }
    // The hosting panel closes plainly (a result panel runs no post-level chain this way).
    for (platform::DisplayObject* p = parent(); p; p = p->parent())
        if (auto* panel = dynamic_cast<core::Panel*>(p)) {
            // The qualified call skips an override of close in the panel's own class. Only the
            // nearest enclosing panel is closed.
            panel->core::Panel::close();
            break;
        }
    if (UserModel* user = services_.models.user)
        user->loginUser();
}

void HighScores::dispose()
{
    // Comes first, so that no friends event can rebuild the list while it is being taken down.
    stopListening();
    for (const auto& item : items_)
        item->dispose();
    items_.clear();
    Sprite::dispose();
}

} // namespace game
