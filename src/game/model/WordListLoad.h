#pragma once

#include "game/model/DictionaryFile.h"
#include "game/model/WordSet.h"
#include "platform/value/Value.h"

#include <memory>

namespace platform {
class ZlibInflater;
}

namespace game {

// One word-list file made into its two sets a piece at a time, so that a large list loads over
// several frames: inflated in pieces, read in place, then each set built in runs.
class WordListLoad {
public:
    WordListLoad(platform::Bytes file, size_t maxInflatedBytes);
    ~WordListLoad();
    WordListLoad(const WordListLoad&) = delete;
    WordListLoad& operator=(const WordListLoad&) = delete;

    // Works through about `bytes` of the list (inflated, then split, then placed; at least one
    // piece of work, so 0 is one piece); true once both sets are built. The work a step does
    // depends on the file alone, never on the clock, so a load takes the same frames on every
    // run. Throws what reading a bad file throws.
    bool step(size_t bytes);
    bool done() const { return stage_ == Stage::Done; }
    // The sets once done.
    WordSet& words() { return words_; }
    WordSet& tutorial() { return tutorial_; }

private:
    enum class Stage { Inflate, Read, Words, Tutorial, Done };
    // One piece of work within the budget; returns the bytes it handled.
    size_t work(size_t budget);

    Stage stage_ = Stage::Inflate;
    platform::Bytes file_;
    std::unique_ptr<platform::ZlibInflater> inflater_;
    platform::Bytes inflated_;
    DictionaryFile::Lists lists_;
    std::unique_ptr<WordSet::Builder> builder_;
    WordSet words_, tutorial_;
};

} // namespace game
