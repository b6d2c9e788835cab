#include "game/model/WordSet.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace game {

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
    text_ = std::string();
    slots_ = std::vector<uint32_t>();
    count_ = 0;
    mask_ = 0;
}

void WordSet::assign(std::string text)
{
    clear();
    if (text.size() > kMaxTextBytes)
        throw std::length_error("word list too long");
    text_ = std::move(text);
    if (text_.empty())
        return;

    const size_t entries = static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1;
    size_t capacity = 16;
    while (capacity * 3 < entries * 4)
        capacity <<= 1;
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    offsetBits_ = 1;
    while ((size_t(1) << offsetBits_) <= text_.size() + 1)
        ++offsetBits_;
    offsetMask_ = offsetBits_ >= 32 ? 0xFFFFFFFFu : ((1u << offsetBits_) - 1);

    const char* base = text_.data();
    const size_t size = text_.size();
    size_t start = 0;
    while (start <= size) {
        const void* nl = std::memchr(base + start, '\n', size - start);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : size;
        if (end > start) {
            const std::string_view word(base + start, end - start);
            const uint64_t h = hash(word);
            const uint32_t tag = tagOf(h);
            size_t i = static_cast<size_t>(h) & mask_;
            for (;;) {
                const uint32_t slot = slots_[i];
                if (!slot) {
                    slots_[i] = tag | static_cast<uint32_t>(start + 1);
                    ++count_;
                    break;
                }
                if ((slot & ~offsetMask_) == tag && matches(offsetOf(slot), word))
                    break; // a repeated entry
                i = (i + 1) & mask_;
            }
        }
        if (!nl)
            break;
        start = end + 1;
    }
}

bool WordSet::contains(std::string_view word) const
{
    // A line break would let a query span two stored entries.
    if (word.empty() || slots_.empty() || std::memchr(word.data(), '\n', word.size()))
        return false;
    const uint64_t h = hash(word);
    const uint32_t tag = tagOf(h);
    size_t i = static_cast<size_t>(h) & mask_;
    for (;;) {
        const uint32_t slot = slots_[i];
        if (!slot)
            return false;
        if ((slot & ~offsetMask_) == tag && matches(offsetOf(slot), word))
            return true;
        i = (i + 1) & mask_;
    }
}

std::string_view WordSet::wordAt(size_t offset) const
{
    const void* nl = std::memchr(text_.data() + offset, '\n', text_.size() - offset);
    const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_.data()) : text_.size();
    return std::string_view(text_).substr(offset, end - offset);
}

} // namespace game
