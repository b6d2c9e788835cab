/*
 * Whole-buffer compression and decompression: one sizes its output for zlib's worst case and then
 * trims it, the other drives a ZlibInflater until the stream ends.
 */
#include "platform/value/Zlib.h"

#include "platform/value/Amf3.h"
#include "platform/value/ZlibInflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

Bytes zlibCompress(const uint8_t* data, size_t size, int level)
{
    // Half the range leaves headroom for compressBound, whose result is a little larger than its
    // argument.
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
    ZlibInflater inflater(data, size, maxOutput);
    // Half of size_t's maximum means "no budget" while leaving step room to add the bytes already
    // produced.
    while (!inflater.step(std::numeric_limits<size_t>::max() / 2)) {
    }
    return inflater.take();
}

} // namespace platform
