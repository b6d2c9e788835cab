/*
 * Copies a letter record into a new one with the same character, points and vowel flag; null stays
 * null.
 */
#include "game/model/LetterModel.h"

namespace game {

spLetterModel LetterModel::clone(const spLetterModel& letter) { return clone(letter.get()); }

spLetterModel LetterModel::clone(const LetterModel* letter)
{
    if (!letter)
        return nullptr;
    return std::make_shared<const LetterModel>(letter->char_, letter->points_, letter->isVowel_);
}

} // namespace game
