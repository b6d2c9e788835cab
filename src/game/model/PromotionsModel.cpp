/*
 * Turns loosely typed promotion records into checked data for the screens. The cross-promotion
 * list stays a plain value: setCrossPromotion cleans its order once, orderedGames reads the games
 * through that order, and rotateOrder rewrites it. The no-lives record is parsed at once into a
 * struct, and its title is picked by language on request. Fields of the wrong type become empty
 * texts and do not make a read fail.
 */
#include "game/model/PromotionsModel.h"

#include "core/service/LogUtil.h"

#include <cmath>
#include <string>

namespace game {

using platform::Value;

namespace {

// A text, or a finite number's text (ids come either way); anything else is empty.
std::string idText(const Value& v)
{
    if (v.isString())
        return v.toString();
    if (v.isNumber() && std::isfinite(v.toNumber()))
        return v.toString();
    return {};
}

std::string textOf(const Value& v) { return v.isString() ? v.toString() : std::string(); }

} // namespace

PromotionGame PromotionGame::read(const Value& record)
{
    if (!record.isObject())
        return {};
    return {idText(record.get("gameId")),   textOf(record.get("gameName")), textOf(record.get("picMed")),
            textOf(record.get("iosUrl")),   textOf(record.get("googleUrl")), textOf(record.get("awsUrl"))};
}

NoLivesPromotion NoLivesPromotion::read(const Value& record)
{
    NoLivesPromotion p;
    if (!record.isObject())
        return p;
    p.text = textOf(record.get("text"));
    p.frontGame = idText(record.get("game_name"));
    const Value texts = record.get("texts");
    if (texts.isObject())
        for (const auto& locale : texts.keys())
            if (std::string own = textOf(texts.get(locale)); !own.empty())
                p.texts[locale] = std::move(own);
    return p;
}

std::string NoLivesPromotion::title(const std::optional<std::string>& locale) const
{
    // NoLivesPromotion::read keeps no empty entries, so a language whose title is blank falls back
    // to the plain text here too.
    if (locale)
        if (auto it = texts.find(*locale); it != texts.end())
            return it->second;
    return text;
}

void PromotionsModel::setCrossPromotion(const Value& list)
{
    if (!list.isObject()) {
        cross_ = Value(nullptr);
        return;
    }
    // The cleaned order is set on a clone, so the caller's list keeps the order it came with.
    Value data = list.clone();
    const Value games = data.get("gamesList");
    Value order = Value::array();
    const Value given = data.get("gamesOrder");
    // Keeps the given sequence and drops what does not resolve: with games a and b, the order [b,
    // x, a] becomes [b, a]. A key must be a string here, and a repeated key stays repeated. If
    // gamesOrder is no array, the loop does not run and the order ends up empty.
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

std::vector<PromotionGame> PromotionsModel::orderedGames() const
{
    std::vector<PromotionGame> out;
    if (!hasCrossPromotion())
        return out;
    const Value order = cross_.get("gamesOrder");
    const Value games = cross_.get("gamesList");
    // Each key was checked against gamesList when the list was set, so every lookup here finds an
    // object.
    for (size_t i = 0; order.isArray() && i < order.length(); ++i)
        out.push_back(PromotionGame::read(games.get(order.get(i).toString())));
    return out;
}

void PromotionsModel::rotateOrder()
{
    const Value order = cross_.get("gamesOrder");
    if (!order.isArray() || order.length() == 0)
        return;
    // Builds a new array from the second entry on and appends the first: [a, b, c] becomes [b, c,
    // a]. A single entry comes out unchanged.
    Value rotated = Value::array();
    for (size_t i = 1; i < order.length(); ++i)
        rotated.push(order.get(i));
    rotated.push(order.get(size_t(0)));
    cross_.set("gamesOrder", rotated);
}

void PromotionsModel::setNoLivesPromotion(const Value& record)
{
    noLives_ = record.isObject() ? std::optional(NoLivesPromotion::read(record)) : std::nullopt;
}

} // namespace game
