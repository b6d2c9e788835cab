#pragma once

#include "platform/value/Value.h"

#include <vector>

namespace game {

// The other games the run was told of: the cross-promotion list (its games and their order) and
// the record the no-lives promotion shows. The loading chain fills them in; the promotion screens
// read them. Null until given.
class PromotionsModel {
public:
    // Keys of gamesOrder without an entry in gamesList are dropped here, so the banners, the
    // order and the taps always line up. Anything but an object forgets the list.
    void setCrossPromotion(const platform::Value& list);
    bool hasCrossPromotion() const { return cross_.isObject(); }
    const platform::Value& crossPromotion() const { return cross_; }
    // The list's game records in its current order.
    std::vector<platform::Value> orderedGames() const;
    // The front game goes to the back of the order.
    void rotateOrder();

    // Anything but an object forgets the record.
    void setNoLivesPromotion(const platform::Value& record);
    bool hasNoLivesPromotion() const { return noLives_.isObject(); }
    const platform::Value& noLivesPromotion() const { return noLives_; }

private:
    platform::Value cross_ = platform::Value(nullptr);
    platform::Value noLives_ = platform::Value(nullptr);
};

} // namespace game
