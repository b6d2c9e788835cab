#include "game/model/WordSet.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <cstdio>
#include <stdexcept>

#include <sys/mman.h>

namespace game {

using wordset::load8;
using wordset::Pieces;

namespace {

// Copies n bytes in overlapping loads and stores (four at most up to 32 bytes): a call of memcpy
// (or a string move) per word would cost the build more than the rest of placing it.
__attribute__((always_inline)) inline void copyWord(unsigned char* to, const unsigned char* from, size_t n)
{
    if (n > 32) {
        for (size_t i = 0; i + 8 < n; i += 8) {
            const uint64_t a = load8(from + i);
            std::memcpy(to + i, &a, 8);
        }
        const uint64_t z = load8(from + n - 8);
        std::memcpy(to + n - 8, &z, 8);
    } else if (n >= 16) {
        uint64_t a = load8(from), b = load8(from + 8), c = load8(from + n - 16), d = load8(from + n - 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + 8, &b, 8);
        std::memcpy(to + n - 16, &c, 8);
        std::memcpy(to + n - 8, &d, 8);
    } else if (n >= 8) {
        uint64_t a = load8(from), b = load8(from + n - 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

} // namespace

__attribute__((always_inline)) inline bool WordSet::inBucket(const unsigned char* bucket, const unsigned char* word, size_t n)
{
    auto scan = [&](const auto& q) {
        bool found = false;
        for (size_t i = 0; i < kBucket; ++i)
            found |= q.at(bucket + i * n, n);
        return found;
    };
    static_assert(kMaxSlot <= 48);
    if (n <= 8)
        return scan(Pieces<1>(word, n));
    if (n <= 16)
        return scan(Pieces<2>(word, n));
    if (n <= 24)
        return scan(Pieces<3>(word, n));
    if (n <= 32)
        return scan(Pieces<4>(word, n));
    if (n <= 40)
        return scan(Pieces<5>(word, n));
    return scan(Pieces<6>(word, n));
}

bool WordSet::inOthers(std::string_view word) const
{
    auto it = std::lower_bound(others_.begin(), others_.end(), word,
                               [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    return it != others_.end() && *it == word;
}

bool WordSet::inSpilled(std::string_view word, uint64_t h) const
{
    h |= 1; // zero marks a free entry
    const size_t mask = spillHashes_.size() - 1;
    for (size_t at = h & mask; spillHashes_[at] != 0; at = (at + 1) & mask)
        if (spillHashes_[at] == h && others_[spillWords_[at]] == word)
            return true;
    return false;
}

void WordSet::Unmap::operator()(unsigned char* p) const { munmap(p, bytes); }

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Free blocks of a huge page or more the system holds now, in huge pages (Linux; 0 elsewhere).
size_t freeHugePages()
{
    std::FILE* f = std::fopen("/proc/buddyinfo", "r");
    if (!f)
        return 0;
    size_t pages = 0;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        // "Node 0, zone   Normal   <free blocks of 4 KB << order, for order 0 to 10>"
        const char* p = std::strstr(line, "zone");
        if (!p)
            continue;
        p += 4;
        while (*p == ' ')
            ++p;
        while (*p && *p != ' ')
            ++p; // the zone's name
        for (int order = 0; order <= 20; ++order) {
            char* end;
            const unsigned long long count = std::strtoull(p, &end, 10);
            if (end == p)
                break;
            p = end;
            if (order >= 9)
                pages += static_cast<size_t>(count) << (order - 9);
        }
    }
    std::fclose(f);
    return pages;
}

} // namespace

// A large block starts on a huge page's boundary and asks for huge pages when the system has
// them free: one address translation then covers 2 MB, so a lookup's page walk mostly stays in
// cache. Where they are not free the block keeps small pages, as making them would stall the
// load for compaction.
unsigned char* WordSet::mapBlock(size_t bytes)
{
    const bool huge = bytes >= 2 * kHugePage && freeHugePages() >= 2 * (bytes / kHugePage + 1);
    const size_t mapped = huge ? bytes + kHugePage : bytes;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    auto* at = static_cast<unsigned char*>(p);
    if (huge) {
        const auto start = reinterpret_cast<uintptr_t>(p);
        const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
        if (aligned > start)
            munmap(p, aligned - start);
        if (start + mapped > aligned + bytes)
            munmap(reinterpret_cast<void*>(aligned + bytes), start + mapped - aligned - bytes);
        at = reinterpret_cast<unsigned char*>(aligned);
        madvise(at, bytes, MADV_HUGEPAGE); // a hint: without it the block works as well
    }
    return at;
}

void WordSet::clear()
{
    block_.reset();
    blockBytes_ = 0;
    tables_ = {};
    others_ = std::vector<std::string>();
    spillHashes_ = std::vector<uint64_t>();
    spillWords_ = std::vector<uint32_t>();
    count_ = 0;
    filterStart_ = 0;
    filterWords_ = 0;
}

// Built without writing all over a large block: one pass over the text copies every word into
// the run of its hash's top bits, then the runs are placed in order. A word's page grows with its
// hash's top bits, so each run's words land in a stretch of pages of every table that stays in
// cache while the run is placed.
namespace {

constexpr int kPartBits = 8;
constexpr size_t kParts = size_t(1) << kPartBits;
// Entries read in one piece of the split into runs.
constexpr size_t kEntriesPerCheck = 4096;

// A run entry: the word's length in a byte, then its bytes. A run starts in its share of one
// block taken for all of them and moves to the heap only if it outgrows that.
struct Run {
    unsigned char* bytes = nullptr;
    size_t size = 0, capacity = 0;
    std::unique_ptr<unsigned char[]> own;
    unsigned char* grow(size_t n)
    {
        if (size + n > capacity) {
            const size_t cap = std::max(capacity * 2, size + n);
            std::unique_ptr<unsigned char[]> bigger(new unsigned char[cap]);
            if (size)
                std::memcpy(bigger.get(), bytes, size);
            own = std::move(bigger);
            bytes = own.get();
            capacity = cap;
        }
        unsigned char* at = bytes + size;
        size += n;
        return at;
    }
};

} // namespace

struct WordSet::Builder::Work {
    enum class Stage { Split, Place, Finish, Done };
    Stage stage = Stage::Split;
    std::string_view text;
    size_t textAt = 0;
    WordSet set;
    std::vector<Run> runs;
    // The runs' block: a fresh page costs a fault, so the runs share one large block.
    std::unique_ptr<unsigned char, Unmap> runBlock;
    std::array<size_t, kMaxSlot + 1> perLength{};
    std::array<size_t, kMaxSlot + 1> firstBucket{};
    std::vector<uint8_t> used;
    std::vector<uint32_t> order; // of the run being placed
    std::vector<std::array<uint32_t, kMaxSlot + 1>> runLengths = std::vector<std::array<uint32_t, kMaxSlot + 1>>(kParts);
    size_t part = 0;
    size_t placed = 0;
    uint64_t rng = 0x9E3779B97F4A7C15ull;

    // Returns whether the text is all read.
    bool split(size_t entries);
    void layOut();
    void place(size_t part);
    void finish();
};

bool WordSet::Builder::Work::split(size_t entries)
{
    const char* base = text.data();
    const size_t size = text.size();
    for (size_t k = 0; k < entries && textAt < size; ++k) {
        const void* nl = std::memchr(base + textAt, '\n', size - textAt);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : size;
        const std::string_view w(base + textAt, end - textAt);
        textAt = end + 1;
        const size_t n = w.size();
        if (n == 0)
            continue;
        if (n > kMaxSlot || w[0] == 0) {
            set.others_.emplace_back(w);
            continue;
        }
        const uint64_t h = hash(w);
        const size_t part = h >> (64 - kPartBits);
        unsigned char* at = runs[part].grow(1 + n);
        at[0] = static_cast<unsigned char>(n);
        copyWord(at + 1, reinterpret_cast<const unsigned char*>(w.data()), n);
        ++perLength[n];
        ++runLengths[part][n];
    }
    return textAt >= size;
}

// Buckets enough for the words at a fill that two choices of a bucket still reach; a table of
// more than a page fills whole pages, starting on a page.
void WordSet::Builder::Work::layOut()
{
    size_t total = 0;
    size_t bucketCount = 0;
    for (size_t n = 1; n <= kMaxSlot; ++n) {
        if (perLength[n] == 0)
            continue;
        Table& t = set.tables_[n];
        const size_t stride = kBucket * n;
        const auto buckets = std::max<size_t>(1, static_cast<size_t>(std::ceil(perLength[n] / (kBucket * kFill))));
        if (buckets * stride <= kPage) {
            t.pages = 1;
            t.perPage = buckets;
            t.pageBytes = buckets * stride;
            t.start = total;
        } else {
            t.perPage = kPage / stride;
            t.pages = (buckets + t.perPage - 1) / t.perPage;
            t.pageBytes = kPage;
            t.start = (total + kPage - 1) / kPage * kPage;
        }
        size_t window = 1;
        while (window * 2 < t.perPage)
            window *= 2;
        t.window = window - 1;
        total = t.start + t.pages * t.pageBytes;
        firstBucket[n] = bucketCount;
        bucketCount += t.pages * t.perPage;
    }
    if (total > 0) {
        size_t words = 0;
        for (size_t n = 1; n <= kMaxSlot; ++n)
            words += perLength[n];
        set.filterStart_ = (total + 63) / 64 * 64;
        set.filterWords_ = std::max<size_t>(1, (words * kFilterBits + 63) / 64);
        total = set.filterStart_ + set.filterWords_ * 8;
        // spare bytes: a short slot's 8-byte load may run past the last slot
        set.blockBytes_ = (total + 8 + kPage - 1) / kPage * kPage;
        set.block_ = std::unique_ptr<unsigned char, Unmap>(mapBlock(set.blockBytes_), Unmap{set.blockBytes_});
    }
    used.assign(bucketCount, 0);
}

void WordSet::Builder::Work::place(size_t index)
{
    unsigned char* block = set.block_.get();
    const unsigned char* base = runs[index].bytes;
    const unsigned char* runEnd = base + runs[index].size;
    // The run's words in order of length: what placing a word does hangs on its length, and
    // words of one length in a row keep those branches predictable.
    std::array<uint32_t, kMaxSlot + 1> starts{};
    size_t entries = 0;
    for (size_t n = 1; n <= kMaxSlot; ++n) {
        starts[n] = static_cast<uint32_t>(entries);
        entries += runLengths[index][n];
    }
    order.resize(entries);
    for (const unsigned char* q = base; q < runEnd; q += 1 + *q)
        order[starts[*q]++] = static_cast<uint32_t>(q - base);
    // The buckets of the words a few entries on are asked for while this one is placed.
    constexpr size_t kAhead = 8;
    uint64_t hashes[kAhead];
    size_t asked = 0, taken = 0;
    auto askAhead = [&] {
        if (asked >= entries)
            return;
        const unsigned char* ahead = base + order[asked];
        const size_t n = *ahead;
        const uint64_t h = hash(std::string_view(reinterpret_cast<const char*>(ahead + 1), n));
        hashes[asked++ % kAhead] = h;
        const Table& t = set.tables_[n];
        const Place at = placeOf(t, h);
        const unsigned char* page = block + t.start + at.page * t.pageBytes;
        __builtin_prefetch(page + at.first * kBucket * n, 1);
        __builtin_prefetch(page + at.second * kBucket * n, 1);
    };
    for (size_t k = 0; k < kAhead; ++k)
        askAhead();
    unsigned char homeless[kMaxSlot];
    while (taken < entries) {
        const unsigned char* p = base + order[taken];
        const uint64_t h = hashes[taken++ % kAhead];
        const size_t n = *p;
        const unsigned char* w = p + 1;
        askAhead();
        const Table& t = set.tables_[n];
        const size_t stride = kBucket * n;
        const Place place = placeOf(t, h);
        unsigned char* page = block + t.start + place.page * t.pageBytes;
        uint8_t* fill = used.data() + firstBucket[n] + place.page * t.perPage;
        if (inBucket(page + place.first * stride, w, n) || inBucket(page + place.second * stride, w, n))
            continue; // a repeated entry
        *set.filterWordOf(h) |= filterBits(h);
        ++placed;
        size_t at = fill[place.first] <= fill[place.second] ? place.first : place.second;
        if (fill[at] < kBucket) {
            copyWord(page + at * stride + fill[at]++ * n, w, n);
            continue;
        }
        // Both full: the word takes a slot of one of them and the word there moves to its other
        // bucket (on the same page), and so on, for a while; one still without a bucket is kept
        // apart.
        copyWord(homeless, w, n);
        bool home = false;
        for (int step = 0; step < 100 && !home; ++step) {
            rng ^= rng << 13;
            rng ^= rng >> 7;
            rng ^= rng << 17;
            unsigned char* slot = page + at * stride + (rng % kBucket) * n;
            unsigned char moved[kMaxSlot];
            copyWord(moved, slot, n);
            copyWord(slot, homeless, n);
            copyWord(homeless, moved, n);
            const Place other = placeOf(t, hash(std::string_view(reinterpret_cast<const char*>(homeless), n)));
            at = at == other.first ? other.second : other.first;
            if (fill[at] < kBucket) {
                copyWord(page + at * stride + fill[at]++ * n, homeless, n);
                home = true;
            }
        }
        if (!home) {
            --placed;
            set.others_.emplace_back(reinterpret_cast<const char*>(homeless), n);
        }
    }
    runs[index].own.reset();
}

void WordSet::Builder::Work::finish()
{
    auto& others = set.others_;
    const unsigned char* block = set.block_.get();
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    // a word kept apart whose repeat later found a bucket is kept there only
    std::erase_if(others, [&](const std::string& w) {
        if (w.size() > kMaxSlot || w[0] == 0)
            return false;
        const Table& t = set.tables_[w.size()];
        const auto* word = reinterpret_cast<const unsigned char*>(w.data());
        const Place at = placeOf(t, hash(w));
        const unsigned char* page = block + t.start + at.page * t.pageBytes;
        return inBucket(page + at.first * kBucket * w.size(), word, w.size()) ||
               inBucket(page + at.second * kBucket * w.size(), word, w.size());
    });
    others.shrink_to_fit();
    // The words without a bucket get a small table of their own, looked up by hash, so that a
    // word not in the list costs one more read from cache and not a search.
    size_t spilled = 0;
    for (const auto& w : others)
        spilled += w.size() <= kMaxSlot && w[0] != 0;
    if (spilled > 0) {
        size_t size = 4;
        while (size < spilled * 2)
            size *= 2;
        set.spillHashes_.assign(size, 0);
        set.spillWords_.assign(size, 0);
        for (size_t i = 0; i < others.size(); ++i) {
            const std::string& w = others[i];
            if (w.size() > kMaxSlot || w[0] == 0)
                continue;
            set.tables_[w.size()].spilled = true;
            const uint64_t h = hash(w) | 1;
            size_t at = h & (size - 1);
            while (set.spillHashes_[at] != 0)
                at = (at + 1) & (size - 1);
            set.spillHashes_[at] = h;
            set.spillWords_[at] = static_cast<uint32_t>(i);
        }
    }
    set.count_ = placed + others.size();
}

WordSet::Builder::Builder(std::string_view text) : work_(std::make_unique<Work>())
{
    if (text.size() > kMaxTextBytes)
        throw std::length_error("word list too long");
    work_->text = text;
    if (text.empty()) {
        work_->stage = Work::Stage::Done;
        return;
    }
    work_->runs.resize(kParts);
    // entries as long as the text's, and room for a run longer than its share
    const size_t share = text.size() / kParts + text.size() / (kParts * 8) + 64;
    const size_t bytes = (share * kParts + kPage - 1) / kPage * kPage;
    work_->runBlock = std::unique_ptr<unsigned char, Unmap>(mapBlock(bytes), Unmap{bytes});
    for (size_t i = 0; i < kParts; ++i) {
        work_->runs[i].bytes = work_->runBlock.get() + i * share;
        work_->runs[i].capacity = share;
    }
}

WordSet::Builder::~Builder() = default;

bool WordSet::Builder::done() const { return work_->stage == Work::Stage::Done; }

size_t WordSet::Builder::step(size_t bytes)
{
    Work& w = *work_;
    size_t spent = 0;
    do {
        switch (w.stage) {
        case Work::Stage::Split: {
            const size_t from = w.textAt;
            const bool all = w.split(kEntriesPerCheck);
            spent += std::min(w.textAt, w.text.size()) - from;
            if (all) {
                w.layOut();
                w.stage = Work::Stage::Place;
            }
            break;
        }
        case Work::Stage::Place:
            spent += w.runs[w.part].size;
            w.place(w.part++);
            if (w.part == kParts) {
                w.runs.clear();
                w.runBlock.reset();
                w.stage = Work::Stage::Finish;
            }
            break;
        case Work::Stage::Finish:
            w.finish();
            w.stage = Work::Stage::Done;
            break;
        case Work::Stage::Done: return spent;
        }
    } while (w.stage != Work::Stage::Done && spent < bytes);
    return spent;
}

WordSet WordSet::Builder::take()
{
    if (!done())
        return WordSet();
    return std::move(work_->set);
}

void WordSet::assign(std::string_view text)
{
    Builder builder(text);
    while (!builder.done())
        builder.step(SIZE_MAX);
    *this = builder.take();
}

} // namespace game
