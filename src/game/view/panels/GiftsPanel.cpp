/*
 * Builds a tabbed dialog whose two pages are made once at opening and then only shown or hidden.
 * createChildren lays out the tabs, the gift tiles and the scrolling list, buildMessages turns the
 * HelpersModel messages into rows, and selectTab decides which page is visible. A row leaves
 * through the callback it was given, which leads to removeRow. The badge does not follow the rows:
 * updateBadge asks the model for its count whenever a gift event arrives. The dispatcher listeners
 * hold a raw pointer to the panel, so stopListening has to run before the panel goes away.
 */
#include "game/view/panels/GiftsPanel.h"

#include "game/model/GameSettings.h"

#include "core/managers/LayoutManager.h"
#include "game/events/GiftEvent.h"
#include "game/model/HelpersModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <map>

namespace game {

// Reads the current settings on each call, so a changed switch affects panels built afterwards,
// while tiles and rows already made stay as they are.
bool GiftsPanel::ENABLE_LIFE_GIFT() { return GameSettings::current().lifeGift; }

using platform::Value;

// Both listeners are registered with this as their owner, which lets stopListening drop them in
// one call. Without a dispatcher listening_ stays false and there is nothing to undo later.
GiftsPanel::GiftsPanel(const ViewServices& services) : services_(services)
{
    if (auto* d = services_.dispatcher) {
        listening_ = true;
        d->addEventListener(GiftEvent::RECEIVE_GIFTS, [this](platform::Event&) { updateBadge(); }, this);
        d->addEventListener(GiftEvent::ACCEPT_GIFT, [this](platform::Event&) { updateBadge(); }, this);
    }
}

// Covers a panel destroyed without dispose; after a dispose the listening_ flag makes this call do
// nothing.
GiftsPanel::~GiftsPanel() { stopListening(); }

void GiftsPanel::stopListening()
{
    if (!listening_)
        return;
    listening_ = false;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
}

void GiftsPanel::createChildren()
{
    DialogParts::sizedImage(services_, *this, "panels/alertBack", "GiftsPanel.support");
    DialogParts::sizedButton(services_, *this, "panels/closeButton", "GiftsPanel.closeButton", "", [this] { close(); });
    const Value off = core::LayoutManager::ask("GiftsPanel.receiveTab.label");
    const Value on = core::LayoutManager::ask("GiftsPanel.sendTab.label");
    // Makes one tab and places it by its layout entry. The same text serves both states; only the
    // texture and the label style differ, and the two tabs share the same pair of styles.
    auto tab = [&](const char* up, const char* selected, const char* key, const char* entry) {
        const std::string text = services_.text(key);
        auto b = core::Button::createToggleButton(services_.texture(up), services_.texture(selected), {}, text,
                                                  core::LabelStyle(off), text, core::LabelStyle(on));
        addChild(b);
        core::LayoutManager::position(b.get(), Value(entry));
        return b;
    };
    auto send = tab("panels/giftsTab", "panels/giftsTabActive", "panel_gifts_sendTab", "GiftsPanel.sendTabButton");
    auto received = tab("panels/receiveGiftsTab", "panels/receiveGiftsTabActive", "panel_gifts_receivedTab",
                        "GiftsPanel.receiveTabButton");
    // The order of this list fixes the indexes that selectTab works with: 0 is send and 1 is
    // received.
    tabs_ = std::make_unique<core::RadioGroup>(std::vector<core::spButton>{send, received},
                                               [this] { selectTab(tabs_->selectedIndex()); });

    // The gifts stand in rows of the layout's width: more than one row of them fits no panel.
    giftsRow_ = std::make_shared<core::Group>(core::Group::TILE_LAYOUT);
    giftsRow_->setHorizontalGap(static_cast<float>(core::LayoutManager::ask("GiftsPanel.giftsGroup.horizontalGap").toNumber()));
    giftsRow_->setVerticalGap(static_cast<float>(core::LayoutManager::ask("GiftsPanel.giftsGroup.verticalGap").toNumber()));
    // At least one column is requested, even when the layout entry gives zero or a negative
    // number.
    giftsRow_->setRequestedColumns(std::max(1, core::LayoutManager::ask("GiftsPanel.giftsGroup.requestedColumns").toInt32()));
    addChild(giftsRow_);
    core::LayoutManager::position(giftsRow_.get(), Value("GiftsPanel.giftsGroup"));
    std::vector<std::shared_ptr<HelperVO>> giftable;
    if (HelpersModel* helpers = services_.models.helpers)
        giftable = helpers->giftHelpers();
    const bool hasLife = std::any_of(giftable.begin(), giftable.end(),
                                     [](const auto& h) { return h->name.value_or("") == HelpersModel::LIFE_GIFT; });
    // A life is always a gift, catalogue row or not.
    if (!hasLife) {
        // The added record carries just a name and goes to the front, so the life becomes the
        // first tile. The loop below still drops it when life gifts are switched off.
        auto life = std::make_shared<HelperVO>();
        life->name = HelpersModel::LIFE_GIFT;
        giftable.insert(giftable.begin(), life);
    }
    for (const auto& h : giftable) {
        if (h->name.value_or("") == HelpersModel::LIFE_GIFT && !ENABLE_LIFE_GIFT())
            continue;
        auto item = std::make_shared<GiftItem>(services_, h);
        gifts_.push_back(item);
        giftsRow_->addChild(item);
    }

    list_ = std::make_shared<core::Group>(core::Group::VERTICAL_LAYOUT,
                                          static_cast<float>(core::LayoutManager::ask("GiftsPanel.messagesGroup.gap").toNumber()));
    const auto view = core::LayoutManager::askRectangle("GiftsPanel.scroller").value_or(platform::Rectangle{40, 200, 500, 440});
    // The viewport starts at 0,0 because the sheet itself is moved to view.x and view.y below;
    // using the offset in both places would shift the list twice.
    scroller_ = std::make_shared<core::TouchSheet>(list_, platform::Rectangle{0, 0, view.width, view.height}, 0, 0, true);
    scroller_->setLockZoom(true);
    scroller_->setX(view.x);
    scroller_->setY(view.y);
    addChild(scroller_);
    buildMessages();
    // Comes after buildMessages because that call may create noMessages_, which has to be hidden
    // while the send tab is open.
    selectTab(0);
    Panel::createChildren();
}

void GiftsPanel::buildMessages()
{
    HelpersModel* helpers = services_.models.helpers;
    if (!helpers || helpers->messages().empty()) {
        noMessages_ = DialogParts::text(*this, "GiftsPanel.txtNoMessages", services_.text("panel_gifts_noMessages"));
        return;
    }
    const Value cap = services_.configValue("MAX_GIFT_AMOUNT");
    // Counts the rows made so far for each gift kind; a kind seen for the first time starts at 0.
    std::map<std::string, int> shownOfKind;
    for (const auto& m : helpers->messages()) {
        const std::string gift = m->gift.value_or("");
        if (gift == HelpersModel::LIFE_GIFT && !ENABLE_LIFE_GIFT())
            continue;
        // The first of a kind always shows; later ones while below the cap.
        int& n = shownOfKind[gift];
        // With a cap of 3, the first three messages of a kind get rows and the fourth is passed
        // over, without affecting other kinds. A cap of 0 still leaves one row, and a cap that is
        // not a number sets no limit.
        if (n > 0 && cap.isNumber() && n >= cap.toNumber())
            continue;
        ++n;
        auto row = std::make_shared<MessageItem>(services_, m, [this](MessageItem& r) { removeRow(r); });
        rows_.push_back(row);
        list_->addChild(row);
    }
    scroller_->setContents(list_);
    updateBadge();
}

void GiftsPanel::removeRow(MessageItem& row)
{
    for (auto it = rows_.begin(); it != rows_.end(); ++it)
        if (it->get() == &row) {
            // The copy keeps the row alive after the erase drops the vector's reference, so it can
            // still be taken out of the list and disposed. The loop must stop here, since the
            // erase has invalidated the iterator.
            auto keep = *it;
            rows_.erase(it);
            list_->removeChild(keep);
            keep->dispose();
            break;
        }
    scroller_->setContents(list_);
}

void GiftsPanel::selectTab(int index)
{
    // When the call comes from the radio group's own callback the index already matches, so the
    // group is not set again. A direct call with another index moves the tab buttons along with
    // the page.
    if (tabs_ && tabs_->selectedIndex() != index)
        tabs_->setSelectedIndex(index);
    const bool send = index == 0;
    giftsRow_->setVisible(send);
    scroller_->setVisible(!send);
    if (noMessages_)
        noMessages_->setVisible(!send);
}

void GiftsPanel::updateBadge()
{
    HelpersModel* helpers = services_.models.helpers;
    badgeCount_ = helpers ? helpers->notAcceptedMessagesNum() : 0;
    // The old badge is thrown away before the count is tested, so a count that falls to 0 leaves
    // no badge behind.
    if (badge_) {
        removeChild(badge_);
        badge_->dispose();
        badge_.reset();
    }
    if (badgeCount_ <= 0)
        return;
    // One badge at a time, on the received tab.
    badge_ = std::make_shared<platform::Sprite>();
    DialogParts::sizedImage(services_, *badge_, "panels/numBack", "GiftsPanel.badgeBack");
    badgeText_ = DialogParts::text(*badge_, "GiftsPanel.txtBadge", std::to_string(badgeCount_));
    // The badge lies over the tab button and must not take the touches meant for it.
    badge_->setTouchable(false);
    addChild(badge_);
    core::LayoutManager::position(badge_.get(), Value("GiftsPanel.notificationBubble"));
}

void GiftsPanel::dispose()
{
    if (isDisposed())
        return;
    stopListening();
    for (const auto& r : rows_)
        r->dispose();
    rows_.clear();
    for (const auto& g : gifts_)
        g->dispose();
    gifts_.clear();
    // Destroying the group also drops its callback, which captures this. From here on
    // sendTabSelected answers false and tabButton gives null.
    tabs_.reset();
    Panel::dispose();
}

} // namespace game
