#include "game/view/GameApp.h"

#include "core/managers/ScreensManager.h"
#include "game/controller/SetupMap.h"
#include "game/controller/ViewsMap.h"
#include "game/view/bars/BarServices.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/SettingsServices.h"
#include "game/view/screens/GameScreen.h"
#include "game/view/screens/NoLivesPromotionScreen.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/screens/StartScreen.h"
#include "game/view/screens/StoryScreen.h"
#include "platform/display/DisplayEvents.h"

namespace game {

GameApp::GameApp(Context::Machine machine) : machine_(std::move(machine))
{
    loading_ = std::make_shared<LoadingIndicator>();
    addEventListener(platform::DisplayEvents::ADDED_TO_STAGE, [this](platform::Event& e) {
        if (e.target() == this)
            onAddedToStage();
    }, this);
}

GameApp::~GameApp()
{
    if (!isDisposed())
        dispose();
}

void GameApp::onAddedToStage()
{
    if (!context_)
        context_ = ViewsMap::start(*this, machine_);
    // SHOW_FPS would show the frame statistics; the desktop stage has no statistics overlay.
}

void GameApp::createScreens()
{
    if (screensMade_)
        return;
    screensMade_ = true;
    services_ = ViewsMap::view();
    core::ScreensManager* screens = services_.screens;
    startScreen_ = std::make_shared<StartScreen>(services_);
    if (screens)
        screens->registerScreen(START_SCREEN, startScreen_);
    gameScreen_ = std::make_shared<GameScreen>(services_);
    if (screens)
        screens->registerScreen(GAME_SCREEN, gameScreen_);
    storyScreen_ = std::make_shared<StoryScreen>(services_);
    promoScreen_ = std::make_shared<PromotionScreen>(services_);
    noLivesPromoScreen_ = std::make_shared<NoLivesPromotionScreen>(services_);
    if (screens) {
        screens->registerScreen(STORY_SCREEN, storyScreen_);
        screens->registerScreen(PROMO_SCREEN, promoScreen_);
        screens->registerScreen(NO_LIVES_PROMO_SCREEN, noLivesPromoScreen_);
    }
    mapScreen_ = std::make_shared<MapScreen>(services_);
    if (screens)
        screens->registerScreen(MAP_SCREEN, mapScreen_);
}

void GameApp::showLoading() { loading_->show(ViewsMap::view()); }

void GameApp::hideLoading(bool immediate) { loading_->hide(immediate); }

void GameApp::dispose()
{
    if (isDisposed())
        return;
    if (loading_) {
        loading_->hide(true);
        loading_->dispose();
    }
    if (startScreen_)
        startScreen_->dispose();
    if (gameScreen_)
        gameScreen_->dispose();
    for (const auto& screen : std::initializer_list<core::spScreen>{storyScreen_, promoScreen_, noLivesPromoScreen_})
        if (screen)
            screen->dispose();
    if (mapScreen_)
        mapScreen_->dispose();
    removeChildren();
    // The shared panel and the views' lookups point into the locator: let go of them before it goes,
    // not at exit, when the clocks they use are gone.
    if (services_.settingsViews)
        services_.settingsViews->clearPanel();
    // The board's lookups and the animation files go first with the locator (ViewsMap::Shared),
    // the sound, tooltip and cursor settings with the build configuration, in the locator.
    context_.reset();
    startScreen_.reset();
    gameScreen_.reset();
    storyScreen_.reset();
    promoScreen_.reset();
    noLivesPromoScreen_.reset();
    mapScreen_.reset();
    services_ = ViewServices{};
    loading_.reset();
    Sprite::dispose();
}

} // namespace game
