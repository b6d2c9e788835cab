#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

// The words of one list in one block of bytes, grouped by hash bucket, each word stored once as a
// length and its bytes; a small index (that stays in cache) gives where each bucket starts, and a
// filter a bucket turns most non-words away before that. A lookup reads at most one short run of
// bytes, allocates nothing, and no word has a string of its own.
// Entries are compared exactly as stored; the empty entry is never a word.
class WordSet {
public:
    // Longest text a set takes (offsets are 32-bit).
    static constexpr size_t kMaxTextBytes = size_t(1) << 30;

    WordSet() = default;
    explicit WordSet(std::string_view text) { assign(text); }

    // Indexes the words of a text of entries separated by "\n"; the text itself is not kept.
    // Throws std::length_error past kMaxTextBytes.
    void assign(std::string_view text);
    void clear();

    bool contains(std::string_view word) const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Every distinct word once, in bucket order; f(std::string_view).
    template <typename F>
    void forEach(F&& f) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(data_.get());
        const auto* end = p + dataSize_;
        while (p < end) {
            size_t len = *p++;
            if (len == 0)
                continue; // filler left by a repeated entry
            if (len == kLongWord) {
                uint32_t n;
                std::memcpy(&n, p, 4);
                p += 4;
                len = n;
            }
            f(std::string_view(reinterpret_cast<const char*>(p), len));
            p += len;
        }
    }

    // Bytes held: the words and the bucket table.
    size_t memoryBytes() const
    {
        return dataSize_ + groupStart_.capacity() * 4 + sizes_.capacity() + bigSizes_.size() * 16 +
               filterSize_ * 8;
    }

    // Short words are the common case: they are read in at most two overlapping loads.
    static uint64_t hash(std::string_view s)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const size_t n = s.size();
        uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xff51afd7ed558ccdull);
        uint64_t a, b;
        if (n >= 8) {
            size_t i = 0;
            for (; i + 8 < n; i += 8) {
                std::memcpy(&a, p + i, 8);
                h = (h ^ a) * 0xbf58476d1ce4e5b9ull;
                h ^= h >> 31;
            }
            std::memcpy(&a, p + n - 8, 8);
            b = 0;
        } else if (n >= 4) {
            uint32_t x, y;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            a = x;
            b = y;
        } else {
            a = n ? (uint64_t(p[0]) | uint64_t(p[n / 2]) << 8 | uint64_t(p[n - 1]) << 16) : 0;
            b = 0;
        }
        h = (h ^ a) * 0x94d049bb133111ebull;
        h = (h ^ b ^ (h >> 29)) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 32;
        h *= 0xd6e8feb86659fd93ull;
        h ^= h >> 32;
        return h;
    }

private:
    // A length byte of this value is followed by the length in four bytes.
    static constexpr unsigned kLongWord = 255;

    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    // A block of the heap. The filter, read at every lookup, goes on huge pages where the system
    // offers them, so it takes one address translation; the words do not, as faulting in huge
    // pages may stall for compaction and that would cost the load more than lookups gain.
    static void* allocate(size_t bytes, bool hugePages);
    std::unique_ptr<char, Free> data_;
    size_t dataSize_ = 0;
    // Where bucket b starts: its group's start plus the sizes of the buckets before it in the
    // group, each in a byte (255: the size is in bigSizes_). About two bits a word, so the index
    // stays in the core's own cache and a lookup mostly reads memory once, for the words.
    static constexpr size_t kGroup = 32;
    std::vector<uint32_t> groupStart_;
    std::vector<uint8_t> sizes_;
    std::unordered_map<uint32_t, uint32_t> bigSizes_;
    // Per bucket, a 64-bit filter of its words (four bits each, from the hash's top half): most
    // words not in the list are turned away by it alone, without reading the words. Eight bytes
    // a bucket of about six words keeps it near 2 MB for the largest list.
    std::unique_ptr<uint64_t, Free> filter_;
    size_t filterSize_ = 0;
    static uint64_t filterBits(uint32_t top)
    {
        // the multiply spreads every bit of top, also the ones under the bucket's, to the top
        const uint64_t m = uint64_t(top) * 0x9E3779B97F4A7C15ull;
        return uint64_t(1) << (m >> 58) | uint64_t(1) << ((m >> 52) & 63) | uint64_t(1) << ((m >> 46) & 63) |
               uint64_t(1) << ((m >> 40) & 63);
    }
    size_t count_ = 0;
    int shift_ = 64; // the bucket is the hash's top bits
};

} // namespace game
