/*
 * Finds which parts of the screen differ between two successive draw lists. compare() has
 * collect() turn the new list into hashed triangles with clipped boxes, diff() mark grid cells
 * under the unmatched ones, and gatherParts() join marked cells into rectangles. The new triangles
 * then become previous_ for the next call, so frames must be passed in the order they are drawn.
 * The vectors are members so that their storage is reused from frame to frame.
 */
#include "platform/display/ScreenDamage.h"

#include "platform/display/SoftRaster.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The result depends on the order in which words are fed in, so the same values in other places,
// such as swapped vertices, give another hash.
inline uint64_t mix(uint64_t h, uint64_t w)
{
    h ^= w * 0x9E3779B97F4A7C15ull;
    h = (h << 27) | (h >> 37);
    return h * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull;
}

inline ClipBox unite(const ClipBox& a, const ClipBox& b)
{
    // An empty box adds nothing here, so the {0, 0, 0, 0} that collect() starts from does not pull
    // the union towards the screen's corner.
    if (a.w <= 0 || a.h <= 0)
        return b;
    if (b.w <= 0 || b.h <= 0)
        return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

void ScreenDamage::collect(const DrawList& list, const TextureKeys& keys)
{
    current_.clear();
    commandBounds_.clear();
    const ClipBox screen{0, 0, width_, height_};
    for (const DrawCommand& cmd : list.commands) {
        ClipBox bounds{0, 0, 0, 0};
        const ClipBox clip = cmd.clip >= 0 && cmd.clip < static_cast<int>(list.clips.size())
                                 ? intersect(list.clips[cmd.clip], screen)
                                 : screen;
        // The base hash holds what all triangles of the command share. Smoothing sits at bit 8,
        // above the blend value, and the clip goes in as well, since a changed clip alters the
        // picture even when the vertices stay the same.
        uint64_t base = mix(cmd.texture ? keys.keyOf(cmd.texture) : 0, static_cast<uint64_t>(cmd.blend) |
                                                                           (cmd.smoothing ? 0x100u : 0u));
        base = mix(base, (static_cast<uint64_t>(static_cast<uint32_t>(clip.x)) << 32) | static_cast<uint32_t>(clip.y));
        base = mix(base, (static_cast<uint64_t>(static_cast<uint32_t>(clip.w)) << 32) | static_cast<uint32_t>(clip.h));
        const int* idx = list.indices.data() + cmd.firstIndex;
        for (uint32_t i = 0; i + 3 <= cmd.indexCount; i += 3) {
            const Vertex* v[3] = {&list.vertices[idx[i]], &list.vertices[idx[i + 1]], &list.vertices[idx[i + 2]]};
            const ClipBox box = intersect(SoftRaster::bounds(*v[0], *v[1], *v[2]), clip);
            // Triangles with nothing visible are left out, so changes off screen or outside the
            // clip cause no redraw.
            if (box.w <= 0 || box.h <= 0)
                continue;
            uint64_t h = base;
            for (const Vertex* p : v) {
                uint32_t words[5];
                static_assert(sizeof(Vertex) == sizeof(words));
                // Hashes the exact bits of the vertex, so the slightest change in any of its
                // fields makes the triangle a different one.
                std::memcpy(words, p, sizeof words);
                h = mix(h, (static_cast<uint64_t>(words[0]) << 32) | words[1]);
                h = mix(h, (static_cast<uint64_t>(words[2]) << 32) | words[3]);
                h = mix(h, words[4]);
            }
            current_.push_back({h, box});
            bounds = unite(bounds, box);
        }
        // Pushed even when empty, so that commandBounds_ keeps the same indices as list.commands.
        commandBounds_.push_back(bounds);
    }
}

// Marks each cell the box touches: x = 30 with w = 4 covers pixels 30 to 33 and so columns 0 and
// 1. The box must be non-empty and within the screen, as collect() ensures; boxes from previous_
// fit too, because diff() runs only when the size is unchanged.
void ScreenDamage::mark(const ClipBox& box)
{
    const int cols = (width_ + CELL - 1) / CELL;
    const int c0 = box.x / CELL, c1 = (box.x + box.w - 1) / CELL;
    const int r0 = box.y / CELL, r1 = (box.y + box.h - 1) / CELL;
    for (int r = r0; r <= r1; ++r)
        std::memset(&cells_[static_cast<size_t>(r) * cols + c0], 1, static_cast<size_t>(c1 - c0 + 1));
}

// Walks both lists in step; where they part, skips ahead in the list where the other's next
// triangle comes back sooner. Every triangle left unmatched marks its box.
void ScreenDamage::diff()
{
    const int n = static_cast<int>(previous_.size()), m = static_cast<int>(current_.size());
    // Trimming the equal start and end first leaves just the changed middle to sort and search,
    // which is little when few triangles differ.
    int lo = 0;
    while (lo < n && lo < m && previous_[lo].hash == current_[lo].hash)
        ++lo;
    int endOld = n, endNew = m;
    while (endOld > lo && endNew > lo && previous_[endOld - 1].hash == current_[endNew - 1].hash)
        --endOld, --endNew;
    sortedOld_.clear();
    sortedNew_.clear();
    for (int i = lo; i < endOld; ++i)
        sortedOld_.emplace_back(previous_[i].hash, i);
    for (int j = lo; j < endNew; ++j)
        sortedNew_.emplace_back(current_[j].hash, j);
    std::sort(sortedOld_.begin(), sortedOld_.end());
    std::sort(sortedNew_.begin(), sortedNew_.end());
    // Finds the first place at or after `from` with this hash, or -1. The pairs sort by hash and
    // then by index, so one binary search answers both.
    auto next = [](const std::vector<std::pair<uint64_t, int>>& sorted, uint64_t hash, int from) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(hash, from));
        return it != sorted.end() && it->first == hash ? it->second : -1;
    };
    int i = lo, j = lo;
    while (i < endOld && j < endNew) {
        if (previous_[i].hash == current_[j].hash) {
            ++i, ++j;
            continue;
        }
        const int inOld = next(sortedOld_, current_[j].hash, i);
        const int inNew = next(sortedNew_, previous_[i].hash, j);
        if (inOld < 0 && inNew < 0) {
            mark(previous_[i++].box);
            mark(current_[j++].box);
        } else if (inOld >= 0 && (inNew < 0 || inOld - i <= inNew - j)) {
            while (i < inOld)
                mark(previous_[i++].box);
        } else {
            while (j < inNew)
                mark(current_[j++].box);
        }
    }
    while (i < endOld)
        mark(previous_[i++].box);
    while (j < endNew)
        mark(current_[j++].box);
}

