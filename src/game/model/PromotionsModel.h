#pragma once

#include "platform/value/Value.h"

#include <map>
#include <optional>
#include <string>

#include <vector>

namespace game {

// One game of the cross-promotion list, read when the list is given: an id written as a number
// reads as its text, a field that is no text reads as empty.
struct PromotionGame {
    std::string gameId;
    std::string gameName;
    // The banner picture's address, also the name its texture is kept under.
    std::string picMed;
    std::string iosUrl;
    std::string googleUrl;
    std::string awsUrl;

    static PromotionGame read(const platform::Value& record);
};

// The record the no-lives promotion shows: its title and the game it brings to the front.
struct NoLivesPromotion {
    std::string text;
    // The title by language; empty entries and entries that are no text are left out.
    std::map<std::string, std::string> texts;
    // The gameId of the game brought to the front ("game_name"); empty: none.
    std::string frontGame;

    static NoLivesPromotion read(const platform::Value& record);
    // In the player's language when the record has it, else the plain text.
    std::string title(const std::optional<std::string>& locale) const;
};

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
    // The list's games in its current order.
    std::vector<PromotionGame> orderedGames() const;
    // The front game goes to the back of the order.
    void rotateOrder();

    // Anything but an object forgets the record.
    void setNoLivesPromotion(const platform::Value& record);
    bool hasNoLivesPromotion() const { return noLives_.has_value(); }
    const std::optional<NoLivesPromotion>& noLivesPromotion() const { return noLives_; }

private:
    platform::Value cross_ = platform::Value(nullptr);
    std::optional<NoLivesPromotion> noLives_;
};

} // namespace game
