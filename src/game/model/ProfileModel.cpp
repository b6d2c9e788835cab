/*
 * Keeps three statistics in one record and passes each accepted rise on twice: into the stored
 * user data, then to the server calls. The setters differ only in the field and the call they hand
 * to raise, which does the work. Loading swaps the whole record instead, with no comparison, so a
 * number may drop, and saves it without a server call.
 */
#include "game/model/ProfileModel.h"

#include "core/managers/StorageManager.h"
#include "game/model/ServerCalls.h"

namespace game {

using platform::Value;

void ProfileModel::loadProfile(const Value& data)
{
    profile_ = std::make_shared<ProfileVO>(data.isObject() ? data.clone() : Value());
    if (!profile_->trophies.isArray())
        profile_->trophies = Value::array();
    updateSO();
}

void ProfileModel::setHighestWordScore(int score)
{
    raise(&ProfileVO::highestWordScore, score, &ServerCalls::setHighestWordScore);
}

void ProfileModel::setTotalWordsSpelled(int total)
{
    raise(&ProfileVO::totalSpelledWords, total, &ServerCalls::setTotalWordsSpelled);
}

void ProfileModel::setTotalTilesCleared(int total)
{
    raise(&ProfileVO::totalClearedTiles, total, &ServerCalls::setTotalTilesCleared);
}

void ProfileModel::raise(int32_t ProfileVO::*field, int value, void (ServerCalls::*call)(int))
{
    if (!profile_)
        profile_ = std::make_shared<ProfileVO>();
    if (value <= (*profile_).*field)
        return;
    (*profile_).*field = value;
    updateSO();
    (ServerCalls(services_.queue).*call)(value);
}

void ProfileModel::updateSO()
{
    // Without storage nothing is saved, yet raise still keeps the value in memory and goes on to
    // the server call.
    if (!services_.storage || !profile_)
        return;
    services_.storage->userData().set("profile", profile_->toObject().clone());
    services_.storage->flushData();
}

} // namespace game
