#include "game/model/PromotionsModel.h"

#include "core/service/LogUtil.h"

#include <string>

namespace game {

using platform::Value;

void PromotionsModel::setCrossPromotion(const Value& list)
{
    if (!list.isObject()) {
        cross_ = Value(nullptr);
        return;
    }
    Value data = list.clone();
    const Value games = data.get("gamesList");
    Value order = Value::array();
    const Value given = data.get("gamesOrder");
    for (size_t i = 0; given.isArray() && i < given.length(); ++i) {
        const Value key = given.get(i);
        if (key.isString() && games.isObject() && games.get(key.toString()).isObject())
            order.push(key);
        else
            core::LogUtil::debugLine("PromotionScreen: order entry " + std::to_string(i) + " names no game; skipped");
    }
    data.set("gamesOrder", order);
    cross_ = data;
}

std::vector<Value> PromotionsModel::orderedGames() const
{
    std::vector<Value> out;
    if (!hasCrossPromotion())
        return out;
    const Value order = cross_.get("gamesOrder");
    const Value games = cross_.get("gamesList");
    for (size_t i = 0; order.isArray() && i < order.length(); ++i)
        out.push_back(games.get(order.get(i).toString()));
    return out;
}

void PromotionsModel::rotateOrder()
{
    const Value order = cross_.get("gamesOrder");
    if (!order.isArray() || order.length() == 0)
        return;
    Value rotated = Value::array();
    for (size_t i = 1; i < order.length(); ++i)
        rotated.push(order.get(i));
    rotated.push(order.get(size_t(0)));
    cross_.set("gamesOrder", rotated);
}

void PromotionsModel::setNoLivesPromotion(const Value& record)
{
    noLives_ = record.isObject() ? record.clone() : Value(nullptr);
}

} // namespace game
