/*
 * Runs the opening screen, from the loading bar to the play and facebook buttons and on to the map
 * or the first level. A show first makes sure the startup atlases are present, then builds the
 * picture and progress bar; the buttons, tagline and settings bar are made later, by showButtons.
 * One layout serves both stages and is run again on resize. Login state and language can change
 * while the screen is up, so visibility and texts are set again rather than fixed at build. Parts
 * are freed on hide only when screens are unloaded, and the atlases go after them.
 */
#include "game/view/screens/StartScreen.h"

#include "game/model/GameSettings.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "core/utils/TextStyle.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/ScreenRequests.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/ScreenNames.h"
#include "game/view/bars/SettingsBar.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Value;

namespace {
core::LabelStyle labelStyle(const char* path)
{
    // A path without an object in the layout gives the default label style.
    const Value entry = core::LayoutManager::ask(path);
    return entry.isObject() ? core::LabelStyle(entry) : core::LabelStyle();
}
} // namespace

StartScreen::StartScreen(ViewServices services) : services_(std::move(services)) {}

platform::spTexture StartScreen::texture(const std::string& name) const { return services_.texture(name); }

void StartScreen::show(const Value& init)
{
    Screen::show(init);
    core::AssetsManager* assets = services_.assets;
    // While atlases are missing nothing is built: the load is started and init is handed on to
    // loadThenShow.
    if (assets && services_.atlasGroup && !assets->hasAtlases(services_.atlases("startup"))) {
        // Counts of 0, 1 and 2 each start a load; with the count at 3 the alert is raised instead.
        // The count returns to zero on hide.
        if (loadingAttempts_ > 2) {
            OpenAlertEvent e = OpenAlertEvent::serverError({"alert_serverError_assets", true, {}});
            services_.send(e);
            return;
        }
        ++loadingAttempts_;
        services_.loading(true);
        assets->enqueueAtlases(services_.atlases("startup"));
        loadThenShow(*assets, init);
        return;
    }
    // Ends the loading state that an earlier pass may have switched on.
    services_.loading(false);
    if (!created)
        build();
    // While justLaunched_ is set, this pass only clears it and leaves the progress bar in view.
    // Later shows go straight to the buttons.
    if (justLaunched_)
        justLaunched_ = false;
    else
        showButtons();
}

void StartScreen::build()
{
    // The whole picture is kept apart from the image, because layout gives the image a cut of it
    // and each new cut must start from the full texture.
    fullBackground_ = texture("startBackground");
    background_ = std::make_shared<platform::Image>(fullBackground_);
    addChild(background_);
    title_ = std::make_shared<platform::Image>(texture("startTitle"));
    title_->setTouchable(false);
    addChild(title_);
    loadingBar_ = std::make_shared<core::LinearProgress>(texture("loadingBar"), texture("loadingMeter"),
                                                         platform::Point{18, 4}, true);
    // Progress runs from 0 to 1, and showPercent turns it into a share of these limits.
    loadingBar_->setLimits(0, 1);
    // The text follows the meter as it eases, so the two always agree.
    loadingBar_->setTweenUpdate([this] { showPercent(); });
    addChild(loadingBar_);
    const Value entry = core::LayoutManager::ask("StartScreen.txtLoadingPercent");
    core::TextStyle style;
    // Without a layout entry, a built-in style of black text with a white glow is used.
    if (entry.isObject()) {
        style = core::LayoutManager::askStyle("StartScreen.txtLoadingPercent");
    } else {
        Value effects = Value::object();
        effects.set("glowColor", 0xFFFFFF);
        effects.set("glowAlpha", 1);
        effects.set("glowBlur", 10);
        effects.set("glowStrength", 10);
        style = core::TextStyle::createStyle(LOADING_FONT, 28, 0x000000, effects, "center", false,
                                             platform::Rectangle{0, 0, 127, 35});
    }
    txtPercent_ = core::DisplayUtil::createTextFieldFromStyle(style);
    txtPercent_->setText("0%");
    addChild(txtPercent_);
    layout();
    // All three are registered under `this`, so releaseParts can remove them together.
    if (auto* d = services_.dispatcher) {
        d->addEventListener(UserEvent::USER_LOGOUT, [this](platform::Event&) { onUserLogout(); }, this);
        d->addEventListener(core::ScreenEvent::RESIZE, [this](platform::Event&) { layout(); }, this);
        d->addEventListener(UserEvent::LOCALE_CHANGE, [this](platform::Event&) { onLocaleChange(); }, this);
    }
    created = true;
}

