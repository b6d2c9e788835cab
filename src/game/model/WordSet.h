#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace wordset {

inline uint64_t load8(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The n < 8 bytes at p in the low bytes of a word, the rest zero; reads only those bytes.
inline uint64_t loadShort(const unsigned char* p, size_t n)
{
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        return uint64_t(lo) | uint64_t(hi) << (8 * (n - 4));
    }
    return uint64_t(p[0]) | uint64_t(p[n / 2]) << (8 * (n / 2)) | uint64_t(p[n - 1]) << (8 * (n - 1));
}

// A word of n bytes as K eight-byte pieces, the last one ending at the word's end (overlapping
// the one before when n is no multiple of eight); under eight bytes one piece, compared masked.
template <size_t K>
struct Pieces {
    uint64_t q[K];
    uint64_t mask = ~uint64_t(0);
    Pieces(const unsigned char* w, size_t n)
    {
        if constexpr (K == 1) {
            q[0] = n == 8 ? load8(w) : loadShort(w, n);
            mask >>= 64 - 8 * n;
        } else {
            for (size_t k = 0; k + 1 < K; ++k)
                q[k] = load8(w + 8 * k);
            q[K - 1] = load8(w + n - 8);
        }
    }
    // Whether the slot at p holds the word: a short slot's load reads past it, into the next
    // slot or the block's spare bytes.
    bool at(const unsigned char* p, size_t n) const
    {
        if constexpr (K == 1) {
            return ((load8(p) ^ q[0]) & mask) == 0;
        } else {
            uint64_t d = load8(p + n - 8) ^ q[K - 1];
            for (size_t k = 0; k + 1 < K; ++k)
                d |= load8(p + 8 * k) ^ q[k];
            return d == 0;
        }
    }
};

} // namespace wordset

// The words of one list, each word stored once and no word with a string of its own. Words of
// each length up to kMaxSlot bytes sit in a table of their own, in buckets of kBucket slots of
// exactly that length, zero bytes where a slot is free. A word may sit in one of two buckets on one
// page, both worked out from its hash and the table's size alone, so a lookup reads nothing
// before the words, takes one address translation, and compares at most 2 * kBucket slots, each
// in a few eight-byte loads without a branch. It allocates nothing.
// Longer words (and words starting with a zero byte, which would read as a free slot) are kept
// apart, sorted, as are the few words the buckets had no room for. Entries are compared exactly
// as stored; the empty entry is never a word.
class WordSet {
public:
    // Longest text a set takes.
    static constexpr size_t kMaxTextBytes = size_t(1) << 30;

    WordSet() = default;
    explicit WordSet(std::string_view text) { assign(text); }

    // Indexes the words of a text of entries separated by "\n"; the text itself is not kept.
    // Throws std::length_error past kMaxTextBytes.
    void assign(std::string_view text);
    void clear();

    // The same build done a piece at a time, so a large list can be built over several frames.
    // The text must outlive the builder.
    class Builder {
    public:
        explicit Builder(std::string_view text);
        ~Builder();
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        // Works through about `bytes` of the list's text (at least one piece of work, so 0 is
        // one piece); returns the bytes handled. The same list always takes the same steps.
        size_t step(size_t bytes);
        bool done() const;
        // The built set (empty before done).
        WordSet take();

    private:
        struct Work;
        std::unique_ptr<Work> work_;
    };

    bool contains(std::string_view word) const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Every distinct word once, by length and then bucket; f(std::string_view).
    template <typename F>
    void forEach(F&& f) const
    {
        for (size_t n = 1; n <= kMaxSlot; ++n)
            eachInTable(n, f);
        for (const auto& w : others_)
            f(std::string_view(w));
    }
    // The distinct words of n bytes, once each: reads only their table.
    template <typename F>
    void forEachOfLength(size_t n, F&& f) const
    {
        if (n >= 1 && n <= kMaxSlot)
            eachInTable(n, f);
        for (const auto& w : others_)
            if (w.size() == n)
                f(std::string_view(w));
    }

    // Bytes held: the tables and the words kept apart.
    size_t memoryBytes() const
    {
        size_t bytes = blockBytes_ + others_.capacity() * sizeof(std::string) + spillHashes_.capacity() * 8 +
                       spillWords_.capacity() * 4;
        for (const auto& w : others_)
            if (w.capacity() > 15)
                bytes += w.capacity() + 1;
        return bytes;
    }

    // Words up to 16 bytes, the common case, are read in two overlapping loads.
    static uint64_t hash(std::string_view s)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const size_t n = s.size();
        uint64_t h = n * 0x9E3779B97F4A7C15ull, a, b;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
            for (size_t i = 8; i + 8 < n; i += 8) {
                uint64_t m;
                std::memcpy(&m, p + i, 8);
                h = (h ^ m) * 0xbf58476d1ce4e5b9ull;
                h ^= h >> 31;
            }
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
        h = (h ^ (h >> 29) ^ b) * 0xbf58476d1ce4e5b9ull;
        return h ^ (h >> 32);
    }

