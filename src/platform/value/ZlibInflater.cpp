/*
 * Decompresses a zlib stream from the caller's memory in resumable steps that append to one output
 * buffer. A step hands zlib more input when the last slice is used up, grows the buffer by a
 * bounded piece, inflates into it and trims the unused tail. The zlib state, the input position
 * and the output persist between steps, so the next one carries on where the last stopped.
 */
#include "platform/value/ZlibInflater.h"

#include "platform/value/Amf3.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {
constexpr size_t kPiece = size_t(256) << 10;
} // namespace

struct ZlibInflater::Stream {
    z_stream z{};
};

ZlibInflater::ZlibInflater(const uint8_t* data, size_t size, size_t maxOutput)
    : zs_(std::make_unique<Stream>()), data_(data), size_(size), maxOutput_(maxOutput)
{
    if (inflateInit(&zs_->z) != Z_OK)
        throw std::runtime_error("zlib: inflateInit failed");
    // Room for what such files usually inflate to, taken but not touched: the output grows into
    // it without copies. Nothing from the input sizes it.
    out_.reserve(std::min<size_t>(maxOutput, std::max<size_t>(size * 8, 4096)));
}

ZlibInflater::~ZlibInflater() { inflateEnd(&zs_->z); }

bool ZlibInflater::step(size_t maxBytes)
{
    z_stream& zs = zs_->z;
    const size_t chunkIn = std::numeric_limits<uInt>::max();
    // At least one byte is asked for, so a step with a zero budget still moves forward.
    const size_t goal = out_.size() + std::max<size_t>(maxBytes, 1);
    while (!done_ && out_.size() < goal) {
        if (zs.avail_in == 0 && consumed_ < size_) {
            // avail_in is a uInt, so input beyond its range has to go in as several slices.
            const size_t n = std::min(size_ - consumed_, chunkIn);
            zs.next_in = const_cast<Bytef*>(data_ + consumed_);
            zs.avail_in = static_cast<uInt>(n);
            consumed_ += n;
        }
        const size_t produced = out_.size();
        if (produced >= maxOutput_) {
            // Full: only acceptable if the stream ends right here.
            uint8_t probe;
            // The last data byte can be out before zlib has read the checksum and reported the
            // end. A spare byte left unwritten at Z_STREAM_END proves that the output fitted
            // exactly.
            zs.next_out = &probe;
            zs.avail_out = 1;
            const int rc = inflate(&zs, Z_NO_FLUSH);
            if (rc == Z_STREAM_END && zs.avail_out == 1) {
                done_ = true;
                break;
            }
            throw DecodeError("zlib: output exceeds the limit of " + std::to_string(maxOutput_) + " bytes",
                              consumed_ - zs.avail_in);
        }
        // Made in pieces that stay in cache between being zeroed and being written.
        const size_t room = std::min({goal - produced, maxOutput_ - produced, kPiece});
        out_.resize(produced + room);
        zs.next_out = out_.data() + produced;
        zs.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Cuts off what zlib did not write, so out_.size() is again the count of real bytes.
        out_.resize(produced + room - zs.avail_out);
        if (rc == Z_STREAM_END) {
            done_ = true;
            break;
        }
        // Z_BUF_ERROR means no progress was possible; it is fatal just when no input remains to be
        // fed.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && consumed_ >= size_)
            throw DecodeError("zlib: truncated stream", consumed_);
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw DecodeError(std::string("zlib: corrupt stream: ") + (zs.msg ? zs.msg : "error"),
                              consumed_ - zs.avail_in);
    }
    return done_;
}

} // namespace platform
