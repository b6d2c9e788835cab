/*
 * Lets the player filter a list of friends, check some of them and send an invitation or a gift to
 * those checked. items_ holds the records made by makeItems, and shown_ is the part of them that
 * refresh picked for the current search text; the buttons, select-all and checkedIds work on
 * shown_ alone. createChildren first fills the list from the friends already in the model and then
 * asks for a fresh load, whose change event rebuilds the items. Text and key events go through
 * refreshLater, so the list is rebuilt in a deferred call. Timers and listeners capture a raw this
 * and are cancelled or removed in dispose.
 */
#include "game/view/panels/InviteFriendsPanel.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/ArrayUtil.h"
#include "core/utils/MathUtil.h"
#include "core/utils/TimerUtil.h"
#include "game/events/DialogRequests.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>

namespace game {

using platform::Value;

namespace {

// Works on its own copy, so the caller's text is unchanged. The unsigned char parameter matters:
// tolower has undefined behaviour for negative values, which the bytes of non-ASCII letters can be
// where char is signed.
std::string lower(std::string s)
{
    // ASCII letters fold here; other letters compare as they are typed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

InviteFriendsPanel::InviteFriendsPanel(const ViewServices& services) : services_(services) {}

// Does its work for a panel that was never disposed; dispose clears both pendingRefresh_ and
// listening_, so nothing is repeated after it.
InviteFriendsPanel::~InviteFriendsPanel()
{
    if (pendingRefresh_)
        core::TimerUtil::cancelCallsOf(this);
    if (listening_)
        if (auto* d = services_.dispatcher)
            d->removeListenersOf(this);
}

void InviteFriendsPanel::createChildren()
{
    // Must be read first: giftMode tests gift_, and the title, the action label, the gift symbol
    // and the choice of friends below depend on it.
    gift_ = InviteFriendsRequest::fromInit(initObj).gift;
    DialogParts::sizedImage(services_, *this, "panels/alertBack", "InviteFriendsPanel.support");
    // This rectangle also stands in for the scroll area further down when the layout has no entry
    // for that.
    const auto back = core::LayoutManager::askRectangle("InviteFriendsPanel.listBack").value_or(platform::Rectangle{30, 200, 520, 460});
    auto shade = std::make_shared<platform::Quad>(back.width, back.height, 0x000000);
    shade->setAlpha(0.08f);
    shade->setX(back.x);
    shade->setY(back.y);
    addChild(shade);
    DialogParts::text(*this, "InviteFriendsPanel.txtTitle",
                      services_.text(giftMode() ? "panel_sendGift_title" : "panel_inviteFriends_title"));
    DialogParts::sizedButton(services_, *this, "panels/closeButton", "InviteFriendsPanel.closeButton", "", [this] { close(); });

    DialogParts::sizedImage(services_, *this, "panels/searchBox", "InviteFriendsPanel.searchBox");
    const auto field = core::LayoutManager::askRectangle("InviteFriendsPanel.txtSearch").value_or(platform::Rectangle{80, 110, 400, 44});
    const Value font = core::LayoutManager::ask("InviteFriendsPanel.txtSearch.font");
    // Missing entries take the field's usual look (an unset colour must not turn into a NaN cast).
    const Value size = core::LayoutManager::ask("InviteFriendsPanel.txtSearch.size");
    const Value color = core::LayoutManager::ask("InviteFriendsPanel.txtSearch.color");
    search_ = std::make_shared<platform::TextInput>(
        field.width, field.height, font.isString() ? font.toString() : "Merge Pro",
        size.isNumber() ? static_cast<float>(size.toNumber()) : 28.0f,
        color.isNumber() ? static_cast<uint32_t>(color.toNumber()) : 0x4B2C12u);
    search_->setX(field.x);
    search_->setY(field.y);
    search_->setPrompt(services_.text("panel_inviteFriends_search"));
    search_->addEventListener(platform::TextInput::CHANGE, [this](platform::Event&) { refreshLater(); }, this);
    // Taking the focus starts a new search over the whole list.
    search_->addEventListener(platform::TextInput::FOCUS_IN, [this](platform::Event&) {
        search_->setText("");
        refresh();
    }, this);
    addChild(search_);

    group_ = std::make_shared<core::Group>(core::Group::TILE_LAYOUT);
    group_->setHorizontalGap(static_cast<float>(core::LayoutManager::ask("InviteFriendsPanel.friendsGroup.horizontalGap").toNumber()));
    group_->setVerticalGap(static_cast<float>(core::LayoutManager::ask("InviteFriendsPanel.friendsGroup.verticalGap").toNumber()));
    group_->setRequestedColumns(std::max(1, core::LayoutManager::ask("InviteFriendsPanel.friendsGroup.requestedColumns").toInt32()));
    const auto view = core::LayoutManager::askRectangle("InviteFriendsPanel.scrollContainer").value_or(back);
    scroller_ = std::make_shared<core::TouchSheet>(group_, platform::Rectangle{0, 0, view.width, view.height}, 0, 0, true);
    scroller_->setLockZoom(true);
    scroller_->setX(view.x);
    scroller_->setY(view.y);
    addChild(scroller_);
    track_ = DialogParts::sizedImage(services_, *this, "panels/scrollerTrack", "InviteFriendsPanel.track");
    // Stays hidden until the deferred check in refresh has compared the list's height with the
    // viewport.
    track_->setVisible(false);

    actionButton_ = DialogParts::sizedButton(services_, *this, "panels/endGameButton", "InviteFriendsPanel.inviteButton",
                                        giftMode() ? "button_sendGiftAll" : "button_inviteAll", [this] { onAction(); });
    // Applies while nobody shown is checked, which is when updateButtons disables the button.
    auto grey = std::make_shared<core::ButtonEffect>();
    grey->saturation = -1;
    actionButton_->setDisabledEffect(grey);
    const Value labelEntry = core::LayoutManager::ask("InviteFriendsPanel.selectAllButton.label");
    selectAll_ = core::Button::createToggleButton(
        services_.texture("panels/selectAllButtonUnchecked"), services_.texture("panels/selectAllButtonChecked"),
        [this](const auto&) { onSelectAll(); }, services_.text("button_selectAll"),
        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle(), services_.text("button_selectAll"),
        labelEntry.isObject() ? core::LabelStyle(labelEntry) : core::LabelStyle());
    addChild(selectAll_);
    core::LayoutManager::position(selectAll_.get(), Value("InviteFriendsPanel.selectAllButton"));
    if (giftMode())
        DialogParts::sizedImage(services_, *this, "gift", "InviteFriendsPanel.giftSymbol")->setTouchable(false);

    FriendsModel* friends = services_.models.friends;
    // Needs the group, the scroller and both buttons to exist already, since refresh and
    // updateButtons use them. Without a friends model the list is simply empty.
    makeItems(friends ? (giftMode() ? friends->gameFriends() : friends->invitedFriends()) : std::vector<spFriendVO>{}, true);
    refresh();
    selectAll_->setSelected(true);
    for (const auto& item : shown_)
        item->setSelected(true);
    updateButtons();

    // Backspace or Delete anywhere on the stage searches again.
    if (auto* stage = services_.stage)
        stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
            const int code = static_cast<platform::KeyboardEvent&>(e).keyCode;
            if (code == platform::KeyboardEvent::BACKSPACE || code == platform::KeyboardEvent::DELETE)
                refreshLater();
        }, this);
    if (auto* d = services_.dispatcher) {
        listening_ = true;
        d->addEventListener(UserEvent::FRIENDS_CHANGE, [this](platform::Event&) { onFriendsChange(); }, this);
    }
    // Asked for after the FRIENDS_CHANGE listener is in place, so a change event sent during this
    // very call is not missed.
    if (services_.loadFriends)
        services_.loadFriends();
    Panel::createChildren();
}

// Replaces all items. The source is taken by value because the loop consumes it. With sample true,
// a list of 120 friends yields 50 random ones and a list of 30 yields all 30; with sample false
// every friend becomes an item, in source order.
void InviteFriendsPanel::makeItems(std::vector<spFriendVO> source, bool sample)
{
    disposeItems();
    // Fixed before the loop, because source shrinks by one record in each pass.
    const size_t n = sample ? std::min(MAX_FRIENDS, source.size()) : source.size();
    for (size_t i = 0; i < n; ++i) {
        // A random sample, each friend at most once.
        const size_t pick = sample ? static_cast<size_t>(core::MathUtil::randomInt(0, static_cast<int>(source.size()) - 1)) : 0;
        auto record = source[pick];
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(pick));
        items_.push_back(std::make_shared<InviteFriendItem>(services_, record, [this] { updateButtons(); }));
    }
}