// Runs of marked cells a row at a time, each joined to the part above it when it spans the same
// columns.
void ScreenDamage::gatherParts()
{
    parts_.clear();
    if (whole_) {
        parts_.push_back({0, 0, width_, height_});
        return;
    }
    const int cols = (width_ + CELL - 1) / CELL, rows = (height_ + CELL - 1) / CELL;
    const size_t marked = static_cast<size_t>(std::count(cells_.begin(), cells_.end(), 1));
    // Mostly changed: one pass over the screen costs less than many parts.
    if (marked * 10 > cells_.size() * 6) {
        whole_ = true;
        parts_.push_back({0, 0, width_, height_});
        return;
    }
    open_.clear();
    for (int r = 0; r < rows; ++r) {
        nextOpen_.clear();
        const int y = r * CELL, h = std::min(CELL, height_ - y);
        for (int c = 0; c < cols;) {
            if (!cells_[static_cast<size_t>(r) * cols + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols && cells_[static_cast<size_t>(r) * cols + end])
                ++end;
            const int x = c * CELL, w = std::min(end * CELL, width_) - x;
            // open_ holds indices into parts_, not pointers, because push_back may move the
            // elements. Only parts that reached the row directly above are candidates, so a gap of
            // one row starts a new part.
            auto above = std::find_if(open_.begin(), open_.end(), [&](size_t k) { return parts_[k].x == x && parts_[k].w == w; });
            if (above != open_.end()) {
                parts_[*above].h += h;
                nextOpen_.push_back(*above);
            } else {
                nextOpen_.push_back(parts_.size());
                parts_.push_back({x, y, w, h});
            }
            c = end;
        }
        open_.swap(nextOpen_);
    }
}

bool ScreenDamage::compare(const DrawList& list, uint32_t clearColor, int width, int height, const TextureKeys& keys)
{
    // Must be worked out before the members below take the new values.
    whole_ = !valid_ || width != width_ || height != height_ || clearColor != clear_;
    width_ = width;
    height_ = height;
    clear_ = clearColor;
    valid_ = true;
    // Needed even for a whole redraw, as the next frame is compared with these triangles.
    collect(list, keys);
    const int cols = (width_ + CELL - 1) / CELL, rows = (height_ + CELL - 1) / CELL;
    cells_.assign(static_cast<size_t>(std::max(0, cols)) * std::max(0, rows), 0);
    if (!whole_ && width_ > 0 && height_ > 0)
        diff();
    previous_.swap(current_);
    if (width_ <= 0 || height_ <= 0) {
        parts_.clear();
        return false;
    }
    gatherParts();
    return !parts_.empty();
}

} // namespace platform
