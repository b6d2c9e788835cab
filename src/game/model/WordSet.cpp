#include "game/model/WordSet.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <memory>
#include <stdexcept>

#include <sys/mman.h>

namespace game {

namespace {

size_t encodedSize(size_t len) { return len < 255 ? 1 + len : 5 + len; }

// Walks the entries of a "\n"-separated text, skipping empty ones.
template <typename F>
void eachEntry(std::string_view text, F&& f)
{
    const char* base = text.data();
    const size_t size = text.size();
    size_t start = 0;
    while (start < size) {
        const void* nl = std::memchr(base + start, '\n', size - start);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : size;
        if (end > start)
            f(std::string_view(base + start, end - start));
        start = end + 1;
    }
}

unsigned char* putWord(unsigned char* p, std::string_view w)
{
    if (w.size() < 255) {
        *p++ = static_cast<unsigned char>(w.size());
    } else {
        *p++ = 255;
        const auto n = static_cast<uint32_t>(w.size());
        std::memcpy(p, &n, 4);
        p += 4;
    }
    std::memcpy(p, w.data(), w.size());
    return p + w.size();
}

// Reads the word at p and moves p past it; filler bytes give an empty view.
std::string_view takeWord(const unsigned char*& p)
{
    size_t len = *p++;
    if (len == 0)
        return {};
    if (len == 255) {
        uint32_t n;
        std::memcpy(&n, p, 4);
        p += 4;
        len = n;
    }
    std::string_view w(reinterpret_cast<const char*>(p), len);
    p += len;
    return w;
}


} // namespace

void* WordSet::allocate(size_t bytes, bool hugePages)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    void* p;
    if (hugePages && bytes >= kHugePage) {
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        if (p)
            madvise(p, rounded, MADV_HUGEPAGE); // a hint: without it the block works as well
    } else {
        p = std::malloc(std::max<size_t>(bytes, 1));
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}

void WordSet::clear()
{
    data_.reset();
    dataSize_ = 0;
    groupStart_ = std::vector<uint32_t>();
    sizes_ = std::vector<uint8_t>();
    bigSizes_.clear();
    filter_.reset();
    filterSize_ = 0;
    count_ = 0;
    shift_ = 64;
}

// Built without writing all over a large block: one pass over the text copies every word into
// the run of its group of buckets (the top bits of its hash), then each run, small enough to stay
// in cache, is spread over its buckets.
void WordSet::assign(std::string_view text)
{
    clear();
    if (text.size() > kMaxTextBytes)
        throw std::length_error("word list too long");
    if (text.empty())
        return;

    // A run entry: the top 32 bits of the word's hash, then the word as stored.
    constexpr int kPartBits = 8;
    constexpr size_t kParts = size_t(1) << kPartBits;
    struct Run {
        std::unique_ptr<unsigned char[]> bytes;
        size_t size = 0, capacity = 0;
        unsigned char* grow(size_t n)
        {
            if (size + n > capacity) {
                const size_t cap = std::max(capacity * 2, size + n);
                std::unique_ptr<unsigned char[]> bigger(new unsigned char[cap]);
                if (size)
                    std::memcpy(bigger.get(), bytes.get(), size);
                bytes = std::move(bigger);
                capacity = cap;
            }
            unsigned char* at = bytes.get() + size;
            size += n;
            return at;
        }
    };
    std::vector<Run> runs(kParts);
    for (auto& r : runs) {
        r.capacity = text.size() / kParts + text.size() / (kParts * 2) + 64;
        r.bytes.reset(new unsigned char[r.capacity]);
    }
    size_t entries = 0;
    eachEntry(text, [&](std::string_view w) {
        const auto top = static_cast<uint32_t>(hash(w) >> 32);
        unsigned char* at = runs[top >> (32 - kPartBits)].grow(4 + encodedSize(w.size()));
        std::memcpy(at, &top, 4);
        putWord(at + 4, w);
        ++entries;
    });
    if (entries == 0)
        return;

    // About six words a bucket; the bucket is the top bits of the hash, so each run holds whole
    // buckets.
    int bucketBits = kPartBits;
    while ((size_t(1) << bucketBits) * 6 < entries && bucketBits < 28)
        ++bucketBits;
    const size_t buckets = size_t(1) << bucketBits;
    const int partShift = bucketBits - kPartBits;
    const size_t perPart = size_t(1) << partShift;
    shift_ = 64 - bucketBits;

    // The words without their run headers.
    size_t total = 0;
    for (const auto& r : runs)
        total += r.size;
    total -= 4 * entries;
    data_.reset(static_cast<char*>(allocate(total, false)));
    auto* out = reinterpret_cast<unsigned char*>(data_.get());

    std::vector<uint32_t> starts(buckets + 1, 0);
    filter_.reset(static_cast<uint64_t*>(allocate(buckets * 8, true)));
    filterSize_ = buckets;
    std::memset(filter_.get(), 0, buckets * 8);
    uint64_t* filter = filter_.get();
    std::vector<uint32_t> sizes(perPart), bucketEnd(perPart);
    size_t written = 0;
    for (size_t part = 0; part < kParts; ++part) {
        const size_t firstBucket = part << partShift;
        const unsigned char* begin = runs[part].bytes.get();
        const unsigned char* end = begin + runs[part].size;
        std::fill(sizes.begin(), sizes.end(), 0);
        for (const unsigned char* p = begin; p < end;) {
            uint32_t top;
            std::memcpy(&top, p, 4);
            p += 4;
            sizes[(top >> (32 - bucketBits)) - firstBucket] += static_cast<uint32_t>(encodedSize(takeWord(p).size()));
        }
        for (size_t k = 0; k < perPart; ++k) {
            starts[firstBucket + k] = static_cast<uint32_t>(written);
            bucketEnd[k] = static_cast<uint32_t>(written);
            written += sizes[k];
        }
        bool repeats = false;
        for (const unsigned char* p = begin; p < end;) {
            uint32_t top;
            std::memcpy(&top, p, 4);
            p += 4;
            const std::string_view w = takeWord(p);
            const size_t b = top >> (32 - bucketBits);
            const size_t k = b - firstBucket;
            bool repeated = false;
            for (const unsigned char* q = out + starts[b]; q < out + bucketEnd[k];) {
                if (takeWord(q) == w) {
                    repeated = true;
                    break;
                }
            }
            if (repeated) {
                repeats = true;
                continue;
            }
            bucketEnd[k] = static_cast<uint32_t>(putWord(out + bucketEnd[k], w) - out);
            filter[b] |= filterBits(top);
            ++count_;
        }
        if (repeats)
            for (size_t k = 0; k < perPart; ++k) {
                const size_t stop = k + 1 < perPart ? starts[firstBucket + k + 1] : written;
                std::memset(out + bucketEnd[k], 0, stop - bucketEnd[k]);
            }
        runs[part] = Run();
    }
    starts[buckets] = static_cast<uint32_t>(written);
    dataSize_ = written;

    // The compact index: each group's start and each bucket's size in a byte (255: look it up).
    groupStart_.assign(buckets / kGroup + 1, 0);
    sizes_.assign(buckets, 0);
    for (size_t b = 0; b < buckets; ++b) {
        if (b % kGroup == 0)
            groupStart_[b / kGroup] = starts[b];
        const uint32_t size = starts[b + 1] - starts[b];
        sizes_[b] = static_cast<uint8_t>(std::min<uint32_t>(size, 255));
        if (size >= 255)
            bigSizes_[static_cast<uint32_t>(b)] = size;
    }
}

bool WordSet::contains(std::string_view word) const
{
    if (word.empty() || !filter_)
        return false;
    const uint64_t h = hash(word);
    const size_t b = static_cast<size_t>(h >> shift_);
    // The bucket's place comes from the small index, which stays in cache; its words are asked
    // for before the filter is read, so that for a word of the list the two reads from memory
    // overlap instead of following each other.
    const size_t first = b - b % kGroup;
    size_t start = groupStart_[b / kGroup];
    bool big = false;
    if constexpr (std::endian::native == std::endian::little) {
        // the sizes before b in the group, eight at a time
        static_assert(kGroup == 32);
        const size_t k = b - first;
        constexpr uint64_t kLow = 0x00FF00FF00FF00FFull, kOnes = 0x0101010101010101ull;
        for (size_t j = 0; j * 8 < k; ++j) {
            uint64_t x;
            std::memcpy(&x, sizes_.data() + first + j * 8, 8);
            const size_t n = k - j * 8;
            if (n < 8)
                x &= (uint64_t(1) << (8 * n)) - 1;
            const uint64_t inv = ~x; // a zero byte here is a size of 255 (bytes past n are 0xFF)
            big |= ((inv - kOnes) & ~inv & (kOnes << 7)) != 0;
            const uint64_t pairs = (x & kLow) + ((x >> 8) & kLow);
            start += (pairs * 0x0001000100010001ull) >> 48;
        }
    } else {
        for (size_t i = first; i < b; ++i) {
            start += sizes_[i];
            big |= sizes_[i] == 255;
        }
    }
    if (big) {
        start = groupStart_[b / kGroup];
        for (size_t i = first; i < b; ++i)
            start += sizes_[i] == 255 ? bigSizes_.at(static_cast<uint32_t>(i)) : sizes_[i];
    }
    const size_t size = sizes_[b] == 255 ? bigSizes_.at(static_cast<uint32_t>(b)) : sizes_[b];
    const auto* p = reinterpret_cast<const unsigned char*>(data_.get()) + start;
    const auto* end = p + size;
    if (size) {
        __builtin_prefetch(p);
        __builtin_prefetch(end - 1);
    }
    const uint64_t bits = filterBits(static_cast<uint32_t>(h >> 32));
    if ((filter_.get()[b] & bits) != bits)
        return false;
    const size_t n = word.size();
    if (n < 255) {
        // the common case: compare length bytes and then the bytes
        while (p < end) {
            const size_t len = *p++;
            if (len == 255) {
                uint32_t m;
                std::memcpy(&m, p, 4);
                p += 4 + m;
                continue;
            }
            if (len == n && std::memcmp(p, word.data(), n) == 0)
                return true;
            p += len;
        }
        return false;
    }
    while (p < end)
        if (takeWord(p) == word)
            return true;
    return false;
}

} // namespace game
