#pragma once

#include "game/view/ViewServices.h"
#include "game/model/vos/FriendVO.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>

namespace game {

// One entry of the friends' high-score strip: picture, rank, score (or the invite text) and the
// first word of the name; a scoring friend has a send-life button, an invitable one an invite
// button. The whole entry takes the taps.
class HighScoresItem : public platform::Sprite {
public:
    explicit HighScoresItem(const ViewServices& services, int rank, std::shared_ptr<FriendVO> friendRecord, int levelNo);
    ~HighScoresItem() override;
    void dispose() override;

    int rank() const { return rank_; }
    int score() const { return score_; }
    const std::shared_ptr<FriendVO>& friendRecord() const { return friend_; }
    bool sendLifeShown() const { return sendLife_ && sendLife_->visible(); }
    bool inviteShown() const { return invite_ && invite_->visible(); }
    const platform::spTextField& scoreField() const { return txtScore_; }
    const platform::spTextField& nameField() const { return txtName_; }

    // What a quick tap does.
    void onTap();
    // The send-life button follows the friend's cooldown.
    void updateSendLife();

    static std::string firstWord(const std::string& name);

private:
    ViewServices services_;
    int rank_;
    std::shared_ptr<FriendVO> friend_;
    int levelNo_;
    int score_ = 0;
    platform::spImage sendLife_, invite_, heartIcon_;
    platform::spTextField txtRank_, txtScore_, txtName_;
    bool listening_ = false;
};

using spHighScoresItem = std::shared_ptr<HighScoresItem>;

} // namespace game
