#include "platform/value/Zlib.h"

#include "platform/value/Amf3.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

Bytes zlibCompress(const uint8_t* data, size_t size, int level)
{
    if (size > std::numeric_limits<uLong>::max() / 2)
        throw std::invalid_argument("zlib: input too large");
    uLongf bound = compressBound(static_cast<uLong>(size));
    Bytes out(bound);
    int rc = compress2(out.data(), &bound, data, static_cast<uLong>(size), level);
    if (rc != Z_OK)
        throw std::runtime_error("zlib: compress failed (" + std::to_string(rc) + ")");
    out.resize(bound);
    return out;
}

Bytes zlibInflate(const uint8_t* data, size_t size, size_t maxOutput)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw std::runtime_error("zlib: inflateInit failed");
    struct Guard {
        z_stream* z;
        ~Guard() { inflateEnd(z); }
    } guard{&zs};

    Bytes out;
    // Grow as output appears rather than trusting any size from the input.
    out.resize(std::min<size_t>(maxOutput, std::max<size_t>(size * 4, 4096)));
    size_t consumed = 0;
    size_t produced = 0;
    const size_t chunkIn = std::numeric_limits<uInt>::max();
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0 && consumed < size) {
            size_t n = std::min(size - consumed, chunkIn);
            zs.next_in = const_cast<Bytef*>(data + consumed);
            zs.avail_in = static_cast<uInt>(n);
            consumed += n;
        }
        if (produced == out.size()) {
            if (out.size() >= maxOutput) {
                // Full: only acceptable if the stream ends right here.
                uint8_t probe;
                zs.next_out = &probe;
                zs.avail_out = 1;
                rc = inflate(&zs, Z_NO_FLUSH);
                if (rc == Z_STREAM_END && zs.avail_out == 1)
                    break;
                throw DecodeError("zlib: output exceeds the limit of " + std::to_string(maxOutput) + " bytes",
                                  consumed - zs.avail_in);
            }
            out.resize(std::min(maxOutput, std::max<size_t>(out.size() * 2, 4096)));
        }
        size_t room = std::min(out.size() - produced, chunkIn);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced += room - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && consumed >= size)
            throw DecodeError("zlib: truncated stream", consumed);
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw DecodeError(std::string("zlib: corrupt stream: ") + (zs.msg ? zs.msg : "error"),
                              consumed - zs.avail_in);
    }
    out.resize(produced);
    return out;
}

} // namespace platform
