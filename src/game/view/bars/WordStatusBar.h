#pragma once

#include "game/view/bars/BarServices.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

// The chain being traced, above the board: its letters, its points or a no-match text, and a
// pulsing check mark while the chain is a word.
class WordStatusBar : public platform::Sprite {
public:
    static constexpr int SLOT_SIZE = 78;
    static constexpr int COLUMNS = 9;
    static constexpr float PULSE_SCALE = 1.9f;
    static constexpr double PULSE_TIME = 0.5;
    static constexpr int TEXT_GAP = 8;
    // A chain let go that is no word shakes and stays readable for a moment before it clears.
    static constexpr double REJECT_SHAKE_TIME = 0.06;
    static constexpr int REJECT_SHAKES = 6;
    static constexpr float REJECT_SHAKE_X = 6;
    static constexpr double REJECT_HOLD_TIME = 0.9;

    explicit WordStatusBar(const BarServices& services);
    ~WordStatusBar() override;
    void dispose() override;

    void reset();
    void showWord(const std::string& word, int score, int bonus = 0);
    // The width the line is centred in and kept within: the board's nine columns unless given.
    void setLineWidth(float width);
    float lineWidth() const { return lineWidth_; }

    platform::spImage checkmark;
    platform::spTextField txtWord;
    platform::spTextField txtPoints;

private:
    BarServices services_;
    uint32_t wordColor_ = 0;
    uint32_t noMatchColor_ = 0;
    bool fading_ = false;
    // The last chain shown was no word (and long enough to count as a try).
    bool rejected_ = false;
    float lineWidth_ = COLUMNS * SLOT_SIZE;
    float textY_ = 0, textHeight_ = 0;
    std::vector<platform::DelayedCallPtr> rejectCalls_;

    void pulseCheckmark();
    void fadeCheckmark();
    void hideCheckmark();
    void clearTexts();
    void reject();
    void cancelReject();
    void centre();
};

using spWordStatusBar = std::shared_ptr<WordStatusBar>;

} // namespace game
