/*
 * Turns a compressed word-list file into two word sets by stages, each call of step() going on
 * from where the last one stopped. A stage's output is the next one's input: file bytes, inflated
 * text, lists, then one builder after the other.
 */
#include "game/model/WordListLoad.h"

#include "platform/value/ZlibInflater.h"

namespace game {

namespace {
// Inflated in one piece: well under a millisecond's work.
constexpr size_t kInflatePiece = size_t(128) << 10;
} // namespace

WordListLoad::WordListLoad(platform::Bytes file, size_t maxInflatedBytes)
    : file_(std::move(file)), inflater_(std::make_unique<platform::ZlibInflater>(file_.data(), file_.size(), maxInflatedBytes))
{
}

WordListLoad::~WordListLoad() = default;

bool WordListLoad::step(size_t bytes)
{
    size_t spent = 0;
    // Runs once even for 0 bytes, so each call moves an unfinished load on; a stage that
    // overspends leaves the next a budget of 0, not a wrapped subtraction.
    do
        spent += work(bytes > spent ? bytes - spent : 0);
    while (stage_ != Stage::Done && spent < bytes);
    return done();
}

size_t WordListLoad::work(size_t budget)
{
    switch (stage_) {
    case Stage::Inflate: {
        const size_t before = inflater_->produced();
        const bool ended = inflater_->step(kInflatePiece);
        const size_t spent = inflater_->produced() - before;
        if (ended) {
            inflated_ = inflater_->take();
            inflater_.reset();
            // Swapped only after the inflater, which was given a pointer into these bytes, is
            // gone.
            platform::Bytes().swap(file_);
            stage_ = Stage::Read;
        }
        return spent;
    }
    case Stage::Read:
        lists_ = DictionaryFile::read(inflated_);
        builder_ = std::make_unique<WordSet::Builder>(lists_.words);
        stage_ = Stage::Words;
        // Counts as no bytes, so a step with budget left goes straight on to the words.
        return 0;
    case Stage::Words:
    case Stage::Tutorial: {
        const size_t spent = builder_->step(budget);
        if (!builder_->done())
            return spent;
        if (stage_ == Stage::Words) {
            words_ = builder_->take();
            builder_ = std::make_unique<WordSet::Builder>(lists_.tutorial);
            stage_ = Stage::Tutorial;
            return spent;
        }
        tutorial_ = builder_->take();
        builder_.reset();
        lists_ = DictionaryFile::Lists();
        // Held until now because the builders read their text without copying it.
        platform::Bytes().swap(inflated_);
        stage_ = Stage::Done;
        return spent;
    }
    case Stage::Done: return 0;
    }
    return 0;
}

} // namespace game
