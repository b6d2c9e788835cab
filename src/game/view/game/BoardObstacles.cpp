#include "game/view/game/Board.h"

#include "core/utils/ObjectUtil.h"
#include "core/utils/Random.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Ink.h"
#include "game/model/MovesBombTile.h"
#include "game/model/VirusTile.h"
#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

size_t randomIndex(size_t n)
{
    size_t i = static_cast<size_t>(std::floor(core::Random::next() * static_cast<double>(n)));
    return i >= n ? n - 1 : i;
}

} // namespace

void Board::undoPlacement(BoardTile* tile)
{
    if (!tile)
        return;
    tile->uncount(*clearing_);
    if (tile->isExplosive())
        clearing_->addBombsLeft(-1);
}

spBoardTile Board::makeRefillVial(int row, int column)
{
    if (levelVO_->vialMoves <= 0)
        return nullptr;
    auto vial = MovesBombTile::create(row, column, levelVO_->vialMoves);
    show(vial);
    vial->listenTo(services_.dispatcher);
    return vial;
}

void Board::layInk()
{
    for (int r = 0; r < static_cast<int>(grid_->levelData().size()); ++r)
        for (int c = 0; c < static_cast<int>(grid_->levelData()[r].size()); ++c) {
            const auto& cell = grid_->levelData()[r][c];
            if (cell.type == Serializer::NOTHING)
                continue;
            if (cell.jelly != Serializer::SINGLE_INK && cell.jelly != Serializer::DOUBLE_INK)
                continue;
            auto ink = Ink::create(juggler(), layer(BACKGROUND_LAYER), *cell.jelly, r, c);
            cleaningItems_[std::to_string(r) + ":" + std::to_string(c)] = ink;
        }
}

bool Board::hasInkAt(const std::string& key) const
{
    auto it = cleaningItems_.find(key);
    return it != cleaningItems_.end() && it->second;
}

void Board::onJellyRemoved(Event& ev)
{
    auto* e = dynamic_cast<ScoreEvent*>(&ev);
    if (!e || !e->key)
        return;
    auto it = cleaningItems_.find(*e->key);
    if (it == cleaningItems_.end() || !it->second)
        return;
    spInk ink = it->second;
    const bool quiet = !playing_;
    if (ink->type() == Serializer::SINGLE_INK || e->gemsNo >= 2) {
        if (quiet)
            ink->dispose();
        else
            ink->remove();
        cleaningItems_.erase(it);
    } else {
        GameAssets::playSound("singlePoison");
        ink->setType(Serializer::SINGLE_INK);
    }
}

void Board::expandVirus()
{
    if (disposed_ || !modelPlaying())
        return;
    std::vector<BoardTile*> sources;
    for (int r = 0; r < static_cast<int>(grid_->itemsMatrix().size()); ++r)
        for (int c = 0; c < static_cast<int>(grid_->itemsMatrix()[r].size()); ++c)
            if (BoardTile* t = grid_->itemsMatrix()[r][c].get(); t && !t->removed() && t->spreadsWeb())
                sources.push_back(t);
    if (sources.empty()) {
        clearing_->setWebsOnBoard(false);
        return;
    }
    while (!sources.empty()) {
        const size_t i = randomIndex(sources.size());
        BoardTile* s = sources[i];
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
        auto near = grid_->getNeighbors(s);
        while (!near.empty()) {
            const size_t j = randomIndex(near.size());
            BoardTile* n = near[j];
            near.erase(near.begin() + static_cast<std::ptrdiff_t>(j));
            auto* l = letterIn(n);
            const bool suits = l && !l->removed() && (l->type() == Item::NORMAL_TYPE || l->isExplosive()) &&
                               l->locks() == 0 && l->ice() == 0 && !l->hasBat();
            if (suits) {
                infectItem(n);
                return;
            }
        }
    }
}

void Board::infectItem(BoardTile* tile)
{
    tile->setRemoved(true);
    spBoardTile keep = shared(tile);
    auto frames = GameAssets::getTextures("effects/virusExpanding_");
    if (frames.empty()) {
        completeInfect(tile);
        return;
    }
    auto clip = std::make_shared<MovieClip>(std::move(frames), 18.0f);
    clip->setPosition(static_cast<float>(tile->column() * Item::SLOT_SIZE),
                      static_cast<float>(tile->row() * Item::SLOT_SIZE));
    clip->setTouchable(false);
    layer(FOREGROUND_LAYER)->addChild(clip);
    GameAssets::playSound("webSpread");
    MovieClip* raw = clip.get();
    GameAssets::playClipOnce(juggler(), clip, [this, keep, raw] {
        raw->removeFromParent(true);
        if (!disposed_)
            completeInfect(keep.get());
    });
}

void Board::completeInfect(BoardTile* tile)
{
    spBoardTile keep = shared(tile);
    const int r = tile->row(), c = tile->column();
    // An infected bomb is discarded without going off; it leaves the count.
    if (tile->isExplosive())
        clearing_->addBombsLeft(-1);
    grid_->clearCellsOf(tile);
    auto virus = show(VirusTile::create(r, c));
    grid_->setItemAt(r, c, virus);
    clearing_->addLocksLeft(1);
    grid_->addLetterBudget(-1);
    if (auto* l = letterIn(tile))
        if (l->flyingLetter())
            l->flyingLetter()->dispose();
    tile->dispose();
}

bool Board::checkCollectables()
{
    if (levelVO_->levelMode() != GameModel::COLLECT_MODE || grid_->levelData().empty())
        return false;
    bool any = false;
    const int columns = static_cast<int>(grid_->levelData()[0].size());
    for (int c = 0; c < columns; ++c) {
        int bottom = 0;
        for (int r = static_cast<int>(grid_->levelData().size()) - 1; r >= 0; --r)
            if (const auto* cell = grid_->layoutCell(r, c); cell && cell->type != Serializer::NOTHING) {
                bottom = r;
                break;
            }
        BoardTile* t = itemAt(bottom, c);
        if (!t || !t->isCollectable() || t->removed())
            continue;
        spBoardTile keep = shared(t);
        const Point p = posOf(t);
        Value data = Value::object();
        data.set("pos", ScoreEvent::point(p.x, p.y));
        data.set("collectable", Serializer::QUILL_COLLECTABLE);
        send(ScoreEvent::COLLECTABLE_UPDATE, data);
        GameAssets::playSound("dropScroll");
        grid_->clearCellsOf(t);
        t->remove();
        grid_->addLetterBudget(1);
        any = true;
    }
    return any;
}

void Board::onSelectTileForTutorial(Event& ev)
{
    // Whatever event class the tutorials send, its declared fields carry the cell.
    auto* e = dynamic_cast<core::FieldHolder*>(&ev);
    if (!e)
        return;
    const Value d = core::ObjectUtil::toObject(*e);
    auto* l = letterIn(itemAt(d.get("row").toInt32(), d.get("column").toInt32()));
    if (!l || chain_.contains(l))
        return;
    l->setSelected(d.get("isSelected").toBoolean());
}

} // namespace game
