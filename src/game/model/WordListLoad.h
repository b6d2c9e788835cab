#pragma once

#include "game/model/DictionaryFile.h"
#include "game/model/WordSet.h"
#include "platform/value/Value.h"

#include <chrono>
#include <memory>

namespace platform {
class ZlibInflater;
}

namespace game {

// One word-list file made into its two sets a piece at a time, so that a large list loads over
// several frames: inflated in pieces, read in place, then each set built in runs.
class WordListLoad {
public:
    using Clock = std::chrono::steady_clock;

    WordListLoad(platform::Bytes file, size_t maxInflatedBytes);
    ~WordListLoad();
    WordListLoad(const WordListLoad&) = delete;
    WordListLoad& operator=(const WordListLoad&) = delete;

    // Works on until the deadline (at least one piece of work); true once both sets are built.
    // Throws what reading a bad file throws.
    bool step(Clock::time_point deadline);
    bool done() const { return stage_ == Stage::Done; }
    // The sets once done.
    WordSet& words() { return words_; }
    WordSet& tutorial() { return tutorial_; }

private:
    enum class Stage { Inflate, Read, Words, Tutorial, Done };
    void work();

    Stage stage_ = Stage::Inflate;
    platform::Bytes file_;
    std::unique_ptr<platform::ZlibInflater> inflater_;
    platform::Bytes inflated_;
    DictionaryFile::Lists lists_;
    std::unique_ptr<WordSet::Builder> builder_;
    WordSet words_, tutorial_;
};

} // namespace game
