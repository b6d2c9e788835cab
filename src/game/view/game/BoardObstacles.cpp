/*
 * Keeps the pictures, sounds and events of the board's obstacles in step with the grid and the
 * clearing, which hold the rules. Ink pictures follow a callback from the grid's ink, while webs,
 * quills and vials are worked by calls from the board. Whatever finishes after an animation checks
 * that the board is still live before it touches the tiles.
 */
#include "game/view/game/BoardObstacles.h"

#include "core/events/GenericEvent.h"
#include "core/utils/Random.h"
#include "game/events/ScoreEvent.h"
#include "game/model/GameModel.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/Ink.h"
#include "game/view/game/Item.h"
#include "platform/anim/Juggler.h"
#include "platform/display/MovieClip.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using namespace platform;

BoardObstacles::BoardObstacles(BoardGrid& grid, BoardClearing& clearing, Host host)
    : grid_(grid), clearing_(clearing), host_(std::move(host))
{
}

// The ink's callback captures this object, and the grid is only borrowed, so the callback must not
// stay behind.
BoardObstacles::~BoardObstacles() { grid_.ink().setChanged(nullptr); }

void BoardObstacles::layInk()
{
    // Set before lay, so that cells inked by the layout already reach inkChanged and get their
    // pictures.
    grid_.ink().setChanged([this](BoardInk::Cell cell, int before, int after) { inkChanged(cell, before, after); });
    grid_.ink().lay(grid_.levelData());
}

// A change from 0 to 2 makes a double ink picture, 2 to 1 turns it single with a sound, and 1 to 0
// takes it away. Pictures are keyed by cell, so row 3, column 5 is "3:5".
void BoardObstacles::inkChanged(BoardInk::Cell cell, int before, int after)
{
    const auto [r, c] = cell;
    const std::string key = std::to_string(r) + ":" + std::to_string(c);
    if (before == 0) {
        ink_[key] = Ink::create(*host_.juggler, host_.assets, host_.ground, after == 2 ? Serializer::DOUBLE_INK : Serializer::SINGLE_INK,
                                r, c);
        return;
    }
    auto it = ink_.find(key);
    if (it == ink_.end() || !it->second)
        return;
    std::shared_ptr<Ink> ink = it->second;
    if (after == 0) {
        if (!host_.animating())
            ink->dispose();
        else
            ink->remove();
        ink_.erase(it);
    } else {
        host_.assets->playSound("singlePoison");
        ink->setType(Serializer::SINGLE_INK);
    }
}

void BoardObstacles::spreadWebs()
{
    if (!host_.live() || !host_.playing())
        return;
    if (BoardTile* target = clearing_.webTarget(core::Random::next))
        overgrow(target);
}

void BoardObstacles::overgrow(BoardTile* tile)
{
    // The tile counts as removed from the start, though the web takes its place only when the clip
    // ends. The shared pointer held by the callback keeps the tile alive until then.
    tile->setRemoved(true);
    spBoardTile keep = BoardGrid::shared(tile);
    auto grown = [this, keep] { clearing_.overgrow(keep.get(), host_.show); };
    auto frames = host_.assets->getTextures("effects/virusExpanding_");
    if (frames.empty()) {
        grown();
        return;
    }
    auto clip = std::make_shared<MovieClip>(std::move(frames), 18.0f);
    clip->setPosition(static_cast<float>(tile->column() * Item::SLOT_SIZE),
                      static_cast<float>(tile->row() * Item::SLOT_SIZE));
    clip->setTouchable(false);
    host_.above->addChild(clip);
    host_.assets->playSound("webSpread");
    MovieClip* raw = clip.get();
    GameAssets::playClipOnce(*host_.juggler, clip, [this, grown, raw] {
        raw->removeFromParent(true);
        // The clip is taken off in either case, but the web grows only on a board that is still
        // there.
        if (host_.live())
            grown();
    });
}

// The callback runs for the quills the clearing takes, and the result tells the drop cycle whether
// it must go round again.
bool BoardObstacles::collectQuills()
{
    return clearing_.collectQuills([this](const BoardTile& quill) {
        const Point p = host_.placeOf(&quill);
        Value data = Value::object();
        data.set("pos", ScoreEvent::point(p.x, p.y));
        data.set("collectable", Serializer::QUILL_COLLECTABLE);
        host_.send(ScoreEvent::COLLECTABLE_UPDATE, data);
        host_.assets->playSound("dropScroll");
    });
}

void BoardObstacles::blowSpentVials()
{
    if (!host_.animating() || !host_.live())
        return;
    bool any = false;
    for (int r = 0; r < grid_.rowCount(); ++r)
        for (int c = 0; c < grid_.columnCount(r); ++c)
            if (BoardTile* item = grid_.itemAt(r, c); item && item->spent()) {
                // Emptying the cell may release the grid's hold on the tile, so this pointer keeps
                // it valid for dispose.
                spBoardTile keep = BoardGrid::shared(item);
                grid_.setItemAt(r, c, nullptr);
                keep->dispose();
                any = true;
            }
    if (!any)
        return;
    clearing_.setVialOnBoard(false);
    GameModel* model = host_.model;
    // The flag in the model lets the alert go out once, however many vials are spent together or
    // later.
    if (model && !model->movesBombExploded()) {
        model->setMovesBombExploded(true);
        auto* dispatcher = host_.dispatcher;
        // Captures the dispatcher and not this object, since the alert may come only when the
        // blast has played.
        auto alert = [dispatcher] {
            if (dispatcher) {
                core::GenericEvent e("movesBombAlert");
                dispatcher->dispatchEvent(e);
            }
        };
        // Without the animation files the blast is over at once, as a missing file's is.
        if (host_.animationFiles)
            host_.animationFiles->create(*host_.juggler, "poisonExplosion", host_.vialBlastAt(), true, alert, "vialExplode");
        else
            alert();
    }
}

} // namespace game
