/*
 * Takes tiles off the board and keeps the level's counts, the ink and the score events in step.
 * remove is the main entry: it first sets off the bombs among its tiles, each of which calls blast
 * and through it remove again, then passes what is left to destroy, which scores a tile and picks
 * how its kind goes. Two rules run through the code: shared references hold the tiles while raw
 * pointers are in use, and host_.live() is asked again between steps, since a callback may end the
 * board.
 */
#include "game/model/BoardClearing.h"

#include "game/events/ScoreEvent.h"
#include "game/model/DoubleLetterTile.h"
#include "game/model/GameModel.h"
#include "game/model/VirusTile.h"
#include "game/model/vos/LevelVO.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

bool listHas(const std::vector<BoardTile*>& list, const BoardTile* t)
{
    return std::find(list.begin(), list.end(), t) != list.end();
}

// A blast takes a layer off the ribbons and ice it reaches; those letters stay.
void unlockAll(std::vector<BoardTile*>& tiles)
{
    // The predicate changes tiles as it filters, which works because erase_if applies it exactly
    // once to each element.
    std::erase_if(tiles, [](BoardTile* t) {
        auto* l = letterIn(t);
        if (!l)
            return false;
        // One blast takes one layer, ribbon before ice: a letter with one of each keeps its ice.
        if (l->locks() > 0) {
            l->unlock();
            return true;
        }
        if (l->ice() > 0) {
            l->unfreeze();
            return true;
        }
        return false;
    });
}

// A blast hits the bosses it reaches once; they stay unless the hit kills them later.
void hitAll(std::vector<BoardTile*>& tiles)
{
    std::erase_if(tiles, [](BoardTile* t) {
        if (!t->takesHits())
            return false;
        // A boss already going takes no further hit but still leaves the list, so the blast does
        // not destroy it.
        if (!t->removed())
            t->takeHit();
        return true;
    });
}

} // namespace

BoardClearing::BoardClearing(BoardGrid& grid, const LevelVO& level, GameModel* model, EventDispatcher* dispatcher,
                             Host host)
    : grid_(grid), level_(level), model_(model), dispatcher_(dispatcher), host_(std::move(host))
{
}

// Without a model this is false, so bombs among removed tiles do not go off and neighbouring webs
// are left alone.
bool BoardClearing::playing() const { return model_ && model_->playing(); }

void BoardClearing::send(const std::string& type, const Value& data)
{
    if (!dispatcher_ || !host_.live())
        return;
    ScoreEvent e(type, data);
    dispatcher_->dispatchEvent(e);
}

void BoardClearing::addLocksLeft(int n)
{
    if (model_)
        model_->setLocksLeft(model_->locksLeft() + n);
}

void BoardClearing::addBombsLeft(int n)
{
    if (model_)
        model_->setBombsLeft(model_->bombsLeft() + n);
}

void BoardClearing::addBossLeft(int n)
{
    if (model_)
        model_->setBossLeft(model_->bossLeft() + n);
}

void BoardClearing::setOffBombs(const std::vector<BoardTile*>& tiles)
{
    for (BoardTile* t : tiles) {
        auto* l = letterIn(t);
        if (!l || !l->isExplosive() || l->removed() || l->isDisposed())
            continue;
        // The kind is read before the type is overwritten. Turning plain before the blast also
        // ends chains: if bomb A reaches B and B reaches A, A is no longer explosive the second
        // time.
        const BombKind kind = BoardRules::bombKindOf(l->type());
        l->setType(BoardTile::NORMAL_TYPE);
        blast(l, kind);
    }
}