void StartScreen::layout()
{
    const platform::Rectangle stage = core::AlignUtil::stageRect();
    if (background_ && fullBackground_) {
        // Covers the stage in either orientation, cut evenly at the long side. Only the part
        // that shows is drawn, so the scaled picture never reaches past the stage.
        const float tw = fullBackground_->width(), th = fullBackground_->height();
        // Empty sizes are skipped, as the scale is found by dividing by them.
        if (tw > 0 && th > 0 && stage.width > 0 && stage.height > 0) {
            // The larger ratio makes the picture cover the stage. A 1024 square on a 1280 by 720
            // stage gets max(1.25, 0.70) = 1.25; the visible part is then 1024 by 576, cut from y
            // = 224.
            const float s = std::max(stage.width / tw, stage.height / th);
            const float vw = std::min(tw, stage.width / s), vh = std::min(th, stage.height / s);
            background_->setTexture(platform::Texture::fromTexture(
                fullBackground_, platform::Rectangle{(tw - vw) / 2, (th - vh) / 2, vw, vh}));
            // The image takes on the size of the new cut before it is scaled; otherwise the scale
            // would apply to the former size.
            background_->readjustSize();
            background_->setScale(s);
        }
        core::AlignUtil::centerMiddle(stage, background_);
        // Must follow the background's cut, scale and position, since the title's place is worked
        // out from all three.
        placeTitle();
    }
    if (loadingBar_) {
        // The percent text is centred on the bar, so the bar has to be placed first.
        core::AlignUtil::centerBottom(stage, loadingBar_, platform::Point{0, -10});
        if (txtPercent_)
            core::AlignUtil::centerMiddle(loadingBar_, txtPercent_);
    }
    // Two visible buttons stand side by side with a gap of 20 about the centre: on an 800 wide
    // stage a play button of 200 goes to x = 190 and the other to 410. Alone, the play button is
    // centred. Either way one button height stays free below.
    const bool withSocial = facebookButton_ && facebookButton_->visible();
    if (playButton_ && !withSocial) {
        core::AlignUtil::centerBottom(stage, playButton_, platform::Point{0, -playButton_->height()});
    } else if (playButton_) {
        const float cx = stage.x + stage.width / 2;
        const float pw = playButton_->width(), fw = facebookButton_->width();
        playButton_->setX(std::round(cx - 10 - pw));
        playButton_->setY(std::round(stage.y + stage.height - 2 * playButton_->height()));
        facebookButton_->setX(std::round(cx + 10));
        facebookButton_->setY(std::round(stage.y + stage.height - 2 * facebookButton_->height()));
        (void)fw;
    }
}

// The name stands where the start picture leaves room for it, at the picture's scale, but never
// wider than the stage allows; the tagline follows under it at the same scale.
void StartScreen::placeTitle()
{
    if (!background_ || !fullBackground_)
        return;
    const float tw = fullBackground_->width(), th = fullBackground_->height();
    const platform::spTexture& shown = background_->texture();
    // The image shows only the middle of the picture, so points measured on the whole picture must
    // lose the part cut off at the left and top.
    const float cropX = shown ? (tw - shown->width()) / 2 : 0, cropY = shown ? (th - shown->height()) / 2 : 0;
    // Takes a point on a 1024 by 1024 grid over the whole picture and returns it in this screen's
    // coordinates. For a picture of that size cut at y = 224, a design y of 300 becomes 76 in the
    // image, which is then mapped through the stage.
    auto design = [&](float x, float y) {
        return globalToLocal(background_->localToGlobal({x * tw / 1024 - cropX, y * th / 1024 - cropY}));
    };
    const float s = background_->scaleX();
    float k = 1; // how much smaller than the picture's scale the name and tagline are drawn
    const platform::Point titleAt = design(TITLE_X, TITLE_Y);
    if (title_ && title_->texture() && title_->texture()->width() > 0) {
        // The name is drawn at the smaller of the picture's own scale and the widest the stage
        // allows. If these are 1.0 and 0.8, the scale is 0.8 and k becomes 0.8, which shrinks the
        // tagline and its distance to match.
        const float natural = s * TITLE_DESIGN_SCALE;
        const float widest = core::AlignUtil::STAGE_WIDTH() * TITLE_WIDTH_SHARE / title_->texture()->width();
        const float scale = std::min(natural, widest);
        k = natural > 0 ? scale / natural : 1;
        title_->setScale(scale);
        title_->setPosition(std::round(titleAt.x - title_->width() / 2), std::round(titleAt.y - title_->height() / 2));
    }
    if (!tagline_)
        return;
    const platform::Point taglineAt = design(TAGLINE_X, TAGLINE_Y);
    // Its box keeps inside the stage too, as the name's does.
    const float boxWidth = tagline_->scaleX() != 0 ? tagline_->width() / tagline_->scaleX() : 0;
    // The box width above has the current scale divided out, so repeated calls do not compound it.
    // An empty box sets no limit of its own.
    const float widestTagline = boxWidth > 0 ? core::AlignUtil::STAGE_WIDTH() * TITLE_WIDTH_SHARE / boxWidth : s * k;
    tagline_->setScale(std::min(s * k, widestTagline));
    // The gap shrinks with the name: a title at 300 and a designed tagline at 400 with k = 0.8
    // give 380.
    const float y = titleAt.y + (taglineAt.y - titleAt.y) * k;
    tagline_->setPosition(std::round(taglineAt.x - tagline_->width() / 2), std::round(y - tagline_->height() / 2));
}

