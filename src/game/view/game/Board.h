#pragma once

#include "game/model/BoardClearing.h"
#include "game/model/BoardGrid.h"
#include "game/model/BoardModel.h"
#include "game/model/BoardRefill.h"
#include "game/model/DictionaryModel.h"
#include "game/model/DoubleLetterTile.h"
#include "game/model/LetterChain.h"
#include "game/model/LetterTile.h"
#include "game/model/vos/LevelVO.h"
#include "game/view/game/BoardBombs.h"
#include "game/view/game/BoardBoosters.h"
#include "game/view/game/BoardObstacles.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/game/BoardTimings.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Item.h"
#include "game/view/game/SelectionOutline.h"
#include "game/view/game/TouchMode.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Juggler;
class EventDispatcher;
} // namespace platform

namespace game {

class GameModel;

// What the board needs of the rest of the game.
struct BoardServices {
    platform::EventDispatcher* dispatcher = nullptr; // the shared dispatcher
    GameModel* gameModel = nullptr;
    platform::Juggler* juggler = nullptr;
    // The pictures, sounds and texts of the tiles and effects; stand-ins that find nothing when none.
    spGameAssets assets;
    // The app's animation files over the whole display (the vial's blast); the board's own, on no
    // layer, when none.
    std::shared_ptr<ExternalAnimations> animationFiles;
    // The word lists and letters of the player's language; without them no letter and no word.
    DictionaryModel* dictionary = nullptr;
    // Position of the player's language in the supported list; -1 outside it.
    int languageIndex = 0;
    std::function<int()> currentLevel;        // the player's current level
    std::function<bool()> isTutorialPlaying;  // a tutorial step is current
    // Set while a tutorial panel is open: whether a stage point lies in one of its open areas.
    std::function<bool(platform::Point)> tutorialAllows;
    // The open tutorial overlay, if any: the chain's score label shows above its dimming.
    SelectionOutline::TutorialPanelLookup tutorialPanel;
    std::function<double()> hintInterval;     // seconds
    // The tutorial trigger; by default a "triggerTutorial" event on the dispatcher.
    std::function<void(const std::string& trigger, const platform::Value& value)> triggerTutorial;
};

// The view of one level's board: the pictures of its tiles, which follow the grid, the chain the
// player traces and its word check, the spelling of a word, and the timing of the drop, the refill
// and the settle. What happens to the tiles is decided without a display, by the grid, the
// clearing and the refill.
class Board : public platform::Sprite, public BoardTimings {
public:
    static constexpr int MIN_LETTERS = BoardModel::MIN_LETTERS;
    // The tiles' layer shows only the board: a little room at the top edge, more at the others.
    static constexpr float TILE_CLIP_TOP = 4;
    static constexpr float TILE_CLIP_MARGIN = 14;
    static constexpr int GRID_SIZE = BoardGrid::GRID_SIZE;
    static constexpr TouchMode NORMAL_MODE = TouchMode::Normal;
    static constexpr TouchMode SMASH_MODE = TouchMode::Smash;
    static constexpr TouchMode SWITCH_MODE = TouchMode::Switch;
    static constexpr const char* BACKGROUND_LAYER = "bg";
    static constexpr const char* MAIN_LAYER = "main";
    static constexpr const char* FOREGROUND_LAYER = "fg";
    static constexpr const char* SELECTOR_LAYER = "selector";
    static constexpr const char* EFFECTS_LAYER = "effects";


    static std::shared_ptr<Board> create(std::shared_ptr<LevelVO> level, BoardServices services)
    {
        auto b = std::shared_ptr<Board>(new Board(std::move(level), std::move(services)));
        b->build();
        return b;
    }
    ~Board() override;
    void dispose() override;
    // The pictures and sounds its tiles and effects use.
    const spGameAssets& assets() const { return services_.assets; }

    TouchMode mode() const { return mode_; }
    void setMode(TouchMode m) { mode_ = m; }
    bool locked() const { return locked_; }
    void setLocked(bool l) { locked_ = l; }
    void setPlaying(bool p) { playing_ = p; }
    bool playing() const { return playing_; }
    bool moving() const { return moving_; }
    int getEntryRow(int column) const { return grid_->getEntryRow(column); }

