/*
 * Keeps a word's points as counted when it was set, so getPoints() never goes back to the
 * dictionary.
 */
#include "game/model/WordModel.h"

#include "game/model/DictionaryModel.h"
#include "game/model/LetterCase.h"

namespace game {

// The points are counted from word_, not the moved-from argument, which relies on word_ being
// declared before points_.
WordModel::WordModel(std::string word, DictionaryModel* dictionary)
    : dictionary_(dictionary), word_(std::move(word)), points_(countPoints(word_, dictionary_))
{
}

void WordModel::setWord(std::string word)
{
    if (word == word_)
        return;
    word_ = std::move(word);
    points_ = countPoints(word_, dictionary_);
}

int WordModel::countPoints(const std::string& word, DictionaryModel* dictionary)
{
    int sum = 0;
    if (!dictionary)
        return sum;
    for (size_t i = 0; i < word.size();) {
        const size_t start = i;
        // Moves i past one whole character, so ch may span several bytes.
        LetterCase::next(word, i);
        std::string_view ch(word.data() + start, i - start);
        // "?" would draw from the bag; it is no letter of a spelled word.
        if (ch == "?")
            continue;
        if (auto letter = dictionary->isLetter(ch))
            sum += letter->getPoints();
    }
    return sum;
}

} // namespace game
