#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The words of one list, kept as the list's own text ("\n" between words) plus an open-addressing
// table of word offsets into it: one build per load, no string per word, lookups that allocate
// nothing. Entries are compared exactly as stored; the empty entry is never a word.
class WordSet {
public:
    // Longest text a set takes; the offsets and a few hash bits share one 32-bit slot.
    static constexpr size_t kMaxTextBytes = size_t(1) << 30;

    WordSet() = default;
    explicit WordSet(std::string text) { assign(std::move(text)); }

    // Takes the text and indexes its words; throws std::length_error past kMaxTextBytes.
    void assign(std::string text);
    void clear();

    bool contains(std::string_view word) const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Every distinct word once, in no particular order; f(std::string_view).
    template <typename F>
    void forEach(F&& f) const
    {
        for (uint32_t slot : slots_)
            if (slot)
                f(wordAt(offsetOf(slot)));
    }

    // Bytes held by the text and the table.
    size_t memoryBytes() const { return text_.capacity() + slots_.capacity() * sizeof(uint32_t); }

    static uint64_t hash(std::string_view s);

private:
    std::string text_;
    // 0 is a free slot; otherwise offset + 1 in the low bits and the top bits of the hash above.
    std::vector<uint32_t> slots_;
    size_t count_ = 0;
    size_t mask_ = 0;
    int offsetBits_ = 32;
    uint32_t offsetMask_ = 0xFFFFFFFFu;

    uint32_t offsetOf(uint32_t slot) const { return (slot & offsetMask_) - 1; }
    uint32_t tagOf(uint64_t h) const
    {
        return offsetBits_ >= 32 ? 0 : static_cast<uint32_t>(h >> (32 + offsetBits_)) << offsetBits_;
    }
    std::string_view wordAt(size_t offset) const;
    bool matches(size_t offset, std::string_view word) const
    {
        const size_t end = offset + word.size();
        return end <= text_.size() && (end == text_.size() || text_[end] == '\n') &&
               text_.compare(offset, word.size(), word) == 0;
    }
};

} // namespace game
