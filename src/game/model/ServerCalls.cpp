/*
 * Maps each server call to a service name, a method name and a positional argument list. Two paths
 * exist: the static functions call a RemoteService held by the caller and return a token for the
 * answer, while the member functions go through enqueue to the queue and return nothing. An object
 * of this class holds only the queue pointer, so it is cheap to make for a single call, as
 * ProfileModel does.
 */
#include "game/model/ServerCalls.h"

#include "core/service/RemoteService.h"
#include "core/service/ServerQueue.h"

namespace game {

using platform::Value;

namespace {

// Takes the caller's pointer by reference, so the service made at the first call stays with the
// caller and later calls reuse it. The name matters only at that first call.
core::RemoteService& made(ServerCalls::Service& service, const char* name)
{
    if (!service)
        service = std::make_unique<core::RemoteService>(name);
    return *service;
}

} // namespace

core::AsyncTokenPtr ServerCalls::initGame(Service& init, const Value& userRecord)
{
    return made(init, INIT_SERVICE).call("initGame", {userRecord});
}

core::AsyncTokenPtr ServerCalls::spin(Service& dailyBonus, bool paid)
{
    return made(dailyBonus, DAILY_BONUS_SERVICE).call("spin", {Value(paid)});
}

core::AsyncTokenPtr ServerCalls::awardActiveTimeBonus(Service& user)
{
    return made(user, USER_SERVICE).call("awardActiveTimeBonus");
}

void ServerCalls::enqueue(const char* service, const char* method, Value args)
{
    // A null queue drops the call silently; the caller gets no sign of it.
    if (queue_)
        queue_->enqueueCall(service, method, args);
}

void ServerCalls::saveUserData(int level, int score, int stars)
{
    enqueue(USER_SERVICE, "saveUserData", Value::array({level, score, stars}));
}

void ServerCalls::removeCoins(int n) { enqueue(USER_SERVICE, "removeCoins", Value::array({n})); }

void ServerCalls::removeCash(int n) { enqueue(USER_SERVICE, "removeCash", Value::array({n})); }

void ServerCalls::buyValue(int n) { enqueue(USER_SERVICE, "buyValue", Value::array({n})); }

void ServerCalls::unlockArea(int area) { enqueue(USER_SERVICE, "unlockArea", Value::array({area})); }

void ServerCalls::rateGame(const std::string& platformName)
{
    enqueue(USER_SERVICE, "rateGame", Value::array({platformName}));
}

void ServerCalls::removeLife() { enqueue(LIVES_SERVICE, "removeLife"); }

void ServerCalls::addLife() { enqueue(LIVES_SERVICE, "addLife"); }

void ServerCalls::sendLives(const std::vector<std::string>& friendIds)
{
    Value list = Value::array();
    for (const auto& id : friendIds)
        list.push(id);
    // The list is wrapped once more because the outer array holds the arguments: ids a and b
    // travel as [[a, b]], one argument that is a list. No ids still queue a call, with [[]].
    enqueue(FRIENDS_SERVICE, "sendLives", Value::array({list}));
}

void ServerCalls::removeHelper(const std::string& name)
{
    enqueue(HELPERS_SERVICE, "removeHelper", Value::array({name}));
}

void ServerCalls::addHelper(const std::string& gift) { enqueue(HELPERS_SERVICE, "addHelper", Value::array({gift})); }

// ProfileModel::raise takes this function and the two below through one member pointer type, so
// all three must keep the same signature.
void ServerCalls::setHighestWordScore(int score)
{
    enqueue(PROFILE_SERVICE, "setHighestWordScore", Value::array({score}));
}

void ServerCalls::setTotalWordsSpelled(int total)
{
    enqueue(PROFILE_SERVICE, "setTotalWordsSpelled", Value::array({total}));
}

void ServerCalls::setTotalTilesCleared(int total)
{
    enqueue(PROFILE_SERVICE, "setTotalTilesCleared", Value::array({total}));
}

} // namespace game
