/*
 * Turns touches into a chain of letters, shows what the chain would score and spells it when the
 * finger lifts. A press starts the chain, a drag adds to it and runs checkSelection as a preview,
 * and the release runs it again to commit. A scoring word goes to spellWord, which times the
 * removal of each letter and then onCompleteSpelling, from where the drop, the webs and the
 * passengers are timed. chain_ and toDestroyItems_ are the shared state, and clearSelection resets
 * both.
 */
#include "game/view/game/Board.h"

#include "core/utils/StringUtil.h"
#include "game/events/BoardEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "game/view/effects/FlyingScore.h"
#include "game/view/game/BoardPassengers.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

template <typename T>
bool listHas(const std::vector<T*>& list, const void* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

template <typename T>
void addOnce(std::vector<BoardTile*>& list, T* p)
{
    if (p && !listHas(list, p))
        list.push_back(p);
}

} // namespace

void Board::onTouchItem(TouchEvent& e)
{
    const Touch* touch = e.getTouch(this);
    if (!touch || locked_ || moving_ || disposed_)
        return;
    // Only drags are held to what the tutorial allows; presses and releases pass, so a chain can
    // still be ended.
    if (touch->phase == TouchPhase::Moved && services_.tutorialAllows &&
        !services_.tutorialAllows({touch->globalX, touch->globalY}))
        return;
    auto* main = layer(MAIN_LAYER);
    const Point p = touch->getLocation(main);
    // floor rather than a plain cast, which rounds towards zero: a touch half a slot above the
    // board gives row -1 and not row 0.
    const int row = static_cast<int>(std::floor(p.y / Item::SLOT_SIZE));
    const int column = static_cast<int>(std::floor(p.x / Item::SLOT_SIZE));
    BoardTile* tile = itemAt(row, column);
    const float lx = p.x - column * Item::SLOT_SIZE, ly = p.y - row * Item::SLOT_SIZE;
    // A border of SLOT_GAP inside each cell does not count as the tile, so a drag passing between
    // two diagonal neighbours does not pick up the tiles beside its path.
    const bool inSquare = lx >= Item::SLOT_GAP && lx < Item::SLOT_SIZE - Item::SLOT_GAP && ly >= Item::SLOT_GAP &&
                          ly < Item::SLOT_SIZE - Item::SLOT_GAP;
    if (tile && inSquare && !tile->isDisposed()) {
        if (touch->phase == TouchPhase::Hover)
            return;
        hideHint();
        if (touch->phase == TouchPhase::Began)
            onItemDown(tile);
        else if (touch->phase == TouchPhase::Moved)
            onItemMove(tile);
        else if (touch->phase == TouchPhase::Ended)
            onItemUp(tile);
        return;
    }
    if (touch->phase == TouchPhase::Ended) {
        startHint();
        // A finger lifted in a gap or off the tiles still submits the word, with the chain's last
        // letter standing in for the tile under it.
        if (!chain_.empty())
            onItemUp(chain_.back());
    }
}

void Board::onItemDown(BoardTile* tile)
{
    if (locked_ || !tile || isTweening(tile))
        return;
    if (mode_ == SMASH_MODE) {
        // The hammer acts on the press, whereas the switch waits for the release in onItemUp.
        boosters_->smash(tile);
        return;
    }
    if (mode_ != NORMAL_MODE)
        return;
    auto* letter = letterIn(tile);
    if (!letter || letter->hasBat())
        return;
    // A press drops any chain left over, so a word starts afresh from this letter.
    clearSelection();
    addSelectedItem(letter);
}

void Board::onItemMove(BoardTile* tile)
{
    if (locked_ || !tile || isTweening(tile) || mode_ != NORMAL_MODE)
        return;
    auto* letter = letterIn(tile);
    if (!letter || letter->hasBat())
        return;
    addSelectedItem(letter);
    checkSelection(false);
}

void Board::onItemUp(BoardTile* tile)
{
    if (locked_ || !tile || isTweening(tile))
        return;
    if (mode_ == SWITCH_MODE) {
        boosters_->switchTouch(tile);
        return;
    }
    if (!chain_.empty()) {
        // The whole chain is submitted, whichever tile the finger was lifted over. The chain is
        // cleared only afterwards, because checkSelection and spellWord read it.
        checkSelection(true);
        clearSelection();
    }
    startHint();
}

