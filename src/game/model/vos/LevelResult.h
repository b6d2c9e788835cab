#pragma once

#include "platform/value/Value.h"

#include <string>

namespace game {

// The record of a finished level that the level-end panel, the result panel and the goal summary
// read. It travels as the panels' init object.
struct LevelResult {
    int levelNo = 0;
    int score = 0;
    // The score beats the best the player held on the level before this play.
    bool betterScore = false;
    int stars = 0;
    // Coins paid for newly earned stars.
    int prize = 0;
    std::string ending;
    // The score reached the level's 1-star threshold, whatever the ending.
    bool scoreDone = false;

    platform::Value toObject() const
    {
        platform::Value o = platform::Value::object();
        o.set("levelNo", levelNo);
        o.set("score", score);
        o.set("betterScore", betterScore);
        o.set("stars", stars);
        o.set("prize", prize);
        o.set("ending", ending);
        o.set("scoreDone", scoreDone);
        return o;
    }

    static LevelResult fromObject(const platform::Value& o)
    {
        LevelResult r;
        if (!o.isObject())
            return r;
        r.levelNo = o.get("levelNo").toInt32();
        r.score = o.get("score").toInt32();
        r.betterScore = o.get("betterScore").toBoolean();
        r.stars = o.get("stars").toInt32();
        r.prize = o.get("prize").toInt32();
        r.ending = o.get("ending").isNullish() ? std::string() : o.get("ending").toString();
        r.scoreDone = o.get("scoreDone").toBoolean();
        return r;
    }
};

} // namespace game
