#pragma once

#include "game/model/TutorialStep.h"
#include "game/model/vos/TutorialVO.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/value/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class EventDispatcher;
class Juggler;
} // namespace platform

namespace core {
class Panel;
class PopUpManager;
} // namespace core

namespace game {

class TutorialEvent;

// What the engine asks of a step's overlay panel (the tutorial panel of the views).
class TutorialOverlay {
public:
    virtual ~TutorialOverlay() = default;
    // Whether a touch at this stage point reaches what lies under the overlay.
    virtual bool allowsTouch(platform::Point stagePoint) const = 0;
};

// What the tutorial engine needs of the rest of the game.
struct TutorialServices {
    platform::EventDispatcher* dispatcher = nullptr;
    platform::Juggler* juggler = nullptr;
    core::PopUpManager* popUps = nullptr;
    // Makes the overlay panel of one step; without it a step shows no overlay.
    std::function<std::shared_ptr<core::Panel>(const TutorialStep& step)> makeOverlay;
    std::function<void(bool lockBoard)> pauseGame;
    std::function<void()> resumeGame;
    // A booster made free for its tutorial, and its remembered price put back.
    std::function<void(const std::string& booster)> makeZeroCost;
    std::function<void(const std::string& booster)> restoreNormalCost;
    std::function<bool()> isLandscape;
    // The board's top-left on the stage and its scale, as the game view last laid it out.
    std::function<platform::Point()> boardPos;
    std::function<double()> boardScale;
    // Whether the board is on the screen (the game screen shows); else board positions are stale.
    std::function<bool()> boardShown;
    // Where the overlay's content layer starts on the stage (the screens' origin); (0, 0) when empty.
    std::function<platform::Point()> screenOrigin;
    std::function<void(const std::string& step)> sendFunnelStats;
    // Where a row or a layout record of the wrong shape is reported; the debug log when empty.
    std::function<void(const std::string& line)> log;
};

// The tutorial engine: the steps of the TUTORIALS section, each shown at the first trigger that
// matches it, once a run; the overlay of the current step; the booster tutorials' free boosters;
// and the placement of a step's bubbles, arrow and text panel on the screen.
class TutorialsModel {
public:
    // The installed game settings' switches and currencies (GameSettings).
    static bool TUTORIALS_ENABLED();

    static constexpr const char* SIMPLE_CLICK_TUTORIAL = "simpleClick";
    static constexpr const char* FORCED_CLICK_TUTORIAL = "forcedClick";
    static constexpr const char* TUTORIAL_BUBBLE_ELLIPSE = "ellipse";
    static constexpr const char* TUTORIAL_BUBBLE_RECT = "rect";
    static constexpr const char* TUTORIAL_BUBBLE_ROUND_RECT = "roundRect";

    static constexpr const char* TUTORIAL_TRIGGER_GAME_STARTED = "gameStarted";
    static constexpr const char* TUTORIAL_TRIGGER_STABLE_BOARD = "stableBoard";
    static constexpr const char* TUTORIAL_TRIGGER_REACH_STAR = "reachStar";
    static constexpr const char* TUTORIAL_TRIGGER_LEVEL_START_PANEL = "levelStartPanel";
    static constexpr const char* TUTORIAL_TRIGGER_RETURN_TO_MAP = "returnToMap";
    static constexpr const char* TUTORIAL_TRIGGER_TUTORIAL_CLOSED = "tutorialClosed";

    static constexpr double CLOSED_TRIGGER_DELAY = 0.2;
    static constexpr double RESHOW_DELAY = 0.1;

    static const std::vector<int>& BOOSTER_TUTORIALS();

    // The booster tutorials: the step that makes the booster free and the one whose end restores
    // its price.
    struct BoosterTutorial {
        std::string booster;
        int level;
        std::string freeStep;
        std::string restoreStep;
    };
    static const std::vector<BoosterTutorial>& boosterTutorials();

    TutorialsModel() = default;
    ~TutorialsModel();
    TutorialsModel(const TutorialsModel&) = delete;
    TutorialsModel& operator=(const TutorialsModel&) = delete;