std::vector<Point> Board::chainPoints() const
{
    std::vector<Point> pts;
    // The centre of each cell in slot units: a tile in column 2 of row 0 gives x at 2.5 slots and
    // y at 0.5.
    for (auto* t : chain_.tiles())
        pts.push_back({t->column() * float(Item::SLOT_SIZE) + Item::SLOT_SIZE / 2.0f,
                       t->row() * float(Item::SLOT_SIZE) + Item::SLOT_SIZE / 2.0f});
    return pts;
}

void Board::addSelectedItem(LetterTile* tile)
{
    const bool first = chain_.empty();
    // add reports how many tiles joined, which may be none or several; after the first letter, the
    // sound plays once for each. Redrawing the outline is then left to the checkSelection that
    // follows in onItemMove.
    const int joined = chain_.add(tile);
    if (first) {
        if (joined > 0 && outline_)
            outline_->draw(chainPoints(), 0);
        return;
    }
    for (int k = 0; k < joined; ++k)
        services_.assets->playSound("select");
}

void Board::onBlockingBatLanded(Event& ev)
{
    auto* e = dynamic_cast<BoardEvent*>(&ev);
    if (!e || !modelPlaying())
        return;
    // onItemDown and onItemMove refuse letters with a bat, so a bat landing on a chosen letter
    // ends the whole chain.
    if (chain_.contains(e->item))
        clearSelection();
}

void Board::markSuitable(const std::vector<BoardTile*>& marks)
{
    // Takes the mark only from tiles that are no longer wanted. Going from A, B to B, C clears A,
    // leaves B untouched here and then marks B and C.
    for (auto* t : toDestroyItems_)
        if (!listHas(marks, t))
            t->setSuitable(false);
    toDestroyItems_ = marks;
    for (auto* t : toDestroyItems_)
        t->setSuitable(true);
}

void Board::checkSelection(bool commit)
{
    if (disposed_)
        return;
    // gathered is filled for the preview alone; obstacles are needed in both cases, as spellWord
    // removes them.
    std::vector<BoardTile*> gathered, obstacles;
    const bool tutorial = services_.isTutorialPlaying && services_.isTutorialPlaying();
    const LetterChain::Reading reading = chain_.read(services_.dictionary, commit, tutorial);
    std::string word = reading.word;
    const int score = reading.score;
    for (LetterTile* t : chain_.tiles()) {
        if (!commit) {
            if (t->isExplosive()) {
                for (BoardTile* hit : grid_->blastSet(t, BoardRules::bombKindOf(t->type())))
                    addOnce(gathered, hit);
                addOnce(gathered, t);
            } else if (t->isWildcard()) {
                // A wildcard that does not stand for a letter yet is not marked.
                if (!t->letter()->isBlank())
                    addOnce(gathered, t);
            } else if (auto* d = pairHalfIn(t)) {
                addOnce(gathered, d);
                addOnce(gathered, d->mate());
            } else {
                addOnce(gathered, t);
            }
        }
        // A letter that is still locked or frozen does not clear the obstacles beside it.
        if (t->locks() == 0 && t->ice() == 0)
            for (BoardTile* n : grid_->getNeighbors(t))
                if (n->clearedByNeighbourWord())
                    addOnce(obstacles, n);
    }
    // What the word earns in all, its length bonus included, is what the player is shown.
    const int bonus = score > 0 ? BoardRules::wordLengthBonus(core::StringUtil::length(word)) : 0;
    if (!commit) {
        if (outline_)
            outline_->draw(chainPoints(), score > 0 ? score + bonus : 0);
        // Without a score the list stays empty, and markSuitable then takes away the marks of the
        // previous preview.
        std::vector<BoardTile*> marks;
        if (score > 0) {
            marks = gathered;
            for (auto* o : obstacles)
                addOnce(marks, o);
        }
        markSuitable(marks);
    } else if (score > 0) {
        spellWord(word, score, obstacles, bonus);
    } else {
        // A word that fails is reported below as empty with a score of 0.
        word.clear();
        services_.assets->playSound("select");
        startHint();
    }
    Value data = Value::object();
    data.set("score", score);
    data.set("word", word);
    data.set("bonus", bonus);
    send(ScoreEvent::WORD_STATUS, data);
}

