#pragma once

#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "platform/value/Value.h"

#include <optional>
#include <string>
#include <variant>

namespace game {

// What a panel or alert is opened with, one value each. It travels as the dialog's init object
// (a request may come from a script or a stored chain too); only toInit and fromInit name its keys.

// The goal alert at a level's start.
struct LevelGoalRequest {
    int levelNo = 0;

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        init.set("levelNo", levelNo);
        return init;
    }
    static LevelGoalRequest fromInit(const platform::Value& init) { return {init.get("levelNo").toInt32()}; }
};

// The level-start panel of a level: the level's number (`OpenPanelEvent::levelStart`), or an
// object with it as a script may send.
struct LevelStartRequest {
    int levelNo = 0;

    platform::Value toInit() const { return platform::Value(levelNo); }
    static LevelStartRequest fromInit(const platform::Value& init)
    {
        return {init.isNumber() ? init.toInt32() : init.isObject() ? init.get("levelNo").toInt32() : 0};
    }
};

// Buying one booster during a level.
struct ConfirmBuyRequest {
    std::string helperId;
    int cost = 0;
    std::optional<std::string> currency{};

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        init.set("cost", cost);
        init.set("currency", currency ? platform::Value(*currency) : platform::Value::null());
        init.set("helperId", helperId);
        return init;
    }
    static ConfirmBuyRequest fromInit(const platform::Value& init)
    {
        const platform::Value id = init.get("helperId");
        const platform::Value currency = init.get("currency");
        return {id.isString() ? id.asString() : std::string(), init.get("cost").toInt32(),
                currency.isString() ? std::optional<std::string>(currency.asString()) : std::nullopt};
    }
};

// Inviting friends, with the gift they are sent; none: a plain invitation.
struct InviteFriendsRequest {
    std::string gift;

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        init.set("gift", gift);
        return init;
    }
    static InviteFriendsRequest fromInit(const platform::Value& init)
    {
        const platform::Value gift = init.isObject() ? init.get("gift") : platform::Value();
        return {gift.isString() ? gift.toString() : std::string()};
    }
};

// The boss of a level beaten.
struct BeatBossRequest {
    int level = 0;

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        init.set("level", level);
        return init;
    }
    static BeatBossRequest fromInit(const platform::Value& init) { return {init.get("level").toInt32()}; }
};

// A booster the level just won unlocked.
struct UnlockBoosterRequest {
    std::string helperId;

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        init.set("helperId", helperId);
        return init;
    }
    static UnlockBoosterRequest fromInit(const platform::Value& init) { return {init.get("helperId").toString()}; }
};

// The map zone just opened; none when the request names no zone.
struct UnlockZoneRequest {
    std::optional<int> zoneId;

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        if (zoneId)
            init.set("zoneId", *zoneId);
        return init;
    }
    static UnlockZoneRequest fromInit(const platform::Value& init)
    {
        const platform::Value zone = init.isObject() ? init.get("zoneId") : platform::Value();
        return {zone.isNumber() ? std::optional<int>(zone.toInt32()) : std::nullopt};
    }
};

// The friend whose score on this level the player passed.
struct PassedFriendRequest {
    std::string friendName;
    std::string friendId;
    int level = 0;
    std::string myPicturePath;
    int myScore = 0;
    std::string opponentPicturePath;
    int opponentScore = 0;

    platform::Value toInit() const
    {
        platform::Value init = platform::Value::object();
        init.set("friendName", friendName);
        init.set("friendId", friendId);
        init.set("level", level);
        init.set("myPicturePath", myPicturePath);
        init.set("myScore", myScore);
        init.set("opponentPicturePath", opponentPicturePath);
        init.set("opponentScore", opponentScore);
        return init;
    }
    static PassedFriendRequest fromInit(const platform::Value& init)
    {
        auto text = [&init](const char* key) {
            const platform::Value v = init.get(key);
            return v.isString() ? v.toString() : std::string();
        };
        return {text("friendName"),          text("friendId"),           init.get("level").toInt32(),
                text("myPicturePath"),       init.get("myScore").toInt32(), text("opponentPicturePath"),
                init.get("opponentScore").toInt32()};
    }
};

// One dialog of a chain of follow-ups (the result panel's): a panel or an alert request, sent as
// it stands.
using DialogRequest = std::variant<OpenPanelEvent, OpenAlertEvent>;

} // namespace game
