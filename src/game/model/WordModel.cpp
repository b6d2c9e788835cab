#include "game/model/WordModel.h"

#include "game/model/DictionaryModel.h"
#include "game/model/LetterCase.h"

namespace game {

WordModel::WordModel(std::string word) : word_(std::move(word)), points_(countPoints(word_)) {}

void WordModel::setWord(std::string word)
{
    if (word == word_)
        return;
    word_ = std::move(word);
    points_ = countPoints(word_);
}

int WordModel::countPoints(const std::string& word)
{
    int sum = 0;
    for (size_t i = 0; i < word.size();) {
        const size_t start = i;
        LetterCase::next(word, i);
        std::string_view ch(word.data() + start, i - start);
        // "?" would draw from the bag; it is no letter of a spelled word.
        if (ch == "?")
            continue;
        if (auto letter = DictionaryModel::isLetter(ch))
            sum += letter->getPoints();
    }
    return sum;
}

} // namespace game
