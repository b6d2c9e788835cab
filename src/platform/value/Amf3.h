#pragma once

#include "platform/value/Value.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// Raised for any input the codecs refuse: truncated, malformed, over a limit. position() is the
// byte offset where reading stopped.
struct DecodeError : std::runtime_error {
    DecodeError(const std::string& what, size_t position);
    size_t position() const { return position_; }

private:
    size_t position_;
};

// Values a decode may make unless its caller sets a tighter limit for what it reads. Each value
// counts one, each container (list, object, bytes) four: a container takes about four times the
// memory of a number.
inline constexpr size_t kDefaultMaxValues = 4'000'000;

Bytes encodeAmf3(const Value& v);
// Reads exactly one value; bytes left after it are an error. More than maxValues values (or more
// than the input's size allows) is a DecodeError.
Value decodeAmf3(const uint8_t* data, size_t size, size_t maxValues = kDefaultMaxValues);
inline Value decodeAmf3(const Bytes& b, size_t maxValues = kDefaultMaxValues)
{
    return decodeAmf3(b.data(), b.size(), maxValues);
}

// Moves associative entries whose keys are canonical indices continuing the dense part into it
// (dense wins over an index key inside it); other keys stay associative. Never grows the dense
// part past what the entries themselves fill.
void foldIndexKeys(ArrayData& a);

// Writes values into one stream; the string, trait and object tables are shared by every value
// written through the same writer, as in one remoting body.
class Amf3Writer {
public:
    static constexpr int kMaxDepth = 512;

    // Without class names every object goes out anonymous, as objects of unregistered classes do.
    explicit Amf3Writer(bool keepClassNames = true) : keepClassNames_(keepClassNames) {}

    // Throws std::invalid_argument when nesting passes kMaxDepth or a value contains itself
    // (what the reader would refuse).
    void write(const Value& v);
    const Bytes& bytes() const { return out_; }
    Bytes takeBytes() { return std::move(out_); }

    // Markers that have no Value kind of their own.
    void writeXmlDocument(std::string_view xml);
    void writeXml(std::string_view xml);
    void writeVectorInt(const std::vector<int32_t>& items, bool fixed = false);
    void writeVectorUint(const std::vector<uint32_t>& items, bool fixed = false);
    void writeVectorDouble(const std::vector<double>& items, bool fixed = false);
    void writeVectorObject(const std::vector<Value>& items, std::string_view typeName = {}, bool fixed = false);
    void writeDictionary(const std::vector<std::pair<Value, Value>>& entries, bool weakKeys = false);

    // Low-level writes, public for the AMF0 envelope and for tests.
    void writeU29(uint32_t v);
    void writeDoubleBits(double d);

private:
    void writeValue(const Value& v, int depth);
    void writeStringRef(std::string_view s);
    void writeArray(const Value& v, int depth);
    void writeObject(const Value& v, int depth);
    void writeBytes(const Value& v);
    bool writeObjectRef(const void* p, const Value& owner);
    void closeObject(const void* p) { open_[static_cast<size_t>(objects_.find(p))] = false; }
    void addInlineObject()
    {
        ++objectCount_;
        open_.push_back(false);
    }
    void writeInt(int32_t i);

    // Open addressing tables: no allocation per entry, which the writer would otherwise make
    // for every string and container it meets.
    class StringIndex {
    public:
        // Index of an equal string added before, or -1; strings are indexed in the order added.
        int64_t find(std::string_view s, size_t hash) const;
        void add(std::string_view s, size_t hash);
        size_t size() const { return texts_.size(); }

    private:
        struct Slot {
            size_t hash = 0;
            uint32_t entry = 0; // position in texts_ + 1; 0 is free
        };
        std::vector<std::string> texts_;
        std::vector<Slot> slots_;
    };
    class PointerIndex {
    public:
        int64_t find(const void* p) const;
        void add(const void* p, uint32_t index);

    private:
        struct Slot {
            const void* p = nullptr;
            uint32_t index = 0;
        };
        size_t count_ = 0;
        std::vector<Slot> slots_;
    };

    Bytes out_;
    StringIndex strings_;
    PointerIndex objects_;
    std::vector<bool> open_; // by object index: still being written
    // Containers written so far stay alive, so no later object can take the address of one.
    std::vector<Value> written_;
    std::unordered_map<std::string, uint32_t> traits_;
    std::string traitKey_;
    uint32_t objectCount_ = 0;
    bool keepClassNames_;
};

// Reads values from one stream sharing reference tables. Input is treated as hostile: every
// length is checked against the bytes left, nesting is bounded, references must point to
// entries already read. A reference to an object whose body is still being read is refused, so
// decoded values are never cyclic (shared_ptr cycles would leak) and stay finite.
class Amf3Reader {
public:
    static constexpr int kMaxDepth = 512;

    Amf3Reader(const uint8_t* data, size_t size);
    // Continues at `position` in a buffer whose earlier bytes belong to another format.
    Amf3Reader(const uint8_t* data, size_t size, size_t position, size_t maxValues = kDefaultMaxValues);

    // depth: nesting already spent by an enclosing format.
    Value read(int depth = 0);
    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= size_; }
    // Moves to another offset of the same buffer, keeping the reference tables.
    void seek(size_t position);
    // Forgets the reference tables (a new remoting body); the expansion budget carries on.
    void resetReferences();
    // Spends n of the value budget (also for values an enclosing format makes).
    void chargeValues(size_t n);
    static constexpr size_t kContainerCost = 4;

private:
    struct Trait {
        std::string className;
        std::vector<std::string> members;
        bool dynamic = false;
        bool externalizable = false;
    };

    Value readValue(int depth);
    uint8_t readByte();
    uint32_t readU29();
    double readDouble();
    std::string readString();
    std::string_view readStringView();
    void need(size_t n) const;
    [[noreturn]] void fail(const std::string& what) const;
    void chargeCopy(size_t n);

    Value readObjectRefOr(uint32_t header, bool& isRef);
    Value readXml(int depth);
    Value readDate();
    Value readArray(int depth);
    Value readObject(int depth);
    Value readBytes();
    Value readVector(uint8_t marker, int depth);
    Value readDictionary(int depth);
    size_t readTrait(uint32_t header);
    uint32_t readU29Header();
    size_t reserveObjectSlot(const Value& v);
    void fillObjectSlot(size_t slot, const Value& v);

    const uint8_t* data_;
    size_t size_;
    size_t pos_;
    std::vector<std::string_view> strings_; // views into the input, which outlives the reader
    std::vector<Trait> traits_;
    std::vector<Value> objects_;
    std::vector<bool> complete_;
    // Bytes copied out of references (strings and trait member names). Bounded so that a small
    // input cannot expand into an enormous tree of copied text.
    size_t copyBudget_;
    // Values still allowed: the caller's limit, and never more than twice the input's bytes
    // (no well-formed input needs more), so the tree stays proportional to what was read.
    size_t valueBudget_;
    uint32_t lastHeader_ = 0;
    // Dynamic field count of the last object read at each depth: a capacity hint only.
    std::vector<size_t> fieldHints_ = std::vector<size_t>(kMaxDepth + 2, 0);
};

} // namespace platform
