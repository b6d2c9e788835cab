#include "game/view/game/MovesBomb.h"

#include "game/events/ScoreEvent.h"
#include "game/view/game/GameAssets.h"
#include "game/view/game/TileHost.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/event/EventDispatcher.h"

#include <cmath>

namespace game {

using namespace platform;

MovesBomb::MovesBomb(Juggler& juggler, DisplayObjectContainer* container, int row, int column, int moves)
    : ObstacleTile(juggler, container, MOVES_BOMB_TYPE, row, column), moves_(moves)
{
}

void MovesBomb::createChildren()
{
    showClip("fullVial");
    label_ = GameAssets::createText("PoisonVial.label");
    if (label_) {
        label_->setPosition((SLOT_SIZE - label_->width()) / 2, (SLOT_SIZE - label_->height()) / 2);
        skin_->addChild(label_);
    }
    setMoves(moves_);
}

void MovesBomb::setMoves(int n)
{
    moves_ = n < 0 ? 0 : n;
    if (label_)
        label_->setText(std::to_string(moves_));
}

void MovesBomb::listenTo(EventDispatcher* dispatcher)
{
    stopListening();
    dispatcher_ = dispatcher;
    if (dispatcher_)
        dispatcher_->addEventListener(ScoreEvent::MOVES_LEFT_CHANGE, [this](Event&) { setMoves(moves_ - 1); }, this);
}

void MovesBomb::stopListening()
{
    if (dispatcher_)
        dispatcher_->removeEventListener(ScoreEvent::MOVES_LEFT_CHANGE, this);
    dispatcher_ = nullptr;
}

void MovesBomb::setSuitable(bool s)
{
    if (s == suitable_)
        return;
    ObstacleTile::setSuitable(s);
    if (isDisposed())
        return;
    // A marked vial rocks; unmarked it turns back upright.
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    juggler_.removeTweens(this);
    Sprite& skin = *skin_;
    auto t = Tween::create(self, s ? 0.5 : 0.3, ease::linear);
    t->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(skin), s ? 0.1 * M_PI : 0.0);
    if (s)
        t->onComplete([this, &skin] {
            auto swing = Tween::create(std::static_pointer_cast<Item>(shared_from_this()), 0.5, ease::linear);
            swing->to(property<&DisplayObject::rotation, &DisplayObject::setRotation>(skin), -0.1 * M_PI);
            swing->setRepeatCount(0).setYoyo(true);
            juggler_.add(swing);
        });
    juggler_.add(t);
}

void MovesBomb::remove(bool exploded)
{
    stopListening();
    if (label_) {
        label_->removeFromParent(true);
        label_.reset();
    }
    ObstacleTile::remove(exploded);
}

void MovesBomb::dispose()
{
    stopListening();
    ObstacleTile::dispose();
}

void MovesBomb::destroyOn(TileHost& board, bool exploded)
{
    board.takeTile(this, exploded);
    board.vialGone();
    GameAssets::playSound("vialBreak");
    board.addLetterBudget(1);
}

void MovesBomb::uncount(TileHost& board) { board.vialGone(); }

} // namespace game
