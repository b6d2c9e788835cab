#pragma once

#include "game/controller/Context.h"
#include "game/view/ViewServices.h"
#include "game/view/components/LoadingIndicator.h"
#include "game/view/screens/ScreenNames.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class GameScreen;
class NoLivesPromotionScreen;
class PromotionScreen;
class MapScreen;
class StartScreen;
class StoryScreen;

// The root display object: the shared event dispatcher, the owner of the locator (made for it by
// ViewsMap::start when it first reaches the stage), of the six screens and of the loading
// indicator.
class GameApp : public platform::Sprite {
public:
    static constexpr const char* START_SCREEN = ScreenNames::START;
    static constexpr const char* MAP_SCREEN = ScreenNames::MAP;
    static constexpr const char* GAME_SCREEN = ScreenNames::GAME;
    static constexpr const char* STORY_SCREEN = ScreenNames::STORY;
    static constexpr const char* PROMO_SCREEN = ScreenNames::PROMO;
    static constexpr const char* NO_LIVES_PROMO_SCREEN = ScreenNames::NO_LIVES_PROMO;

    explicit GameApp(Context::Machine machine = {});
    ~GameApp() override;

    // Once, when the "startup" atlas is in.
    void createScreens();
    void showLoading();
    void hideLoading(bool immediate = false);
    const std::shared_ptr<StartScreen>& startScreen() const { return startScreen_; }
    const std::shared_ptr<GameScreen>& gameScreen() const { return gameScreen_; }
    const std::shared_ptr<StoryScreen>& storyScreen() const { return storyScreen_; }
    const std::shared_ptr<PromotionScreen>& promoScreen() const { return promoScreen_; }
    const std::shared_ptr<NoLivesPromotionScreen>& noLivesPromoScreen() const { return noLivesPromoScreen_; }
    const std::shared_ptr<MapScreen>& mapScreen() const { return mapScreen_; }
    const spLoadingIndicator& loadingIndicator() const { return loading_; }
    Context* context() const { return context_.get(); }
    // What the screens were handed; empty until they are made.
    const ViewServices& services() const { return services_; }
    // Screen names whose class is not in the app yet; nothing is registered under them.
    const std::vector<std::string>& missingScreens() const { return missing_; }
    void dispose() override;

private:
    Context::Machine machine_;
    std::unique_ptr<Context> context_;
    spLoadingIndicator loading_;
    std::shared_ptr<StartScreen> startScreen_;
    std::shared_ptr<GameScreen> gameScreen_;
    std::shared_ptr<StoryScreen> storyScreen_;
    std::shared_ptr<PromotionScreen> promoScreen_;
    std::shared_ptr<NoLivesPromotionScreen> noLivesPromoScreen_;
    std::shared_ptr<MapScreen> mapScreen_;
    std::vector<std::string> missing_;
    ViewServices services_;
    bool screensMade_ = false;

    void onAddedToStage();
};

using spGameApp = std::shared_ptr<GameApp>;

} // namespace game