void BoardClearing::blast(LetterTile* bomb, BombKind kind)
{
    // The bomb has just turned plain, so the count of bombs on the board falls whatever it finds.
    addBombsLeft(-1);
    std::vector<BoardTile*> set = grid_.blastSet(bomb, kind);
    if (set.empty() || !host_.live())
        return;
    host_.bombWentOff(*bomb, kind);
    // Blasts set off inside remove can drop the grid's references to these tiles, so they are held
    // here until the whole chain is done.
    std::vector<spBoardTile> keep;
    for (BoardTile* t : set)
        keep.push_back(BoardGrid::shared(t));
    // Letters that shed a layer and bosses must leave the set before remove sees it. A bomb under
    // a ribbon therefore only loses a layer and does not go off in this blast.
    unlockAll(set);
    hitAll(set);
    remove(set, {.exploded = true});
}

void BoardClearing::remove(const std::vector<BoardTile*>& tiles, TileRemoval how)
{
    if (tiles.empty() || !host_.live())
        return;
    std::vector<spBoardTile> keep;
    for (BoardTile* t : tiles)
        if (t)
            keep.push_back(BoardGrid::shared(t));
    // Bombs go first, so that the loop below finds them plain and can take them; destroy leaves a
    // bomb letter that has not gone off.
    if (playing())
        setOffBombs(tiles);
    for (BoardTile* t : tiles) {
        if (!t || !host_.live())
            continue;
        auto* letter = letterIn(t);
        if (how.spelled && letter) {
            const int p = letter->letter()->getPoints();
            // A covered letter scores its points and loses one layer, then the loop moves on: it
            // is not destroyed and hits no boss.
            if (letter->locks() > 0 || letter->ice() > 0) {
                const Point pos = host_.placeOf(letter);
                letter->setSelected(false);
                if (letter->locks() > 0)
                    letter->unlock();
                else
                    letter->unfreeze();
                Value data = Value::object();
                data.set("score", p);
                data.set("pos", ScoreEvent::point(pos.x, pos.y));
                send(ScoreEvent::SCORE_THREE_GEMS, data);
                continue;
            }
            host_.letterSpelled(*t);
        }
        // A blast above may already have taken this tile; the check stops it from being scored and
        // destroyed twice.
        if (!t->removed() && !t->isDisposed()) {
            destroy(t, how);
            if (auto* d = pairHalfIn(t)) {
                DoubleLetterTile* m = d->mate();
                // A mate that is in the list itself waits for its own turn, where it also gets its
                // own boss hit.
                if (m && !m->removed() && !m->isDisposed() && !listHas(tiles, m))
                    destroy(m, how);
            }
            if (how.hitBosses && model_ && model_->bossLeft() > 0)
                hitAdjacentBoss(t);
        }
    }
}

void BoardClearing::cleanInk(const BoardTile& tile, int layers, const Value& pos)
{
    // Fewer layers may go than were asked for: asking for 3 where 1 is left reports 1, and bare
    // ground sends no event.
    const int taken = grid_.ink().take(tile.row(), tile.column(), layers);
    if (taken == 0)
        return;
    Value data = Value::object();
    data.set("key", tile.key());
    data.set("gemsNo", taken);
    data.set("pos", pos);
    data.set("collectable", Serializer::SINGLE_INK);
    send(ScoreEvent::REMOVE_JELLY, data);
}

