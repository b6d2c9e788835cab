/*
 * Lets the player pick a language from tiled radio items and applies the choice. createChildren
 * makes one item per supported code; select reads the chosen code, closes the panel, then stores,
 * posts and loads it through the settings services. The function passed in by the opener is taken
 * over once into onClose_ and handed to the base close, or run by dispose if it is still held
 * there.
 */
#include "game/view/panels/LocalesPanel.h"

#include "game/model/GameSettings.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/model/UserModel.h"
#include "game/view/panels/SettingsServices.h"
#include "platform/display/Scale9Image.h"


namespace game {

const std::vector<std::string>& LocalesPanel::SUPPORTED_LOCALES() { return GameSettings::current().supportedLocales; }

namespace {

const platform::Rectangle kBackGrid{40, 40, 500, 350};

// Keeps empty parts, so that positions stay matched with the locale codes: "A,,C" gives A, an
// empty name and C. A text without commas gives one entry, and spaces are not trimmed.
std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

} // namespace

const std::vector<std::string>& LocalesPanel::defaultLocales()
{
    static const std::vector<std::string> locales{"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"};
    return locales;
}

// A default object stands in when services brings no settings views, so later code dereferences
// settings_ without a check.
LocalesPanel::LocalesPanel(const ViewServices& services)
    : settings_(services.settingsViews ? services.settingsViews : std::make_shared<SettingsServices>())
{
}

LocalesPanel::~LocalesPanel()
{
    // Both holders of the opener's function are cleared before dispose runs, so destroying the
    // panel does not call back into the opener.
    beginDestruction();
    initCallback = nullptr;
    onClose_ = nullptr;
    if (!isDisposed())
        LocalesPanel::dispose();
}

// Called from createChildren, close and dispose, whichever comes first; the flag keeps a later
// call from overwriting onClose_ with the emptied initCallback.
void LocalesPanel::takeOnClose()
{
    if (onCloseTaken_)
        return;
    onCloseTaken_ = true;
    // The router hands the init object's function over beside the init object.
    onClose_ = std::move(initCallback);
    initCallback = nullptr;
}

void LocalesPanel::createChildren()
{
    takeOnClose();
    const SettingsServices& s = *settings_;
    // The shared alert background, stretched between its rounded corners to hold ten rows.
    if (auto back = s.texture("panels/alertBack")) {
        support_ = std::make_shared<platform::Scale9Image>(back, kBackGrid);
        addChild(support_);
        core::LayoutManager::position(support_.get(), platform::Value("LocalesPanel.support"));
        auto size = core::LayoutManager::askRectangle("LocalesPanel.support");
        if (size && size->width > 0 && size->height > 0) {
            support_->setWidth(size->width);
            support_->setHeight(size->height);
        }
    }

    title_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("LocalesPanel.txtTitle"));
    title_->setText(s.text("panel_locales_title"));
    addChild(title_);
    core::LayoutManager::position(title_.get(), platform::Value("LocalesPanel.txtTitle"));

    closeButton_ = core::Button::createButton(s.texture("panels/closeButton"),
                                              [this](const std::vector<platform::Value>&) { close(); });
    addChild(closeButton_);
    core::LayoutManager::position(closeButton_.get(), platform::Value("LocalesPanel.closeButton"));

    group_ = std::make_shared<core::Group>(core::Group::TILE_LAYOUT);
    group_->setHorizontalGap(
        static_cast<float>(core::LayoutManager::ask("LocalesPanel.localesGroup.horizontalGap").toNumber()));
    group_->setVerticalGap(static_cast<float>(core::LayoutManager::ask("LocalesPanel.localesGroup.verticalGap").toNumber()));
    int columns = core::LayoutManager::ask("LocalesPanel.localesGroup.requestedColumns").toInt32();
    group_->setRequestedColumns(columns > 0 ? columns : 1);
    addChild(group_);
    core::LayoutManager::position(group_.get(), platform::Value("LocalesPanel.localesGroup"));

    radio_ = std::make_unique<core::RadioGroup>();
    std::vector<std::string> names = splitNames(s.text("panel_locales"));
    std::string current = s.currentLocale();
    // Stays -1 when the current locale is not in the list, and then no item is preselected here.
    int selected = -1;
    // Buttons and items_ are filled in the same order, so the radio index in select also indexes
    // items_. Names go by position too: ten codes with eight names leave the last two items with
    // an empty name.
    for (size_t i = 0; i < SUPPORTED_LOCALES().size(); ++i) {
        const std::string& code = SUPPORTED_LOCALES()[i];
        auto item = std::make_shared<LocaleItem>(*settings_, code, i < names.size() ? names[i] : std::string());
        group_->addChild(item);
        radio_->addButton(item->selectedButton());
        items_.push_back(item);
        if (code == current)
            selected = static_cast<int>(i);
    }
    if (selected >= 0)
        radio_->setSelectedIndex(selected);

    selectButton_ = core::Button::createButton(
        s.texture("panels/okButton"), [this](const std::vector<platform::Value>&) { select(); },
        s.text("button_select"), core::LayoutManager::askStyle("LocalesPanel.selectButton.label"));
    addChild(selectButton_);
    core::LayoutManager::position(selectButton_.get(), platform::Value("LocalesPanel.selectButton"));

    Panel::createChildren();
}

void LocalesPanel::close(std::function<void()> onClose)
{
    if (isDisposed() || isClosing())
        return;
    takeOnClose();
    // Without an argument the stored function is moved out, so dispose cannot run it again. With
    // one, the stored function stays in onClose_ and is left for dispose.
    if (!onClose) {
        onClose = std::move(onClose_);
        onClose_ = nullptr;
    }
    Panel::close(std::move(onClose));
}

void LocalesPanel::dispose()
{
    if (isDisposed())
        return;
    takeOnClose();
    // Freed without a close: the opener's function still runs, once.
    auto leftOver = std::move(onClose_);
    onClose_ = nullptr;
    radio_.reset();
    items_.clear();
    group_.reset();
    support_.reset();
    title_.reset();
    closeButton_.reset();
    selectButton_.reset();
    Panel::dispose();
    // Runs last and from a local, so the function finds the panel's members already released;
    // during destruction it is skipped.
    if (leftOver && !destroying())
        leftOver();
}

void LocalesPanel::select()
{
    if (isDisposed() || isClosing())
        return;
    // The code is copied out before close(), because dispose empties items_.
    std::string code;
    if (radio_) {
        int index = radio_->selectedIndex();
        if (index >= 0 && static_cast<size_t>(index) < items_.size())
            code = items_[static_cast<size_t>(index)]->code();
    }
    close();
    if (code.empty())
        return;
    const SettingsServices& s = *settings_;
    UserModel* user = s.user();
    // Choosing the language already in use only closes the panel. With no user model the post and
    // the reload below still happen.
    if (user && code == user->locale())
        return;
    if (user)
        user->setLocale(code);
    s.postLocale(code);
    s.loading(true);
    // The dictionary answers nothing when that language is loaded already.
    bool loaded = s.loadedDictionary() == code;
    // The services outlive the panel, which is gone by the time the words are in.
    auto hideLoading = [settings = settings_] { settings->loading(false); };
    // loaded is asked before this call, since the reload may change the answer.
    s.reloadDictionary(code, hideLoading);
    if (loaded)
        hideLoading();
}

} // namespace game
