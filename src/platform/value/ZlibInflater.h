#pragma once

#include "platform/value/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Inflates a zlib stream a piece at a time, so a large file can be inflated over several frames.
// The input must outlive the inflater. Throws DecodeError when the stream is corrupt, truncated,
// or would inflate past maxOutput.
class ZlibInflater {
public:
    ZlibInflater(const uint8_t* data, size_t size, size_t maxOutput);
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // Inflates up to about maxBytes more; true once the stream has ended.
    bool step(size_t maxBytes);
    bool done() const { return done_; }
    size_t produced() const { return out_.size(); }
    // The output so far (all of it once done); the inflater is spent.
    Bytes take() { return std::move(out_); }

private:
    struct Stream;
    std::unique_ptr<Stream> zs_;
    const uint8_t* data_;
    size_t size_, maxOutput_, consumed_ = 0;
    Bytes out_;
    bool done_ = false;
};

} // namespace platform