void BoardClearing::destroy(BoardTile* tile, TileRemoval how)
{
    if (!host_.live() || !tile || tile->isDisposed())
        return;
    // Clearing the cells may drop the grid's reference; this one keeps the tile, and the type
    // reference into it, valid to the end.
    spBoardTile keep = BoardGrid::shared(tile);
    // A pair scores from its first half.
    Point P = host_.placeOf(tile);
    auto* half = pairHalfIn(tile);
    if (half && !half->isOrigin())
        if (DoubleLetterTile* m = half->mate())
            P = host_.placeOf(m);
    const Value pos = ScoreEvent::point(P.x, P.y);
    const std::string& type = tile->type();
    // Ink is cleaned before the tile changes, because a locked stone answers cleansInk with true
    // only until its lock is cracked.
    if (level_.levelMode() == GameModel::JELLY_MODE && tile->cleansInk())
        cleanInk(*tile, 1, pos);
    auto* letter = letterIn(tile);
    if (letter && letter->hasBat())
        host_.batDestroyed();
    if (letter) {
        const int p = letter->letter()->getPoints();
        int m = 1;
        // The multiplier applies only to letters that go unspelled: 4 points with a multiplier of
        // 3 send 12, while a spelled letter sends its plain 4.
        if (!how.spelled) {
            m = BoardRules::letterScoreMultiplier(how.spelled, playing());
            host_.letterScored(P, p, m);
        }
        Value data = Value::object();
        data.set("score", m * p);
        data.set("pos", pos);
        send(ScoreEvent::SCORE_THREE_GEMS, data);
    }
    auto useLetter = [&] {
        Value data = Value::object();
        data.set("char", letter->letter()->getChar());
        data.set("pos", pos);
        send(ScoreEvent::USE_LETTER, data);
    };
    auto destroyGem = [&] {
        Value data = Value::object();
        data.set("pos", pos);
        send(ScoreEvent::DESTROY_GEM, data);
    };
    if (type == BoardTile::NORMAL_TYPE && letter && !half) {
        host_.hideHint();
        destroyAdjacentWebs(tile);
        grid_.clearCellsOf(tile);
        if (!host_.animating() || (how.spelled && level_.levelMode() == GameModel::ITEMS_MODE))
            tile->dispose();
        else
            tile->remove(how.exploded);
        useLetter();
        destroyGem();
    } else if (half) {
        // Each half reports its letter as used, but only the origin reports the gem, so a pair
        // counts as one gem and two letters.
        destroyAdjacentWebs(tile);
        takeTile(tile, how.exploded);
        useLetter();
        if (half->isOrigin())
            destroyGem();
    } else if (letter) {
        // A wildcard goes without a letter; a bomb letter that has not gone off stays.
        if (letter->isWildcard())
            takeTile(tile, how.exploded);
    } else {
        // The tile decides what the hit does and reports back through TileHost. A locked stone
        // holds 2 locks: the first hit takes one and leaves it standing, the second takes the
        // other and frees the cell.
        tile->destroyOn(*this, how.exploded);
    }
}

void BoardClearing::destroyAdjacentWebs(BoardTile* tile)
{
    if (!webs_ || !playing())
        return;
    for (BoardTile* n : grid_.getNeighbors(tile)) {
        // A web that a letter can clear goes now. A source that stays only marks the move as
        // having cleared a web.
        if (n->clearedByNeighbourLetter()) {
            if (!n->removed())
                destroy(n);
        } else if (n->spreadsWeb()) {
            webCleared_ = true;
        }
    }
}

void BoardClearing::hitAdjacentBoss(BoardTile* tile)
{
    if (!host_.animating() || !host_.live())
        return;
    std::vector<BoardTile*> hit;
    // One tile hits a boss once, even if the neighbour list names it twice. remove calls this for
    // each tile that goes, so three letters beside a boss make three hits.
    for (BoardTile* n : grid_.getNeighbors(tile))
        if (n->takesHits() && !n->removed() && !listHas(hit, n))
            hit.push_back(n);
    for (BoardTile* b : hit)
        b->takeHit();
    int badlyHurt = 0;
    for (BoardTile* b : hit) {
        // With a maximum of 3, a boss at 2 hits stays and may count as badly hurt; at 3 it scores
        // and is destroyed.
        if (const BoardTile::Hits h = b->hits(); h.taken < h.max) {
            if (BoardRules::isBadlyHurt(h.taken, h.max))
                ++badlyHurt;
            continue;
        }
        spBoardTile keep = BoardGrid::shared(b);
        const Point p = host_.placeOf(b);
        Value data = Value::object();
        data.set("score", BoardRules::BOSS_KILL_SCORE);
        data.set("pos", ScoreEvent::point(p.x, p.y));
        send(ScoreEvent::SCORE_THREE_GEMS, data);
        host_.bossKilled(p, BoardRules::BOSS_KILL_SCORE);
        destroy(b);
        ++badlyHurt; // a kill is the nearest of misses
    }
    // The model keeps the highest count from a single call, not a sum: calls giving 1, 2 and 1
    // leave 2.
    if (model_ && badlyHurt > model_->badlyHurtBosses())
        model_->setBadlyHurtBosses(badlyHurt);
}