// The group is emptied before the items are disposed, so it holds no disposed children. It may
// still be null when the panel is disposed before its children were made.
void InviteFriendsPanel::disposeItems()
{
    if (group_)
        group_->removeChildren();
    for (const auto& item : items_)
        item->dispose();
    items_.clear();
    shown_.clear();
}

// Rebuilds shown_ from items_ without making or disposing any item, so a friend hidden by a search
// keeps the check mark and comes back with it.
void InviteFriendsPanel::refresh()
{
    group_->removeChildren();
    shown_.clear();
    const std::string needle = lower(search_ ? search_->text() : "");
    // Shuffling before the limit means that when more than 50 friends match, a different 50 may
    // appear after each refresh. The sort comes afterwards and orders just the chosen ones.
    for (const auto& item : core::ArrayUtil::shuffle(items_)) {
        // A match counts only at the start of the name, ignoring ASCII case: "an" keeps "Anna" and
        // drops "Joanna". An empty search keeps everyone.
        if (!needle.empty() && lower(item->username()).rfind(needle, 0) != 0)
            continue;
        shown_.push_back(item);
        if (shown_.size() >= MAX_FRIENDS)
            break;
    }
    // Compares the names as they are written, so capitals sort ahead of small letters: "Zoe"
    // stands before "adam".
    std::stable_sort(shown_.begin(), shown_.end(), [](const auto& a, const auto& b) { return a->username() < b->username(); });
    for (const auto& item : shown_)
        group_->addChild(item);
    scroller_->setContents(group_);
    updateButtons();
    // The track shows once the list has laid out, when it can scroll.
    core::TimerUtil::callLater([this] {
        if (track_ && scroller_)
            track_->setVisible(group_->height() > scroller_->viewport().height);
    }, this);
}

