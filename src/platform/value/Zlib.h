#pragma once

#include "platform/value/Value.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// A zlib stream (header and checksum), as a byte array's compress() makes.
Bytes zlibCompress(const uint8_t* data, size_t size, int level = 6);
inline Bytes zlibCompress(const Bytes& b, int level = 6) { return zlibCompress(b.data(), b.size(), level); }

// Throws DecodeError when the stream is corrupt, truncated, or would inflate past maxOutput.
Bytes zlibInflate(const uint8_t* data, size_t size, size_t maxOutput);
inline Bytes zlibInflate(const Bytes& b, size_t maxOutput) { return zlibInflate(b.data(), b.size(), maxOutput); }

} // namespace platform
