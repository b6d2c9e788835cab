#pragma once

#include "game/view/panels/PromptPanel.h"
#include "platform/display/Sprite.h"

namespace game {

// Tells the player they passed a friend on the level just won: the two cards swap places (the
// player's rises and grows over the friend's, which sinks and shrinks), and the feat can be shared.
class PassedFriendPanel : public PromptPanel {
public:
    explicit PassedFriendPanel(const ViewServices& services) : PromptPanel(services) {}
    static constexpr double WAIT = 1.0;
    static constexpr double LEG = 0.8;

    const platform::spSprite& myCard() const { return myCard_; }
    const platform::spSprite& opponentCard() const { return opponentCard_; }
    void onShare();
    void dispose() override;

protected:
    void createChildren() override;

private:
    platform::spSprite myCard_, opponentCard_;

    platform::spSprite card(const std::string& entry, const std::string& picture, const std::string& pictureEntry,
                            const std::string& name, const std::string& nameStyle, int score, const std::string& scoreStyle);
    void swap(const platform::spSprite& card, float midX, float midY, float midScale, float endX, float endY);
};

} // namespace game
