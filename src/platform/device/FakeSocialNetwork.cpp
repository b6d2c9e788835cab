/*
 * Invents friends, gift requests and pictures by hashing ids, with nothing stored between calls. A
 * player id and the seed give a block of friend ids; each id then seeds its own Draw, from which
 * person takes the names, and a second one gives the scores. requestsTo builds the same friends
 * again and lets those who play send the gifts. The values depend on the order of the draws, so
 * adding, removing or moving an upTo call changes what existing ids produce.
 */
#include "platform/device/FakeSocialNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

// FNV-1a over the text and the seed: stable across runs and machines.
uint32_t hashOf(const std::string& text, uint32_t seed)
{
    uint32_t h = 2166136261u ^ seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A small generator so one friend's values follow from its hash alone.
struct Draw {
    // Must not be 0, since the shifts and xors would then give 0 for ever; the callers set the
    // lowest bit with | 1u for that.
    uint32_t state;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int upTo(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

const char* const FIRST_NAMES[] = {"Anna",  "Ben",    "Clara", "David", "Emma",  "Felix", "Greta", "Hugo",
                                   "Ida",   "Jonas",  "Karin", "Lukas", "Mia",   "Nils",  "Olga",  "Paul",
                                   "Rosa",  "Sven",   "Tilda", "Ugo",   "Vera",  "Willem", "Xenia", "Yusuf",
                                   "Zoe",   "andrew", "Ana",   "Joan",  "Élise", "Søren", "Ioana", "Björn"};
const char* const LAST_NAMES[] = {"Berg", "Costa", "Dumas", "Eriksen", "Fischer", "Garcia", "Hansen", "Ionescu",
                                  "Jansen", "Klein", "Lund", "Moreau", "Novak", "Olsen", "Popescu", "Rossi"};
const char* const GIFTS[] = {"life", "switch", "detonator", "life", "smash"};

} // namespace

FakeSocialConfig FakeSocialConfig::parse(const std::string& text, FakeSocialConfig base)
{
    std::stringstream in(text);
    std::string part;
    int index = 0;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const long v = std::strtol(part.c_str(), &end, 10);
        // The whole part must be a number of 0 or more. "12x" and "-3" are passed over but still
        // use up their place, so "10,,2" sets playing to 10 and gifts to 2.
        const bool ok = !part.empty() && end && *end == '\0' && v >= 0;
        if (ok) {
            const int n = static_cast<int>(std::min<long>(v, FakeSocialNetwork::MAX_FRIENDS));
            if (index == 0)
                base.playing = n;
            else if (index == 1)
                base.invitable = n;
            else if (index == 2)
                base.gifts = n;
            else if (index == 3)
                base.seed = static_cast<uint32_t>(v);
        }
        ++index;
    }
    return base;
}

FakeFriend FakeSocialNetwork::person(const std::string& id, uint32_t seed)
{
    Draw d{hashOf(id, seed) | 1u};
    FakeFriend f;
    f.id = id;
    f.firstName = FIRST_NAMES[d.upTo(static_cast<int>(std::size(FIRST_NAMES)))];
    f.lastName = LAST_NAMES[d.upTo(static_cast<int>(std::size(LAST_NAMES)))];
    return f;
}

std::vector<FakeFriend> FakeSocialNetwork::friendsOf(const std::string& playerId) const
{
    std::vector<FakeFriend> out;
    const int total = config_.playing + config_.invitable;
    // Each hash remainder has a block of 1000 ids: remainder 42 and i = 3 give "2100000000042003".
    // Counts capped by parse add up to at most 1000, so i stays inside the block.
    for (int i = 0; i < total; ++i) {
        // Ids in the social network's own number range, apart from the player's.
        const std::string id = "2" + std::to_string(100000000000000ull + hashOf(playerId, config_.seed) % 1000000 * 1000 + i);
        FakeFriend f = person(id, config_.seed);
        f.plays = i < config_.playing;
        if (f.plays) {
            // Hashing a longer text gives the scores a sequence apart from the one person used for
            // the names.
            Draw d{hashOf(id + "/scores", config_.seed) | 1u};
            const int furthest = 1 + d.upTo(std::max(1, config_.maxLevel));
            for (int level = 1; level <= furthest; ++level) {
                // Some levels tried and lost: a score of 0 and no star.
                const bool lost = d.upTo(6) == 0;
                // A won level 10 scores 300 + 0 to 1950 + 200, so 500 to 2450.
                f.highScores.push_back(lost ? 0 : 300 + d.upTo(40) * 50 + level * 20);
                f.levelStars.push_back(lost ? 0 : 1 + d.upTo(3));
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<FakeGiftRequest> FakeSocialNetwork::requestsTo(const std::string& playerId) const
{
    std::vector<FakeGiftRequest> out;
    const auto friends = friendsOf(playerId);
    std::vector<const FakeFriend*> senders;
    for (const auto& f : friends)
        if (f.plays)
            senders.push_back(&f);
    if (senders.empty())
        return out;
    for (int i = 0; i < config_.gifts; ++i) {
        // Wraps round when there are more gifts than senders: with 6 of them the seventh request
        // comes from the first again.
        const FakeFriend& s = *senders[static_cast<size_t>(i) % senders.size()];
        FakeGiftRequest r;
        r.requestId = "3" + std::to_string(100000000000000ull + hashOf(playerId, config_.seed) % 1000000 * 1000 + i);
        r.senderId = s.id;
        r.senderName = s.firstName + " " + s.lastName;
        r.gift = GIFTS[static_cast<size_t>(i) % std::size(GIFTS)];
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<uint8_t> FakeSocialNetwork::pictureRgba(const std::string& id, int size)
{
    // A fixed 7 takes the place of the configured seed, so an id has the same face under every
    // configuration.
    Draw d{hashOf(id, 7) | 1u};
    auto colour = [&d](int lo, int hi) {
        return std::array<int, 3>{lo + d.upTo(hi - lo), lo + d.upTo(hi - lo), lo + d.upTo(hi - lo)};
    };
    const auto back = colour(90, 230);
    const std::array<std::array<int, 3>, 4> skins = {{{255, 219, 172}, {241, 194, 125}, {198, 134, 66}, {141, 85, 36}}};
    const auto skin = skins[static_cast<size_t>(d.upTo(4))];
    const auto hair = colour(20, 140);
    const auto shirt = colour(40, 220);
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
    // The shapes are laid out on a 64 x 64 grid: at size 128, s is 2 and pixel 64 falls on 32, the
    // middle.
    const double s = size / 64.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double fx = x / s, fy = y / s;
            std::array<int, 3> c = back;
            const double head = std::hypot(fx - 32, fy - 28);
            // Later shapes paint over earlier ones, so the order of these tests matters: shirt,
            // face, hair, eyes, mouth. The shirt's circle has its centre below the picture, at 74,
            // so only its top from about 44 down shows.
            if (std::hypot(fx - 32, fy - 74) < 30)
                c = shirt;
            if (head < 16)
                c = skin;
            // Hair over the top of the head.
            if (head < 17.5 && fy < 22)
                c = hair;
            if (std::hypot(fx - 26, fy - 28) < 2.2 || std::hypot(fx - 38, fy - 28) < 2.2)
                c = {40, 30, 30};
            // The mouth narrows downwards, from a half width of nearly 6 at its top to 3.5 at
            // 36.5.
            if (fy > 34 && fy < 36.5 && std::abs(fx - 32) < 6 - (fy - 34))
                c = {170, 60, 60};
            uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(c[0]);
            p[1] = static_cast<uint8_t>(c[1]);
            p[2] = static_cast<uint8_t>(c[2]);
            p[3] = 255;
        }
    }
    return px;
}

} // namespace platform
