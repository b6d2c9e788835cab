#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "game/events/DialogRequests.h"
#include "game/model/LevelMode.h"
#include "game/model/vos/LevelResult.h"
#include "game/view/components/Goals.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

class HighScores;

// The result panel of a level, won or lost: level, stars, score, coins won and the goal summary.
// A win leads into the chain of follow-up panels, a loss to another try.
class LevelFailedPanel : public core::Panel {
public:
    using Request = DialogRequest;

    // A friend whose progress ends at the level just won.
    struct LevelFriend {
        std::string name, id, photoPath;
        int score = 0;
    };
    // What the follow-up chain is decided from, judged when the button is pressed.
    struct ChainFacts {
        LevelMode mode = LevelMode::None;
        int lastCompletedLevel = 0;
        bool hasRated = true;
        std::vector<int> rateLevels;
        bool fbConnected = false;
        std::vector<LevelFriend> levelFriends;
        std::string myPhotoPath;
        int inviteStart = 0;
        int invitePeriod = 0;
        bool inviteShown = false;
        int maxAutoPlayLevel = 0;
        int fullLives = 0;
        // Boosters usable in the level's mode that unlock at this level.
        std::vector<std::string> unlockedBoosters;
    };

    explicit LevelFailedPanel(const ViewServices& services);
    ~LevelFailedPanel() override;
    void dispose() override;

    // The follow-up requests of a win, in the order they are sent. `inviteShown` is set when the
    // invite panel is chosen.
    static std::vector<Request> winChain(const LevelResult& result, ChainFacts& facts);
    // The level-start panel again with a whole life, else the no-lives alert.
    static Request tryAgainRequest(const LevelResult& result, int fullLives);
    static ChainFacts currentFacts(const ViewServices& services, const LevelResult& result);
    // Whether the invite panel may open by itself at this level.
    static bool isInviteLevel(int level, int start, int period);

    bool isWin() const;
    const LevelResult& result() const { return result_; }
    const core::spButton& mainButton() const { return mainButton_; }
    const core::spButton& closeButtonOf() const { return closeButton_; }
    const platform::spTextField& titleText() const { return txtTitle_; }
    const platform::spTextField& scoreText() const { return txtScore_; }
    const platform::spTextField& coinsText() const { return txtGold_; }
    const std::vector<platform::spImage>& stars() const { return stars_; }
    const spGoals& goals() const { return goals_; }
    const platform::spImage& arrow() const { return arrow_; }
    const platform::spImage& skull() const { return skull_; }
    const std::shared_ptr<HighScores>& highScores() const { return highScores_; }

    void onContinue();
    void onClose();
    void onTryAgain();

protected:
    void createChildren() override;

private:
    ViewServices services_;
    std::shared_ptr<HighScores> highScores_;
    LevelResult result_;
    platform::spImage back_, starsBack_, scoreShadow_, pointsSymbol_, coinShadow_, coin_, boy_, girl_, skull_, arrow_;
    platform::spTextField txtTitle_, txtScore_, txtGold_;
    std::vector<platform::spImage> stars_;
    core::spButton closeButton_, mainButton_;
    spGoals goals_;
    bool acted_ = false;

    platform::spImage picture(const std::string& texture, const std::string& key);
    void runWinChain();
    void closeThenSend(std::vector<Request> requests);
};

} // namespace game