private:
    // Long enough for the Italian numerals (DUEMILATRECENTOQUARANTACINQUE...): words kept apart
    // are sorted when the set is finished, all in one frame.
    static constexpr size_t kMaxSlot = 48;
    static constexpr size_t kBucket = 2;
    static constexpr size_t kPage = 4096;
    // Words a slot at which placing them seldom runs out of moves.
    static constexpr double kFill = 0.8;
    // Bits of the filter a word of the tables: a word not in the list mostly stops there.
    static constexpr size_t kFilterBits = 8;

    struct Table {
        size_t start = 0; // in the block
        size_t pages = 0;
        size_t perPage = 0;   // buckets
        size_t pageBytes = 0; // a system page, or the table's bytes where it has one page
        size_t window = 0;    // a mask: the second bucket is 1 + (hash & window) after the first
        bool spilled = false; // some words of this length are kept apart
    };
    // The page of a word of hash h and its two buckets there. The high half of the hash picks
    // the page, the low half the first bucket; both buckets on one page take one address
    // translation, and a page is small enough to stay in cache while it is filled.
    struct Place {
        size_t page, first, second;
    };
    static Place placeOf(const Table& t, uint64_t h)
    {
        Place p;
        p.page = static_cast<size_t>(((h >> 32) * t.pages) >> 32);
        p.first = static_cast<size_t>(((h & 0xFFFFFFFFu) * t.perPage) >> 32);
        p.second = p.first + 1 + (h & t.window);
        if (p.second >= t.perPage)
            p.second -= t.perPage;
        return p;
    }
    template <typename F>
    void eachInTable(size_t n, F& f) const
    {
        const unsigned char* block = block_.get();
        if (!block)
            return;
        const Table& t = tables_[n];
        for (size_t page = 0; page < t.pages; ++page) {
            const unsigned char* p = block + t.start + page * t.pageBytes;
            for (size_t i = 0; i < t.perPage * kBucket; ++i, p += n)
                if (*p != 0)
                    f(std::string_view(reinterpret_cast<const char*>(p), n));
        }
    }
    template <size_t K>
    static bool find(const unsigned char* first, const unsigned char* second, const unsigned char* word, size_t n);
    // Whether a bucket of the table holds the word (its slots compared without a branch).
    static bool inBucket(const unsigned char* bucket, const unsigned char* word, size_t n);
    bool inOthers(std::string_view word) const;
    bool inSpilled(std::string_view word, uint64_t h) const;

    // The block comes straight from the system: whole pages, zeroed as they are first written.
    struct Unmap {
        size_t bytes;
        void operator()(unsigned char* p) const;
    };
    static unsigned char* mapBlock(size_t bytes);
    std::unique_ptr<unsigned char, Unmap> block_;
    size_t blockBytes_ = 0;
    std::array<Table, kMaxSlot + 1> tables_{};
    std::vector<std::string> others_; // sorted
    // The words of others_ that fit a table but found no bucket: open addressing on the hash
    // (0: free), each with the word's place in others_.
    std::vector<uint64_t> spillHashes_;
    std::vector<uint32_t> spillWords_;
    size_t count_ = 0;
    // A filter of the words in the tables (and of those that found no bucket): 64-bit words at
    // the block's end, three bits a word in the one its hash picks. Small enough to stay in
    // cache where the tables do not, it turns most words that are not in the list away without a
    // wait for their buckets.
    size_t filterStart_ = 0;
    size_t filterWords_ = 0;
    static uint64_t filterBits(uint64_t h)
    {
        const uint64_t g = h * 0xD6E8FEB86659FD93ull;
        return uint64_t(1) << (g >> 58) | uint64_t(1) << ((g >> 52) & 63) | uint64_t(1) << ((g >> 46) & 63);
    }
    uint64_t* filterWordOf(uint64_t h) const
    {
        return reinterpret_cast<uint64_t*>(block_.get() + filterStart_) + (((h >> 32) * filterWords_) >> 32);
    }
};

template <size_t K>
__attribute__((always_inline)) inline bool WordSet::find(const unsigned char* first, const unsigned char* second,
                                                         const unsigned char* word, size_t n)
{
    const wordset::Pieces<K> q(word, n);
    // A word of the list is mostly in its first bucket: then the second is not waited for.
    bool found = false;
    for (size_t i = 0; i < kBucket; ++i)
        found |= q.at(first + i * n, n);
    if (found)
        return true;
    for (size_t i = 0; i < kBucket; ++i)
        found |= q.at(second + i * n, n);
    return found;
}

__attribute__((always_inline)) inline bool WordSet::contains(std::string_view word) const
{
    const size_t n = word.size();
    if (n - 1 >= kMaxSlot || word[0] == 0) // also n == 0
        return n != 0 && inOthers(word);
    const Table& t = tables_[n];
    if (t.pages == 0 || !block_)
        return false;
    const uint64_t h = hash(word);
    const Place at = placeOf(t, h);
    const unsigned char* page = block_.get() + t.start + at.page * t.pageBytes;
    const unsigned char* first = page + at.first * kBucket * n;
    const unsigned char* second = page + at.second * kBucket * n;
    // Both buckets are asked for before the filter is read, so a word of the list waits for one
    // memory read, not two in turn.
    __builtin_prefetch(first);
    __builtin_prefetch(second);
    const uint64_t bits = filterBits(h);
    if ((*filterWordOf(h) & bits) != bits)
        return false;
    const auto* w = reinterpret_cast<const unsigned char*>(word.data());
    bool found;
    if (n <= 8)
        found = find<1>(first, second, w, n);
    else if (n <= 16)
        found = find<2>(first, second, w, n);
    else if (n <= 24)
        found = find<3>(first, second, w, n);
    else if (n <= 32)
        found = find<4>(first, second, w, n);
    else if (n <= 40)
        found = find<5>(first, second, w, n);
    else
        found = find<6>(first, second, w, n);
    return found || (t.spilled && inSpilled(word, h));
}

} // namespace game
