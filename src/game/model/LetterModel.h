#pragma once

#include <memory>
#include <string>

namespace game {

class LetterModel;
using spLetterModel = std::shared_ptr<const LetterModel>;

// The letter a tile carries. Immutable, so cached records can be shared; a record whose
// character is "" is the blank letter.
class LetterModel {
public:
    explicit LetterModel(std::string ch = "", int points = 0, bool isVowel = false)
        : char_(std::move(ch)), points_(points), isVowel_(isVowel)
    {
    }

    static spLetterModel clone(const spLetterModel& letter);
    static spLetterModel clone(const LetterModel* letter);

    const std::string& getChar() const { return char_; }
    int getPoints() const { return points_; }
    bool isVowel() const { return isVowel_; }
    bool isBlank() const { return char_.empty(); }

private:
    std::string char_;
    int points_;
    bool isVowel_;
};

} // namespace game
