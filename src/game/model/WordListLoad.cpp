#include "game/model/WordListLoad.h"

#include "platform/value/ZlibInflater.h"

namespace game {

namespace {
// Inflated between two looks at the clock: well under a millisecond's work.
constexpr size_t kInflatePiece = size_t(128) << 10;
} // namespace

WordListLoad::WordListLoad(platform::Bytes file, size_t maxInflatedBytes)
    : file_(std::move(file)), inflater_(std::make_unique<platform::ZlibInflater>(file_.data(), file_.size(), maxInflatedBytes))
{
}

WordListLoad::~WordListLoad() = default;

bool WordListLoad::step(Clock::time_point deadline)
{
    do
        work();
    while (stage_ != Stage::Done && Clock::now() < deadline);
    return done();
}

void WordListLoad::work()
{
    switch (stage_) {
    case Stage::Inflate:
        if (inflater_->step(kInflatePiece)) {
            inflated_ = inflater_->take();
            inflater_.reset();
            platform::Bytes().swap(file_);
            stage_ = Stage::Read;
        }
        return;
    case Stage::Read:
        lists_ = DictionaryFile::read(inflated_);
        builder_ = std::make_unique<WordSet::Builder>(lists_.words);
        stage_ = Stage::Words;
        return;
    case Stage::Words:
    case Stage::Tutorial:
        // The builder looks at the clock itself; here it does one piece of its work at a time.
        if (!builder_->step(Clock::time_point::min()))
            return;
        if (stage_ == Stage::Words) {
            words_ = builder_->take();
            builder_ = std::make_unique<WordSet::Builder>(lists_.tutorial);
            stage_ = Stage::Tutorial;
            return;
        }
        tutorial_ = builder_->take();
        builder_.reset();
        lists_ = DictionaryFile::Lists();
        platform::Bytes().swap(inflated_);
        stage_ = Stage::Done;
        return;
    case Stage::Done: return;
    }
}

} // namespace game
