#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The friends of the desktop's social network: the same player id always gets the same friends,
// so the desktop stand-in and the dev server agree on them without talking to each other.
struct FakeSocialConfig {
    // Friends who play, friends who may be invited, gift requests waiting for the player.
    int playing = 6;
    int invitable = 24;
    int gifts = 4;
    uint32_t seed = 1;
    // Scores of the friends who play reach at most this level.
    int maxLevel = 30;

    // "playing,invitable,gifts[,seed]"; a part that is missing or not a number keeps its value.
    static FakeSocialConfig parse(const std::string& text, FakeSocialConfig base);
    static FakeSocialConfig parse(const std::string& text) { return parse(text, FakeSocialConfig()); }
};

struct FakeFriend {
    std::string id;
    std::string firstName;
    std::string lastName;
    bool plays = false;
    // Best score per level, index = level number - 1 (friends who play only).
    std::vector<int> highScores;
    std::vector<int> levelStars;
};

struct FakeGiftRequest {
    std::string requestId;
    std::string senderId;
    std::string senderName;
    // A booster name or "life".
    std::string gift;
};

class FakeSocialNetwork {
public:
    static constexpr int MAX_FRIENDS = 500;

    FakeSocialNetwork() = default;
    explicit FakeSocialNetwork(FakeSocialConfig config) : config_(config) {}
    const FakeSocialConfig& config() const { return config_; }

    // Those who play first, then those who do not.
    std::vector<FakeFriend> friendsOf(const std::string& playerId) const;
    std::vector<FakeGiftRequest> requestsTo(const std::string& playerId) const;
    // A friend of someone: the same for every player.
    static FakeFriend person(const std::string& id, uint32_t seed);
    // The friend's picture: a 64 x 64 RGBA face drawn from the id.
    static std::vector<uint8_t> pictureRgba(const std::string& id, int size = 64);

private:
    FakeSocialConfig config_;
};

} // namespace platform
