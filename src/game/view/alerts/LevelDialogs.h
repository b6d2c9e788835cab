#pragma once

namespace game {

// Registers the dialogs that close a level with the request router: the continue, bomb, exit and
// paused alerts, the level-end panel and the result panel.
struct LevelDialogs {
    static void install();
};

} // namespace game
