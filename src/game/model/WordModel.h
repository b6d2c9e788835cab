#pragma once

#include <string>

namespace game {

class DictionaryModel;

// A spelled word and its points (the letters' points in the dictionary's current alphabet;
// 0 without a dictionary).
class WordModel {
public:
    explicit WordModel(std::string word = "", DictionaryModel* dictionary = nullptr);

    const std::string& getWord() const { return word_; }
    // A new word recounts the points; the same word again changes nothing.
    void setWord(std::string word);
    int getPoints() const { return points_; }

    // Sum of the letters' points; characters the alphabet lacks add nothing.
    static int countPoints(const std::string& word, DictionaryModel* dictionary);

private:
    DictionaryModel* dictionary_ = nullptr;
    std::string word_;
    int points_ = 0;
};

} // namespace game