    void setServices(TutorialServices services) { services_ = std::move(services); }
    const TutorialServices& services() const { return services_; }

    // Reads the section once; does nothing unless TUTORIALS_ENABLED.
    void loadTutorials(const platform::Value& entries);
    const std::vector<std::shared_ptr<TutorialVO>>& tutorials() const { return steps_; }

    // The open overlay of the current step, or none.
    core::Panel* tutorialPanel() const { return panel_.get(); }
    const std::shared_ptr<TutorialVO>& currentTutorial() const { return current_; }
    bool isPlaying() const { return current_ != nullptr; }
    bool isTutorialDisplayed(const std::string& id = {}) const;
    static bool isBoosterTutorial(int level);
    // Whether the open overlay lets a touch at this stage point through; true without one.
    bool allowsTouch(platform::Point stagePoint) const;

    // The last object under each name is kept (weakly) for the run.
    void registerOrigin(const std::string& name, platform::DisplayObject* object);
    platform::DisplayObject* origin(const std::string& name) const;
    // The object a bubble follows: "origin/child/..." names a registered origin and then, one
    // level after another, descendants by their display names. None unless it is on the stage
    // and shown.
    platform::DisplayObject* followed(const std::string& path) const;
    platform::Point screenOrigin() const { return services_.screenOrigin ? services_.screenOrigin() : platform::Point{}; }

    void hideTutorial();
    void breakTutorial();

    // Step geometry: a record named by a layout object is read in the orientation of the moment
    // (none when the layout lacks it or it has the wrong shape).
    std::optional<TutorialBubble> processBubble(const TutorialSource<TutorialBubble>& bubble) const;
    // Places the step's bubbles, each once: from its origin, offset, scale and far edges.
    void offsetBubble(const TutorialStep& step, std::vector<TutorialBubble>& bubbles) const;
    // A bubble that follows an object takes the object's rectangle on the screen (grown by its
    // padding) in place of its own; false, unchanged, when the object is not on the stage.
    bool followBubble(TutorialBubble& bubble) const;
    TutorialBubble transformBoardBubble(const TutorialBubble& bubble) const;
    static platform::Rectangle getBubblesBoundingBox(const std::vector<TutorialBubble>& list);
    std::optional<TutorialArrowRecord> processArrow(const TutorialSource<TutorialArrowRecord>& arrow) const;
    static TutorialArrowRecord determineArrowByDirection(const TutorialArrowRecord& arrow, const platform::Rectangle& box);
    std::optional<TutorialPanelRecord> processPanel(const TutorialSource<TutorialPanelRecord>& panel) const;
    // The layout object of the name under the orientation's prefix; undefined when missing.
    platform::Value layoutObject(const std::string& name) const;

private:
    TutorialServices services_;
    bool loaded_ = false;
    std::vector<std::shared_ptr<TutorialVO>> steps_;
    std::map<std::string, std::weak_ptr<platform::DisplayObject>> origins_;
    std::shared_ptr<core::Panel> panel_;
    std::shared_ptr<TutorialVO> current_;
    // The step waiting to be shown again after a resize.
    std::shared_ptr<TutorialVO> reshowing_;
    platform::DelayedCallPtr reshowCall_;
    platform::DelayedCallPtr closedCall_;
    // Boosters made free whose price is not back yet.
    std::set<std::string> freed_;

    void setListeners(bool add);
    void onTrigger(const TutorialEvent& e);
    void showTutorial(const std::shared_ptr<TutorialVO>& step, bool first);
    void closeOverlay(bool fade);
    void endEffects(const std::string& id, bool all);
    void onResize();
    void onScreenChange();
    void cancel(platform::DelayedCallPtr& call);
    platform::Juggler& juggler() const;
    void warn(const std::string& line) const;
    // A record named by a layout object; none when the layout lacks it or it has the wrong shape.
    template <typename Record>
    std::optional<Record> fromLayout(const char* kind, const std::string& name) const;
};

} // namespace game