void StartScreen::updateProgress(double value)
{
    // Progress reported before the build or after a release is dropped.
    if (!loadingBar_ || !txtPercent_)
        return;
    loadingBar_->setValue(value);
    showPercent();
}

void StartScreen::showPercent()
{
    if (!loadingBar_ || !txtPercent_)
        return;
    const double min = loadingBar_->minValue(), max = loadingBar_->maxValue();
    // Equal limits would divide by zero and count as 0 instead. The share is clamped before
    // rounding, so 0.426 shows as 43% and the text stays between 0% and 100%.
    const double share = max > min ? (loadingBar_->value() - min) / (max - min) : 0;
    const long shown = std::lround(100 * std::clamp(share, 0.0, 1.0));
    txtPercent_->setText(std::to_string(shown) + "%");
}

void StartScreen::showButtons()
{
    // A logout or other call on an unbuilt screen does nothing.
    if (!created)
        return;
    // The texts are in once the buttons show.
    if (!tagline_) {
        tagline_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("StartScreen.txtTagline"));
        tagline_->setTouchable(false);
        // Placed directly above the title in the child order, and so below the buttons added
        // afterwards.
        addChildAt(tagline_, title_ ? getChildIndex(title_.get()) + 1 : 0);
    }
    // The text is set on each call, not just when the field is made, so it follows the current
    // language. The title is placed after it because placeTitle also measures the tagline.
    tagline_->setText(services_.text("startScreen_tagline"));
    placeTitle();
    if (!playButton_) {
        // Made with an empty label and hidden; the label and visibility are set further down, on
        // each call.
        playButton_ = core::Button::createButton(texture("startGameButton"), [this](const auto&) { onPlay(); }, "",
                                                 labelStyle("StartScreen.startGameButton.label"));
        playButton_->setVisible(false);
        addChild(playButton_);
    }
    if (!facebookButton_) {
        facebookButton_ = core::Button::createButton(texture("facebookButton"),
                                                     [this](const auto&) { onFacebook(); }, "",
                                                     labelStyle("StartScreen.facebookButton.label"));
        facebookButton_->setVisible(false);
        addChild(facebookButton_);
        // Checked only when the button is made, so a change of guest state shows after the next
        // rebuild.
        if (services_.registeredGuest()) {
            const bool cash = UserModel::MERGE_GUEST_CURRENCY() == UserModel::CASH_CURRENCY;
            currencySymbol_ = std::make_shared<platform::Image>(texture(cash ? "bars/cash" : "bars/coin"));
            const auto symbol = core::LayoutManager::askPoint(cash ? "StartScreen.cashSymbol" : "StartScreen.coinSymbol");
            const auto button = core::LayoutManager::askPoint("StartScreen.facebookButton");
            platform::Point at = symbol.value_or(platform::Point{0, 0});
            // Both layout points are in screen coordinates, but the symbol is a child of the
            // button. A symbol at (620, 500) and a button at (560, 480) give (60, 20).
            if (button) {
                at.x -= button->x;
                at.y -= button->y;
            }
            currencySymbol_->setX(at.x);
            currencySymbol_->setY(at.y);
            facebookButton_->addChild(currencySymbol_);
        }
    }
    playButton_->setLabel(services_.text("button_play"));
    playButton_->setVisible(true);
    // The connection is asked afresh on each call, which is how the button comes back after a
    // logout.
    if (!services_.fbConnected()) {
        facebookButton_->setLabel(services_.text("button_facebook"));
        facebookButton_->setVisible(true);
    } else {
        facebookButton_->setVisible(false);
    }
    // Hidden rather than freed, so layout and updateProgress can go on using them. They are seen
    // again only after a rebuild.
    if (loadingBar_)
        loadingBar_->setVisible(false);
    if (txtPercent_)
        txtPercent_->setVisible(false);
    if (!settingsBar_) {
        settingsBar_ = std::make_shared<SettingsBar>(services_);
        addChild(settingsBar_);
    }
    settingsBar_->setVisible(true);
    // Comes last, because the placing depends on whether the facebook button is visible.
    layout();
}

