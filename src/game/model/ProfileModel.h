#pragma once

#include "game/model/ModelServices.h"
#include "game/model/vos/ProfileVO.h"
#include "platform/value/Value.h"

#include <memory>

namespace game {

class ServerCalls;

// The player's lifelong statistics: the best score of one word, the words spelled and the tiles
// cleared. Each only grows; every value taken is mirrored under `profile` of the active account
// record and queued as a "ProfileService" call with the new absolute value.
class ProfileModel {
public:

    ProfileModel() = default;
    explicit ProfileModel(ModelServices services) : services_(std::move(services)) {}
    void setServices(ModelServices services) { services_ = std::move(services); }

    // Replaces the record; missing numbers are 0.
    void loadProfile(const platform::Value& data);
    // Null before the first load or write.
    std::shared_ptr<ProfileVO> profile() const { return profile_; }

    int highestWordScore() const { return profile_ ? profile_->highestWordScore : 0; }
    int totalWordsSpelled() const { return profile_ ? profile_->totalSpelledWords : 0; }
    int totalTilesCleared() const { return profile_ ? profile_->totalClearedTiles : 0; }
    // A value not above the held one is dropped without a call.
    void setHighestWordScore(int score);
    void setTotalWordsSpelled(int total);
    void setTotalTilesCleared(int total);

private:
    ModelServices services_;
    std::shared_ptr<ProfileVO> profile_;

    void raise(int32_t ProfileVO::*field, int value, void (ServerCalls::*call)(int));
    void updateSO();
};

} // namespace game
