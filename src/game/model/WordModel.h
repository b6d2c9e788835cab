#pragma once

#include <string>

namespace game {

// A spelled word and its points (the letters' points in the current alphabet).
class WordModel {
public:
    explicit WordModel(std::string word = "");

    const std::string& getWord() const { return word_; }
    // A new word recounts the points; the same word again changes nothing.
    void setWord(std::string word);
    int getPoints() const { return points_; }

    // Sum of the letters' points; characters the alphabet lacks add nothing.
    static int countPoints(const std::string& word);

private:
    std::string word_;
    int points_ = 0;
};

} // namespace game