// The search text is read when the deferred call runs, not when the event arrives. pendingRefresh_
// holds the call's id meanwhile and returns to 0 when it runs.
void InviteFriendsPanel::refreshLater()
{
    pendingRefresh_ = core::TimerUtil::callLater([this] {
        pendingRefresh_ = 0;
        if (!isDisposed())
            refresh();
    }, this);
}

// Brings the buttons in line with the check marks; the items call it too, through the callback
// given in makeItems. For an empty list all is true and any is false, so the toggle looks checked
// while the action button is disabled.
void InviteFriendsPanel::updateButtons()
{
    const bool all = std::all_of(shown_.begin(), shown_.end(), [](const auto& i) { return i->isSelected(); });
    const bool any = std::any_of(shown_.begin(), shown_.end(), [](const auto& i) { return i->isSelected(); });
    if (selectAll_)
        selectAll_->setSelected(all);
    if (actionButton_)
        actionButton_->setEnabled(any);
}

void InviteFriendsPanel::onSelectAll()
{
    // Read once before the loop: if an item reports its change, updateButtons may alter the toggle
    // while items are still being set.
    const bool on = selectAll_->isSelected();
    for (const auto& item : shown_)
        item->setSelected(on);
    updateButtons();
}

// Friends filtered out by the search are left out even if they are checked. With ten checked and a
// search that leaves three of them, three ids are returned.
std::vector<std::string> InviteFriendsPanel::checkedIds() const
{
    std::vector<std::string> ids;
    for (const auto& item : shown_)
        if (item->isSelected())
            ids.push_back(item->userId());
    return ids;
}

// With nobody checked the panel stays open and nothing is sent. A life goes through FriendsModel,
// any other gift through the sendGifts post together with its kind, and invitations through their
// own post.
void InviteFriendsPanel::onAction()
{
    std::vector<std::string> ids = checkedIds();
    if (ids.empty())
        return;
    if (!giftMode()) {
        if (services_.posts.inviteFriends)
            services_.posts.inviteFriends(ids);
    } else if (gift_ == FriendsModel::LIFE_GIFT) {
        if (FriendsModel* friends = services_.models.friends)
            friends->sendLife(ids);
    } else if (services_.posts.sendGifts) {
        services_.posts.sendGifts(gift_, ids);
    }
    close();
}

void InviteFriendsPanel::onFriendsChange()
{
    FriendsModel* friends = services_.models.friends;
    if (!friends || !group_)
        return;
    // Gifts go to friends who play: a life can reach no one else.
    makeItems(giftMode() ? friends->gameFriends() : friends->invitedFriends(), false);
    refresh();
}

// Deferred calls and listeners go first, so none of them can reach the items while they are torn
// down. Clearing listening_ tells the destructor that the dispatcher is already done.
void InviteFriendsPanel::dispose()
{
    if (isDisposed())
        return;
    core::TimerUtil::cancelCallsOf(this);
    pendingRefresh_ = 0;
    if (listening_)
        if (auto* d = services_.dispatcher)
            d->removeListenersOf(this);
    listening_ = false;
    if (auto* stage = services_.stage)
        stage->removeListenersOf(this);
    // Gives up the text focus, so that a closed panel's field does not keep it.
    if (search_)
        search_->unfocus();
    disposeItems();
    Panel::dispose();
}

} // namespace game
