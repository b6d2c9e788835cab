#include "game/view/game/Board.h"

#include "core/utils/ArrayUtil.h"
#include "core/utils/Random.h"
#include "game/events/ScoreEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/GameModel.h"
#include "game/view/effects/AnimatedEffect.h"
#include "game/view/effects/DroppedLetter.h"
#include "game/view/game/Amulet.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Letter.h"
#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

bool hasSelector(const std::vector<Value>& selectors, const std::string& name)
{
    for (const Value& s : selectors)
        if (s.isString() && s.toString() == name)
            return true;
    return false;
}

bool hasCode(const std::vector<Value>& selectors, std::initializer_list<int> codes)
{
    for (const Value& s : selectors)
        if (s.isNumber())
            for (int c : codes)
                if (s.toInt32() == c)
                    return true;
    return false;
}

} // namespace

std::vector<BoardTile*> Board::getCandidates(int count, const std::vector<Value>& selectors) const
{
    std::vector<BoardTile*> out;
    if (disposed_ || selectors.empty() || count <= 0)
        return out;
    const bool jelly = levelVO_->levelMode() == GameModel::JELLY_MODE;
    std::vector<BoardTile*> eligible;
    for (int r = 0; r < static_cast<int>(grid_->itemsMatrix().size()); ++r)
        for (int c = 0; c < static_cast<int>(grid_->itemsMatrix()[r].size()); ++c) {
            BoardTile* t = grid_->itemsMatrix()[r][c].get();
            if (!t || t->removed() || t->isDisposed() || t->row() != r || t->column() != c)
                continue; // a boss counts once, by its top-left cell
            auto* l = letterIn(t);
            bool ok;
            if (l && l->hasBat())
                ok = hasSelector(selectors, Item::BLOCKING_BAT_TYPE);
            else if (l && (l->locks() > 0 || l->ice() > 0))
                ok = hasCode(selectors, {Serializer::SINGLE_RIBBON, Serializer::DOUBLE_RIBBON, Serializer::SINGLE_ICE,
                                         Serializer::DOUBLE_ICE});
            else if (jelly && hasCode(selectors, {Serializer::SINGLE_INK, Serializer::DOUBLE_INK}) &&
                     obstacles_->inkAt(t->key()) > 0)
                ok = true;
            else if (l && hasSelector(selectors, Item::NORMAL_CONSONTANT_TYPE) && l->type() == Item::NORMAL_TYPE &&
                     !l->letter()->isBlank() && !l->letter()->isVowel())
                ok = true;
            else
                ok = hasSelector(selectors, t->type());
            if (ok)
                eligible.push_back(t);
        }
    if (eligible.empty()) {
        out.push_back(nullptr);
        return out;
    }
    while (static_cast<int>(out.size()) < count && !eligible.empty()) {
        size_t i = static_cast<size_t>(std::floor(core::Random::next() * static_cast<double>(eligible.size())));
        if (i >= eligible.size())
            i = eligible.size() - 1;
        out.push_back(eligible[i]);
        eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

void Board::transformItem(BoardTile* tile, const std::string& type, spLetterModel letter)
{
    if (!tile || disposed_)
        return;
    GameAssets::playSound("batLand");
    auto* l = letterIn(tile);
    if (!type.empty()) {
        const bool wasBomb = tile->isExplosive();
        if (type == Item::WILDCARD_LETTER_TYPE && l)
            l->setLetter(nullptr);
        tile->setType(type);
        // The count follows the bombs on the board, also when a bomb turns into something else.
        clearing_->addBombsLeft((tile->isExplosive() ? 1 : 0) - (wasBomb ? 1 : 0));
    }
    if (letter && l) {
        DroppedLetter::create(juggler(), layer(EFFECTS_LAYER), tile->row(), tile->column(), l->letter())->play();
        l->setLetter(std::move(letter));
    }
    if (type != Item::WILDCARD_LETTER_TYPE)
        if (Item* v = viewOf(tile))
            v->highlight();
}

void Board::sendCloseTutorial()
{
    if (!services_.dispatcher || disposed_)
        return;
    TutorialEvent e(TutorialEvent::CLOSE_TUTORIAL);
    services_.dispatcher->dispatchEvent(e);
}

void Board::onSmashTouch(BoardTile* tile)
{
    if (moving_ || !tile || tile->removed())
        return;
    if (tile->resistsHammer()) {
        GameAssets::playSound("select");
        return;
    }
    moving_ = true;
    spBoardTile keep = shared(tile);
    AnimatedEffect::create(layer(EFFECTS_LAYER), tile->row(), tile->column(), "hammerAnim",
                           [this, keep] {
                               if (!disposed_)
                                   onSmashComplete(keep.get());
                           },
                           "smash")
        ->play();
    sendCloseTutorial();
}

void Board::onSmashComplete(BoardTile* tile)
{
    spBoardTile keep = shared(tile);
    if (!tile->removed() && !tile->isDisposed()) {
        auto* half = pairHalfIn(tile);
        DoubleLetterTile* mate = half ? half->mate() : nullptr;
        if (levelVO_->levelMode() == GameModel::JELLY_MODE) {
            Point P = posOf(tile);
            if (half && !half->isOrigin() && mate)
                P = posOf(mate);
            std::vector<BoardTile*> cells{tile};
            if (mate)
                cells.push_back(mate);
            for (BoardTile* c : cells) {
                const int layers = obstacles_->inkAt(c->key());
                if (layers == 0)
                    continue;
                Value data = Value::object();
                data.set("key", c->key());
                data.set("gemsNo", layers);
                data.set("pos", ScoreEvent::point(P.x, P.y));
                data.set("collectable", Serializer::SINGLE_INK);
                send(ScoreEvent::REMOVE_JELLY, data);
            }
        }
        std::vector<BoardTile*> list{tile};
        clearing_->webCleared();
        if (tile->crackLock())
            clearing_->addLocksLeft(-1);
        if (mate)
            list.push_back(mate);
        if (auto* l = letterIn(tile)) {
            while (l->locks() > 0)
                l->unlock();
            while (l->ice() > 0)
                l->unfreeze();
        }
        clearing_->remove(list, {.hitBosses = true});
    }
    if (disposed_)
        return;
    mode_ = NORMAL_MODE;
    scheduleDrop(DROP_DELAY);
    sendHelperComplete("smash");
    sendCloseTutorial();
}

void Board::onSwitchTouch(BoardTile* tile)
{
    auto* l = letterIn(tile);
    // A pair's halves stay side by side, so they are not swapped.
    if (!l || l->removed() || !l->isMovable() || l->locks() > 0 || l->ice() > 0 || l->isDoubleLetter()) {
        GameAssets::playSound("select");
        return;
    }
    if (chain_.empty()) {
        chain_.pick(l);
        if (outline_)
            outline_->draw({{l->column() * float(Item::SLOT_SIZE) + Item::SLOT_SIZE / 2.0f,
                             l->row() * float(Item::SLOT_SIZE) + Item::SLOT_SIZE / 2.0f}},
                           0, Letter::SELECTED_COLOR);
        GameAssets::playSound("select");
        return;
    }
    LetterTile* chosen = chain_.front();
    if (chosen != l)
        swapItems(chosen, l);
    chosen->setSuitable(false);
    clearSelection();
}

void Board::swapItems(BoardTile* a, BoardTile* b)
{
    if (!a || !b || a == b || mode_ != SWITCH_MODE || disposed_)
        return;
    if (isTweening(a) || isTweening(b) || a->removed() || b->removed())
        return;
    moving_ = true;
    const int ra = a->row(), ca = a->column(), rb = b->row(), cb = b->column();
    spBoardTile ka = shared(a), kb = shared(b);
    grid_->setItemAt(ra, ca, kb);
    grid_->setItemAt(rb, cb, ka);
    a->addDestination(rb, cb);
    b->addDestination(ra, ca);
    startHint();
    GameAssets::playSound("swap");
    later(SWAP_TIME, [this] { onSwapComplete(); });
}

void Board::onSwapComplete()
{
    moving_ = false;
    mode_ = NORMAL_MODE;
    sendHelperComplete("switch");
    sendCloseTutorial();
    onStableBoard();
}

void Board::shuffle()
{
    if (disposed_)
        return;
    GameAssets::playSound("shuffle");
    std::vector<BoardTile*> free;
    for (auto& row : grid_->itemsMatrix())
        for (auto& t : row) {
            auto* l = letterIn(t.get());
            if (l && !l->removed() && l->isMovable() && l->locks() == 0 && l->ice() == 0 && !l->isCollectable() &&
                !l->isDoubleLetter())
                free.push_back(l);
        }
    std::vector<BoardTile*> order = core::ArrayUtil::shuffle(free);
    std::vector<std::tuple<int, int, spBoardTile>> moves;
    for (int r = 0; r < static_cast<int>(grid_->levelData().size()); ++r)
        for (int c = 0; c < static_cast<int>(grid_->levelData()[r].size()); ++c) {
            if (grid_->levelData()[r][c].type == Serializer::NOTHING || order.empty())
                continue;
            BoardTile* here = itemAt(r, c);
            if (!here || std::find(free.begin(), free.end(), here) == free.end())
                continue;
            moves.emplace_back(r, c, shared(order.back()));
            order.pop_back();
        }
    for (auto& [r, c, t] : moves)
        grid_->setItemAt(r, c, t);
    for (auto& [r, c, t] : moves)
        t->addDestination(r, c, SHUFFLE_ROW_DELAY * (r + 1));
    scheduleDrop(LONG_DROP_DELAY);
    sendHelperComplete("shuffle");
}

void Board::onRemoveLockers(int count)
{
    if (disposed_)
        return;
    std::vector<BoardTile*> drawn =
        getCandidates(count, {Value(Serializer::SINGLE_RIBBON), Value(Serializer::DOUBLE_RIBBON),
                              Value(Serializer::SINGLE_ICE), Value(Serializer::DOUBLE_ICE),
                              Value(Item::AMULET_OBSTACLE_TYPE), Value(Item::LOCKED_AMULET_OBSTACLE_TYPE),
                              Value(Item::VIRUS_TYPE), Value(Item::BLOCKING_BAT_TYPE), Value(Item::MOVES_BOMB_TYPE),
                              Value(Item::HORIZONTAL_DBL_LETTER_TYPE), Value(Item::VERTICAL_DBL_LETTER_TYPE)});
    drawn.erase(std::remove(drawn.begin(), drawn.end(), nullptr), drawn.end());
    // Nothing to free still completes, or the boosters bar would stay disabled.
    removeLocker(std::move(drawn), 0, false);
}

void Board::removeLocker(std::vector<BoardTile*> tiles, size_t index, bool dropNeeded)
{
    if (disposed_)
        return;
    if (index >= tiles.size()) {
        if (dropNeeded)
            scheduleDrop(DROP_DELAY);
        sendHelperComplete("removeLocker");
        return;
    }
    std::vector<spBoardTile> keep;
    for (BoardTile* t : tiles)
        keep.push_back(shared(t));
    BoardTile* t = tiles[index];
    AnimatedEffect::create(layer(EFFECTS_LAYER), t->row(), t->column(), "arrowAnim",
                           [this, keep = std::move(keep), tiles = std::move(tiles), index, dropNeeded]() mutable {
                               if (disposed_)
                                   return;
                               BoardTile* t = tiles[index];
                               bool drop = dropNeeded;
                               if (!t->removed() && !t->isDisposed()) {
                                   auto* l = letterIn(t);
                                   auto* half = pairHalfIn(t);
                                   if (l && l->hasBat()) {
                                       LetterPassenger* bat = l->blockingBat();
                                       bat->remove();
                                   } else if (l && l->locks() > 0) {
                                       l->unlock();
                                   } else if (l && l->ice() > 0) {
                                       l->unfreeze();
                                       drop = true;
                                   } else if (half) {
                                       if (DoubleLetterTile* m = half->mate())
                                           clearing_->destroy(m);
                                       clearing_->destroy(half);
                                       drop = true;
                                   } else if (t->clearedByUnlocker()) {
                                       clearing_->destroy(t);
                                       drop = true;
                                   }
                               }
                               removeLocker(std::move(tiles), index + 1, drop);
                           },
                           "unlocker")
        ->play();
}

} // namespace game