void StartScreen::onPlay()
{
    const UserModel* user = services_.models.user;
    if (user && user->isNew()) {
        // The panel may outlast this screen, so its callback holds only a weak pointer and does
        // nothing once the screen is gone.
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        OpenPanelEvent e(OpenPanelEvent::LOCALES_PANEL, Value(), [weak] {
            if (auto self = std::static_pointer_cast<StartScreen>(weak.lock()))
                self->moveToMap();
        });
        services_.send(e);
        return;
    }
    moveToMap();
}

void StartScreen::onFacebook()
{
    if (auto* user = services_.models.user)
        user->loginUser();
}

void StartScreen::moveToMap()
{
    platform::EventDispatcher* d = services_.dispatcher;
    if (!d)
        return;
    const UserModel* user = services_.models.user;
    // Asked again here, since onPlay's panel comes in between: a user who is still new starts
    // level 1 without passing the map.
    if (user && user->isNew()) {
        core::ScreenEvent e = changeScreen(ScreenNames::GAME, PlayLevelRequest{1});
        d->dispatchEvent(e);
        return;
    }
    // No change is asked for when the map is already the current screen. Without a screens manager
    // the request is sent regardless.
    const core::ScreensManager* screens = services_.screens;
    if (screens && screens->currentScreenName() == std::optional<std::string>(ScreenNames::MAP))
        return;
    Value data = Value::object();
    data.set("screenName", ScreenNames::MAP);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    d->dispatchEvent(e);
}

void StartScreen::onUserLogout()
{
    // The friends are cleared before the buttons are redrawn for the logged-out state.
    if (auto* friends = services_.models.friends)
        friends->clearAllFriends();
    showButtons();
}

void StartScreen::onLocaleChange()
{
    // The language can change before showButtons has made these parts, so each one is tested.
    if (playButton_)
        playButton_->setLabel(services_.text("button_play"));
    if (facebookButton_)
        facebookButton_->setLabel(services_.text("button_facebook"));
    if (tagline_)
        tagline_->setText(services_.text("startScreen_tagline"));
    placeTitle();
}

void StartScreen::hide()
{
    // Gives the next visit its full number of loading attempts.
    loadingAttempts_ = 0;
    if (services_.switches().unloadsScreens() && created) {
        // The parts go before the atlases, because their images draw from those textures. The next
        // show then finds the atlases missing and loads them again.
        releaseParts();
        core::AssetsManager* assets = services_.assets;
        if (assets && services_.atlasGroup)
            assets->removeAtlases(services_.atlases("startup"));
    }
}

void StartScreen::releaseParts()
{
    // Done first, so that no event reaches a half-released screen.
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    // The list holds its own shared pointers, which keep each part alive through its removal;
    // parts not made yet are null and skipped. The currency symbol is not listed, being a child of
    // the facebook button.
    for (platform::spDisplayObject part :
         {platform::spDisplayObject(background_), platform::spDisplayObject(title_), platform::spDisplayObject(loadingBar_),
          platform::spDisplayObject(txtPercent_), platform::spDisplayObject(playButton_),
          platform::spDisplayObject(facebookButton_), platform::spDisplayObject(tagline_)})
        if (part)
            part->removeFromParent(true);
    // Made again with the buttons, above the rebuilt background (kept, it would lie beneath it
    // and take no touch).
    if (settingsBar_)
        settingsBar_->removeFromParent(true);
    settingsBar_.reset();
    background_.reset();
    title_.reset();
    fullBackground_.reset();
    loadingBar_.reset();
    txtPercent_.reset();
    tagline_.reset();
    playButton_.reset();
    facebookButton_.reset();
    currencySymbol_.reset();
    // justLaunched_ is left as it is, so the show that rebuilds the screen goes on to the buttons
    // instead of stopping at the bar.
    created = false;
}

void StartScreen::dispose()
{
    // A second call ends here, so the release and the base class's disposal run once.
    if (isDisposed())
        return;
    releaseParts();
    Screen::dispose();
}

} // namespace game
