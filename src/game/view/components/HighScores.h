#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Group.h"
#include "core/ui/TouchSheet.h"
#include "game/view/components/HighScoresItem.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <string>
#include <vector>

namespace game {

// The friends' leaderboard of one level in the level-start and result panels: for a connected
// player a scrolling row of up to ten entries (the scorers best first, then invitable friends in
// a new random order at every build) with an invite-all button; otherwise a prompt to connect.
// Its layout section names its shape: the row under a panel ("HighScores") or a column standing
// beside one ("HighScoresColumn", whose list runs downwards).
class HighScores : public platform::Sprite {
public:
    static constexpr int MAX_ITEMS_NO_MOBILE = 10;

    static constexpr const char* ROW = "HighScores";
    static constexpr const char* COLUMN = "HighScoresColumn";

    explicit HighScores(const ViewServices& services, int levelNo, std::string view = ROW);
    ~HighScores() override;
    void dispose() override;

    bool connectFace() const { return connectFace_; }
    const std::vector<spHighScoresItem>& items() const { return items_; }
    const core::spButton& facebookButton() const { return facebookButton_; }
    const core::spButton& inviteAllButton() const { return inviteAllButton_; }
    const platform::spTextField& prompt() const { return txtFacebook_; }
    const std::string& view() const { return view_; }

    void buildItems();

private:
    ViewServices services_;
    int levelNo_;
    std::string view_;
    bool connectFace_ = false;
    bool listening_ = false;
    std::shared_ptr<core::Group> list_;
    std::shared_ptr<core::TouchSheet> scroller_;
    std::vector<spHighScoresItem> items_;
    core::spButton facebookButton_, inviteAllButton_;
    platform::spTextField txtFacebook_;

    void onConnect();
    void stopListening();
};

using spHighScores = std::shared_ptr<HighScores>;

} // namespace game