    // Bounded reads of the grid: outside the layout (rows of unequal length included) is empty.
    BoardTile* itemAt(int row, int column) const { return grid_->itemAt(row, column); }
    const BoardGrid::Cells& itemsMatrix() const { return grid_->itemsMatrix(); }
    BoardGrid& grid() const { return *grid_; }
    // The picture of a tile of the board, or none.
    static Item* viewOf(const BoardTile* tile) { return tile ? dynamic_cast<Item*>(tile->view()) : nullptr; }
    // Where a tile is on the stage, and whether it is moving (a tween runs on it): its picture's.
    static platform::Point posOf(const BoardTile* tile);
    static bool isTweening(const BoardTile* tile);
    const std::vector<LetterTile*>& selectedItems() const { return chain_.tiles(); }
    const std::vector<BoardTile*>& toDestroyItems() const { return toDestroyItems_; }
    SelectionOutline* outline() const { return outline_.get(); }
    platform::DisplayObjectContainer* layer(const std::string& name) const;
    BoardModel* boardModel() const { return boardModel_.get(); }
    // The word lists the board checks its words in; none when it was handed none.
    DictionaryModel* dictionary() const { return services_.dictionary; }
    bool hasMovesBombs() const { return clearing_->vialOnBoard(); }
    bool isBoardDisposed() const { return disposed_; }

    // Touch phases over a tile.
    void onItemDown(BoardTile* tile);
    void onItemMove(BoardTile* tile);
    void onItemUp(BoardTile* tile);
    void addSelectedItem(LetterTile* tile);
    void checkSelection(bool commit = false);
    void clearSelection();
    // What taking tiles off the board does: the tiles' reactions, the blasts, the counts.
    BoardClearing& clearing() const { return *clearing_; }
    void dropItems(std::vector<spBoardTile> bonusTiles = {});
    // The column fills from above (the refill's tiles falling in one after another).
    void fillItems(int column);
    void onStableBoard();

    // The bombs: a long word's, the detonator's and the finale's.
    BoardBombs& bombs() const { return *bombs_; }
    // The hammer, the switch, the shuffle, the unlocker and the finale's changes of tiles.
    BoardBoosters& boosters() const { return *boosters_; }
    // The ink, webs, quills and vials on the board.
    BoardObstacles& obstacles() const { return *obstacles_; }
    bool hasVirus() const { return clearing_->websOnBoard(); }

private:
    Board(std::shared_ptr<LevelVO> level, BoardServices services);
    void build();
    void makeCollaborators();

    void onBlockingBatLanded(platform::Event& e);
    void onSelectTileForTutorial(platform::Event& e);

    void startHint();
    platform::DelayedCallPtr later(double seconds, std::function<void()> fn);
    static spBoardTile shared(BoardTile* tile) { return BoardGrid::shared(tile); }
    void send(const std::string& type, const platform::Value& data = platform::Value::null());
    platform::Juggler& juggler() const { return *services_.juggler; }
    GameModel& model() const { return *services_.gameModel; }
    bool modelPlaying() const;
    platform::Point toEffects(platform::Point stage) const;

    std::shared_ptr<LevelVO> levelVO_;
    std::unique_ptr<BoardGrid> grid_;
    std::unique_ptr<BoardModel> boardModel_;
    std::map<std::string, platform::spSprite> layers_;
    LetterChain chain_;
    std::vector<BoardTile*> toDestroyItems_;
    bool moving_ = false, locked_ = false, playing_ = false;
    TouchMode mode_ = NORMAL_MODE;
    platform::DelayedCallPtr dropItemsTimeout_, dropCompleteTimeout_;
    spSelectionOutline outline_;
    BoardServices services_;
    bool disposed_ = false;
    std::unique_ptr<class BoardPassengers> passengers_;

    void sendHelperComplete(const std::string& helper);
    void scheduleDrop(double seconds);

    std::unique_ptr<BoardClearing> clearing_;
    std::unique_ptr<BoardRefill> refill_;
    std::unique_ptr<BoardObstacles> obstacles_;
    std::unique_ptr<BoardBombs> bombs_;
    std::unique_ptr<BoardBoosters> boosters_;
    std::map<uint64_t, platform::DelayedCallPtr> hintTimers_;
    uint64_t nextHintTimer_ = 1;

    void generateItems();
    void setupListeners(bool add);
    // The picture of a tile that joins the board, in the tiles' layer.
    spBoardTile show(spBoardTile tile);
    void onTouchItem(platform::TouchEvent& e);
    void spellWord(const std::string& word, int score, const std::vector<BoardTile*>& obstacles, int lengthBonus = 0);
    void spellLetter(const spBoardTile& tile);
    void onCompleteSpelling(const std::string& word, int score, platform::Point pos,
                            std::vector<spBoardTile> bonusTiles, platform::Value explodedBonuses);
    void onDropComplete();
    void hideHint();
    std::vector<platform::Point> chainPoints() const;
    void markSuitable(const std::vector<BoardTile*>& marks);
};

using spBoard = std::shared_ptr<Board>;

} // namespace game
