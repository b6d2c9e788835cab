#pragma once

#include "core/ui/Screen.h"
#include "core/utils/ActionsQueue.h"
#include "game/view/ViewServices.h"
#include "game/view/bars/HelpersBar.h"
#include "game/view/bars/MovesLeftBar.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/bars/ScoreBar.h"
#include "game/view/bars/StarsBar.h"
#include "game/view/bars/TimeLeftBar.h"
#include "game/view/bars/WordStatusBar.h"
#include "game/view/components/Background.h"
#include "game/view/game/Game.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"
#include "platform/skeleton/Armature.h"

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace game {

// The screen a level is played on: the backdrop, the bars, the game view with frame and board,
// the goal bar of the level's mode, and the start sequence (goal alert, then the board unlocks).
// Laid out for portrait and landscape; it builds everything at show and lets it go at hide.
class GameScreen : public core::Screen {
public:
    static constexpr const char* ADD_VOWEL = "addVowel";
    static constexpr const char* BONUS_TILE = "bonusTile";
    static constexpr const char* WILDCARD_TILE = "wildcardTile";
    static constexpr const char* ADDITIONAL_MOVES = "moves";
    static constexpr const char* ADDITIONAL_TIME = "time";
    static constexpr double BOOSTERS_STEP_MS = 3000;
    // Seconds after the last booster flight lands before the board starts: the tile's old letter
    // falls away first.
    static constexpr double BOOSTER_LANDING_SETTLE = 0.5;
    static constexpr double SPIDER_MIN_MS = 25000;
    static constexpr double SPIDER_SPREAD_MS = 10000;
    // The word bar keeps this far from the stage's sides.
    static constexpr float WORD_BAR_MARGIN = 8;

    explicit GameScreen(ViewServices services);
    ~GameScreen() override;

    void show(const platform::Value& initObj = platform::Value()) override;
    void hide() override;
    void dispose() override;

    bool built() const { return created; }
    int levelNo() const { return levelNo_; }
    const spBackground& background() const { return background_; }
    const spStarsBar& starsBar() const { return starsBar_; }
    const spScoreBar& scoreBar() const { return scoreBar_; }
    const spMovesLeftBar& movesLeftBar() const { return movesLeftBar_; }
    const spTimeLeftBar& timeLeftBar() const { return timeLeftBar_; }
    const spSettingsBar& settingsBar() const { return settingsBar_; }
    const spHelpersBar& helpersBar() const { return helpersBar_; }
    const spGame& game() const { return game_; }
    const spWordStatusBar& wordStatusBar() const { return wordStatusBar_; }
    const platform::spDisplayObject& goalBar() const { return goalBar_; }
    const std::vector<platform::spImage>& sideBars() const { return sideBars_; }
    const platform::spArmature& spider() const { return spider_; }
    core::ActionsQueue* levelStartQueue() const { return levelStartQueue_.get(); }
    core::ActionsQueue* levelCompleteQueue() const { return levelCompleteQueue_.get(); }
    // The boosters step of the start sequence: icons fly onto their targets, and 3000 ms later the
    // sequence goes on.
    void distributeBoosters(const std::vector<std::string>& boosters);
    // The last step of the start sequence: the shared atlases for a new player, in the background.
    void loadAdditionalAssets();
    // The finale's bomb kinds for n bonus bombs.
    static std::vector<std::string> finaleKinds(int n);

    // Layout pass: side bars, bars and goal bar by the orientation's section; the word status
    // bar one timer tick later.
    void onResize();
    void startBoard();
    void updateWordsStatusPos();

private:
    ViewServices services_;
    int levelNo_ = 0;
    std::vector<std::string> boosters_;
    spBackground background_;
    spStarsBar starsBar_;
    spScoreBar scoreBar_;
    spMovesLeftBar movesLeftBar_;
    spTimeLeftBar timeLeftBar_;
    spSettingsBar settingsBar_;
    spHelpersBar helpersBar_;
    spGame game_;
    spWordStatusBar wordStatusBar_;
    platform::spDisplayObject goalBar_;
    std::vector<platform::spImage> sideBars_;
    platform::spArmature spider_;
    platform::DelayedCallPtr spiderTimer_;
    bool spiderTimerSet_ = false;
    std::unique_ptr<core::ActionsQueue> levelStartQueue_;
    std::unique_ptr<core::ActionsQueue> levelCompleteQueue_;
    // Steps scheduled for one run of the sequence do nothing once another run has begun.
    unsigned sequence_ = 0;

    // The finale is waiting for the board to settle.
    bool waitingForStable_ = false;
    // The "game" atlas failed to load for this show; the screen has gone back once.
    bool atlasFailed_ = false;
    // This show waits for a load behind the loading picture.
    bool waited_ = false;

    void createChildren();
    void onStartGame();
    void onGameComplete();
    void startFinale(unsigned run);
    void launchBonusBombs(unsigned run);
    // The tiles are held weakly across the launches' delays: a tile gone meanwhile is an empty
    // entry, never touched.
    void launchNextBomb(unsigned run, std::vector<std::weak_ptr<BoardTile>> targets,
                        std::vector<std::weak_ptr<BoardTile>> bombs, std::vector<std::string> kinds);
    void detonate(unsigned run);
    void onStableBoard();
    void listenForStableBoard(bool on);
    // Flies an icon of the texture from `from` to `to` (screen coordinates); the landing runs once
    // the icon is gone.
    void flyIcon(const std::string& texture, platform::Point from, platform::Point to, double duration, double delay,
                 std::function<void()> landing);
    platform::Point tileCentre(BoardTile* tile);
    void sendScoreUpdate();
    void loadAdditionalAssets2();
    void onAtlasLoadFailed();
    void fillStartQueue();
    void showGoal();
    void playSpiderAnimation();
    void removeGoalBar();
    std::string section() const;
};

using spGameScreen = std::shared_ptr<GameScreen>;

} // namespace game
