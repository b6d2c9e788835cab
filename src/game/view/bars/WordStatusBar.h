#pragma once

#include "game/view/bars/BarServices.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <memory>
#include <string>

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

    explicit WordStatusBar(const BarServices& services = BarServices::shared());
    ~WordStatusBar() override;
    void dispose() override;

    void reset();
    void showWord(const std::string& word, int score);

    platform::spImage checkmark;
    platform::spTextField txtWord;
    platform::spTextField txtPoints;

private:
    BarServices services_;
    uint32_t wordColor_ = 0;
    uint32_t noMatchColor_ = 0;

    void pulseCheckmark();
    void fadeCheckmark();
    void centre();
};

using spWordStatusBar = std::shared_ptr<WordStatusBar>;

} // namespace game
