#include "game/model/WordSet.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <memory>
#include <stdexcept>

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

// One bit of a bucket's 16-bit filter, from hash bits the bucket number does not use.
uint16_t filterBits(uint64_t h) { return static_cast<uint16_t>((h >> 40) & 15); }

} // namespace

uint64_t WordSet::hash(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xff51afd7ed558ccdull);
    while (n >= 8) {
        uint64_t k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    if (n) {
        uint64_t k = 0;
        std::memcpy(&k, p, n);
        h = (h ^ k) * 0x94d049bb133111ebull;
    }
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

void WordSet::clear()
{
    data_.reset();
    dataSize_ = 0;
    groupStart_ = std::vector<uint32_t>();
    sizes_ = std::vector<uint8_t>();
    filter_ = std::vector<uint16_t>();
    bigSizes_.clear();
    count_ = 0;
    mask_ = 0;
}

// Built in three sequential passes so that no step writes all over a large block: the words are
// first copied into one run per group of buckets, then each run, small enough to stay in cache,
// is spread over its buckets, in the room the text leaves once it has been read.
void WordSet::assign(std::string text)
{
    clear();
    if (text.size() > kMaxTextBytes)
        throw std::length_error("word list too long");
    if (text.empty())
        return;

    // Pass 1: every entry's hash and length (255 for a long one), and how many there are.
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> lengths;
    hashes.reserve(text.size() / 8 + 16);
    lengths.reserve(text.size() / 8 + 16);
    eachEntry(text, [&](std::string_view w) {
        hashes.push_back(hash(w));
        lengths.push_back(static_cast<uint8_t>(std::min<size_t>(w.size(), 255)));
    });
    const size_t entries = hashes.size();
    if (entries == 0)
        return;
    int bucketBits = 0;
    // About six words a bucket keeps the table small enough to stay in cache.
    while ((size_t(1) << bucketBits) * 6 < entries)
        ++bucketBits;
    const size_t buckets = size_t(1) << bucketBits;
    mask_ = buckets - 1;
    // A run's bucket numbers fit in two bytes.
    const int partBits = std::min(bucketBits, std::max(8, bucketBits - 16));
    const size_t parts = size_t(1) << partBits;
    const int partShift = bucketBits - partBits;
    const uint32_t inPart = (uint32_t(1) << partShift) - 1;

    // Long words are rare; their exact size is looked up again where needed.
    auto wordAt = [&](size_t& pos, size_t k) {
        size_t len = lengths[k];
        if (len == 255) {
            const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
            len = (nl ? static_cast<size_t>(static_cast<const char*>(nl) - text.data()) : text.size()) - pos;
        }
        std::string_view w(text.data() + pos, len);
        pos += len;
        // skip the line break and any empty entries after it
        while (pos < text.size() && text[pos] == '\n')
            ++pos;
        return w;
    };
    size_t first = 0;
    while (first < text.size() && text[first] == '\n')
        ++first;

    // A run holds, per entry, its bucket within the run's group (two bytes) and the word.
    std::vector<size_t> partBytes(parts + 1, 0);
    size_t encoded = 0;
    {
        size_t pos = first;
        for (size_t k = 0; k < entries; ++k) {
            const size_t len = wordAt(pos, k).size();
            encoded += encodedSize(len);
            partBytes[((hashes[k] & mask_) >> partShift) + 1] += 4 + encodedSize(len);
        }
    }
    for (size_t p = 0; p < parts; ++p)
        partBytes[p + 1] += partBytes[p];

    // Pass 2: the runs.
    const size_t runBytes = partBytes[parts];
    unsigned char* runs = static_cast<unsigned char*>(std::malloc(runBytes));
    if (!runs)
        throw std::bad_alloc();
    data_.reset(reinterpret_cast<char*>(runs));
    std::vector<size_t> cursor(partBytes.begin(), partBytes.end() - 1);
    size_t longestRun = 0;
    for (size_t p = 0; p < parts; ++p)
        longestRun = std::max(longestRun, partBytes[p + 1] - partBytes[p]);
    {
        size_t pos = first;
        for (size_t k = 0; k < entries; ++k) {
            const std::string_view w = wordAt(pos, k);
            const auto b = static_cast<uint32_t>(hashes[k] & mask_);
            unsigned char* p = runs + cursor[b >> partShift];
            const uint16_t head[2] = {static_cast<uint16_t>(b & inPart), filterBits(hashes[k])};
            std::memcpy(p, head, 4);
            cursor[b >> partShift] = static_cast<size_t>(putWord(p + 4, w) - runs);
        }
    }
    std::vector<uint64_t>().swap(hashes);
    std::vector<uint8_t>().swap(lengths);
    text = std::string();

    // Pass 3: each run, copied aside, over its buckets in the same buffer: the words of the runs
    // before it took less room than their runs, so writing never reaches a run not yet read. A
    // repeated entry is dropped and its room left as filler.
    std::vector<uint32_t> starts(buckets + 1, 0);
    filter_.assign(buckets, 0);
    std::vector<unsigned char> scratch(longestRun);
    std::vector<uint32_t> sizes(size_t(1) << partShift), bucketStart(size_t(1) << partShift),
        bucketEnd(size_t(1) << partShift);
    std::vector<uint16_t> filters(size_t(1) << partShift);
    unsigned char* out = runs;
    size_t written = 0;
    for (size_t part = 0; part < parts; ++part) {
        const size_t firstBucket = part << partShift, count = size_t(1) << partShift;
        const size_t runSize = partBytes[part + 1] - partBytes[part];
        std::memcpy(scratch.data(), runs + partBytes[part], runSize);
        const unsigned char* begin = scratch.data();
        const unsigned char* end = begin + runSize;
        std::fill(sizes.begin(), sizes.end(), 0);
        for (const unsigned char* p = begin; p < end;) {
            uint16_t k;
            std::memcpy(&k, p, 2);
            p += 4;
            sizes[k] += static_cast<uint32_t>(encodedSize(takeWord(p).size()));
        }
        for (size_t k = 0; k < count; ++k) {
            bucketStart[k] = static_cast<uint32_t>(written);
            bucketEnd[k] = static_cast<uint32_t>(written);
            filters[k] = 0;
            written += sizes[k];
        }
        bool repeats = false;
        for (const unsigned char* p = begin; p < end;) {
            uint16_t head[2];
            std::memcpy(head, p, 4);
            p += 4;
            const uint16_t k = head[0];
            const std::string_view w = takeWord(p);
            bool repeated = false;
            for (const unsigned char* q = out + bucketStart[k]; q < out + bucketEnd[k];) {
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
            filters[k] |= static_cast<uint16_t>(1u << head[1]);
            ++count_;
        }
        for (size_t k = 0; k < count; ++k)
        {
            starts[firstBucket + k] = bucketStart[k];
            filter_[firstBucket + k] = filters[k];
        }
        if (repeats)
            for (size_t k = 0; k < count; ++k) {
                const size_t stop = k + 1 < count ? bucketStart[k + 1] : written;
                std::memset(out + bucketEnd[k], 0, stop - bucketEnd[k]);
            }
    }
    starts[buckets] = static_cast<uint32_t>(written);
    // The compact index: each group's start and each bucket's size in a byte (255: look it up).
    groupStart_.assign(buckets / kGroup + 2, 0);
    sizes_.assign(buckets, 0);
    for (size_t b = 0; b < buckets; ++b) {
        if (b % kGroup == 0)
            groupStart_[b / kGroup] = starts[b];
        const uint32_t size = starts[b + 1] - starts[b];
        sizes_[b] = static_cast<uint8_t>(std::min<uint32_t>(size, 255));
        if (size >= 255)
            bigSizes_[static_cast<uint32_t>(b)] = size;
    }
    groupStart_[(buckets + kGroup - 1) / kGroup] = starts[buckets];
    (void)encoded;
    // Give back the room of the bucket numbers.
    if (void* shrunk = std::realloc(data_.get(), std::max<size_t>(written, 1))) {
        data_.release();
        data_.reset(static_cast<char*>(shrunk));
    }
    dataSize_ = written;
}

bool WordSet::contains(std::string_view word) const
{
    if (word.empty() || sizes_.empty())
        return false;
    const uint64_t h = hash(word);
    const size_t b = static_cast<size_t>(h & mask_);
    // Most words that are not there stop at the bucket's filter.
    if (!((filter_[b] >> filterBits(h)) & 1))
        return false;
    size_t start = groupStart_[b / kGroup];
    for (size_t i = b & ~(kGroup - 1); i < b; ++i)
        start += sizes_[i] == 255 ? bigSizes_.at(static_cast<uint32_t>(i)) : sizes_[i];
    const size_t size = sizes_[b] == 255 ? bigSizes_.at(static_cast<uint32_t>(b)) : sizes_[b];
    const auto* p = reinterpret_cast<const unsigned char*>(data_.get()) + start;
    const auto* end = p + size;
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