BoardTile* BoardClearing::webTarget(const std::function<double()>& random)
{
    // Draws one entry and removes it, so nothing is tried twice. The list must not be empty. With
    // 4 entries, 0.6 picks index 2, and a random value of 1.0 would give 4, so it is held to 3.
    auto pick = [&](std::vector<BoardTile*>& from) {
        size_t i = static_cast<size_t>(std::floor(random() * static_cast<double>(from.size())));
        if (i >= from.size())
            i = from.size() - 1;
        BoardTile* t = from[i];
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
        return t;
    };
    std::vector<BoardTile*> sources;
    for (const auto& row : grid_.itemsMatrix())
        for (const auto& t : row)
            if (t && !t->removed() && t->spreadsWeb())
                sources.push_back(t.get());
    if (sources.empty()) {
        webs_ = false;
        return nullptr;
    }
    while (!sources.empty()) {
        auto near = grid_.getNeighbors(pick(sources));
        while (!near.empty()) {
            BoardTile* n = pick(near);
            auto* l = letterIn(n);
            if (l && !l->removed() && (l->type() == BoardTile::NORMAL_TYPE || l->isExplosive()) && l->locks() == 0 &&
                l->ice() == 0 && !l->hasBat())
                return n;
        }
    }
    // Sources exist but none has an open letter beside it; webs_ stays on, as a later move may
    // open one.
    return nullptr;
}

void BoardClearing::overgrow(BoardTile* tile, const std::function<void(const spBoardTile&)>& shown)
{
    spBoardTile keep = BoardGrid::shared(tile);
    const int r = tile->row(), c = tile->column();
    // An overgrown bomb is discarded without going off; it leaves the count.
    if (tile->isExplosive())
        addBombsLeft(-1);
    // The old tile's cells are cleared before the web is set, or the clearing would wipe the web.
    // The counts then move opposite to a stone's removal: one lock more, one letter less.
    grid_.clearCellsOf(tile);
    spBoardTile web = VirusTile::create(r, c);
    shown(web);
    grid_.setItemAt(r, c, web);
    addLocksLeft(1);
    grid_.addLetterBudget(-1);
    if (auto* l = letterIn(tile))
        if (l->flyingLetter())
            l->flyingLetter()->dispose();
    tile->dispose();
}

bool BoardClearing::collectQuills(const std::function<void(const BoardTile& quill)>& taken)
{
    if (level_.levelMode() != LevelMode::Collect)
        return false;
    bool any = false;
    // At most one quill per column goes in a call; one standing above it is left for a later call,
    // once it has reached the bottom.
    for (int c = 0; c < grid_.widestRow(); ++c) {
        BoardTile* t = grid_.itemAt(grid_.bottomRow(c), c);
        if (!t || !t->isCollectable() || t->removed())
            continue;
        spBoardTile keep = BoardGrid::shared(t);
        taken(*t);
        grid_.clearCellsOf(t);
        t->remove();
        grid_.addLetterBudget(1);
        any = true;
    }
    return any;
}

void BoardClearing::takeTile(BoardTile* tile, bool exploded, bool aboveTiles)
{
    // The cells are freed before the tile's going plays, so the grid no longer holds it meanwhile.
    // Without animation the tile is disposed at once and aboveTiles has no effect.
    grid_.clearCellsOf(tile);
    if (!host_.animating()) {
        tile->dispose();
        return;
    }
    if (aboveTiles)
        host_.raise(*tile);
    tile->remove(exploded);
}

} // namespace game