void Board::spellWord(const std::string& word, int score, const std::vector<BoardTile*>& obstacles, int lengthBonus)
{
    if (chain_.empty() || disposed_)
        return;
    // Makes onTouchItem ignore touches while the word is being spelled.
    moving_ = true;
    const auto& chain = chain_.tiles();
    const auto n = chain.size();
    std::vector<spBoardTile> bonus;
    if (n > 3)
        bonus = bombs_->makeBonus(chain);
    Value exploded = Value::array();
    for (size_t k = 0; k < n; ++k) {
        LetterTile* t = chain[k];
        if (t->isExplosive())
            exploded.push(t->type());
        // onItemUp clears the chain as soon as this returns, so the timers hold shares of the
        // tiles and not the chain itself.
        spBoardTile tile = shared(t);
        later((k + 1) * SPELL_LETTER_DELAY, [this, tile] { spellLetter(tile); });
    }
    for (size_t j = 0; j < obstacles.size(); ++j) {
        spBoardTile o = shared(obstacles[j]);
        later((j + 1) * SPELL_LETTER_DELAY, [this, o] {
            if (!o->isDisposed())
                clearing_->remove({o.get()});
        });
    }
    // Read now, because the first letter will be gone when onCompleteSpelling needs its place.
    const Point first = posOf(chain.front());
    // Letters go at 1 to n delays and the end comes at n + 2: for a word of five, the last letter
    // goes at 5 and the word completes at 7.
    later((n + 2) * SPELL_LETTER_DELAY, [this, word, score, first, bonus, exploded] {
        onCompleteSpelling(word, score, first, bonus, exploded);
    });
    services_.assets->playSound("match");
    Point at{first.x + Item::SLOT_SIZE / 2.0f, first.y};
    bool fromLabel = false;
    // The score rises from the outline's label if it is on show, otherwise from the top middle of
    // the first letter.
    if (outline_ && outline_->tooltip() && outline_->tooltip()->parent()) {
        auto& tip = outline_->tooltip();
        const Point top = tip->parent()->localToGlobal({tip->x() + tip->width() / 2, tip->y()});
        at = toEffects(top);
        fromLabel = true;
    }
    if (!fromLabel)
        at = toEffects(at);
    // One number for the whole word, bonus included, rising from where the player's eyes are.
    FlyingScore::create(juggler(), *services_.assets, layer(EFFECTS_LAYER), at, score + lengthBonus)->play();
}

void Board::spellLetter(const spBoardTile& tile)
{
    if (disposed_ || !tile)
        return;
    clearing_->remove({tile.get()}, {.hitBosses = true, .spelled = true});
    services_.assets->playSound("spellLetter");
}

void Board::clearSelection()
{
    if (chain_.empty())
        return;
    chain_.clear();
    if (outline_)
        outline_->draw();
    for (BoardTile* t : toDestroyItems_)
        t->setSuitable(false);
    toDestroyItems_.clear();
}

void Board::onCompleteSpelling(const std::string& word, int, Point pos, std::vector<spBoardTile> bonusTiles,
                               Value explodedBonuses)
{
    if (disposed_)
        return;
    const int b = BoardRules::wordLengthBonus(core::StringUtil::length(word));
    Value data = Value::object();
    // Only the length bonus is sent here; the word's own score went out with WORD_STATUS.
    data.set("score", b);
    data.set("word", word);
    data.set("pos", ScoreEvent::point(pos.x, pos.y));
    data.set("explodedBonuses", explodedBonuses);
    send(ScoreEvent::WORD_SPELLED, data);
    // Handlers of WORD_SPELLED run inside send and may dispose of the board, so this is asked
    // again before any timer is set.
    if (disposed_)
        return;
    // A drop already timed gives way to the one below, which brings the bonus bombs.
    if (dropItemsTimeout_)
        dropItemsTimeout_->cancel();
    later(DROP_DELAY, [this, bonusTiles = std::move(bonusTiles)]() mutable { dropItems(std::move(bonusTiles)); });
    // Webs spread only if some are on the board and none was cleared; takeWebCleared is not called
    // at all when there are no webs.
    if (clearing_->websOnBoard() && !clearing_->takeWebCleared())
        later(VIRUS_SPREAD_DELAY, [this] { obstacles_->spreadWebs(); });
    later(FLYING_LETTERS_ARRIVE_DELAY, [this] { passengers_->addFlyingLetters(); });
    later(FLYING_LETTERS_MOVE_DELAY, [this] { passengers_->moveFlyingLetters(); });
    later(BATS_ARRIVE_DELAY, [this] { passengers_->addBats(); });
    later(BATS_MOVE_DELAY, [this] { passengers_->moveBats(); });
}

} // namespace game
