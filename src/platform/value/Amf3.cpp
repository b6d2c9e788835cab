/*
 * Turns Value trees into AMF3 bytes and back. encodeAmf3 and decodeAmf3 put a fresh writer or
 * reader around one value; inside, writeValue and readValue pick a branch by type and recurse
 * through containers. Both sides number strings, objects and traits in order of first appearance
 * and send repeats as an index, so writer and reader must add table entries at the same points.
 * The writer refuses values that contain themselves, while the reader limits depth, copied bytes
 * and value count so that a small input cannot unfold into a huge tree.
 */
#include "platform/value/Amf3.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace platform {

namespace {

// The byte that starts each value. It is not part of the reference tables: a repeated object still
// gets its marker first, then the index.
enum Marker : uint8_t {
    kUndefined = 0x00,
    kNull = 0x01,
    kFalse = 0x02,
    kTrue = 0x03,
    kInteger = 0x04,
    kDouble = 0x05,
    kString = 0x06,
    kXmlDoc = 0x07,
    kDate = 0x08,
    kArray = 0x09,
    kObject = 0x0A,
    kXml = 0x0B,
    kByteArray = 0x0C,
    kVectorInt = 0x0D,
    kVectorUint = 0x0E,
    kVectorDouble = 0x0F,
    kVectorObject = 0x10,
    kDictionary = 0x11,
};

// The integer marker carries 29 bits in two's complement, so the range is -268435456 to 268435455;
// writeInt sends anything outside it as a double.
constexpr int32_t kIntMin = -(1 << 28);
constexpr int32_t kIntMax = (1 << 28) - 1;
constexpr uint32_t kU29Max = (1u << 29) - 1;
// Lengths and counts travel shifted left by one in a U29.
constexpr size_t kMaxInlineLength = (1u << 28) - 1;

// Externalizable classes whose body is one plain value; the value stands for the wrapper.
bool isWrapperClass(std::string_view name)
{
    return name == "flex.messaging.io.ArrayCollection" || name == "flex.messaging.io.ObjectProxy";
}

} // namespace

// The position goes both into the text, as in "AMF3: truncated input (at byte 12)", and into a
// field for callers that need the number.
DecodeError::DecodeError(const std::string& what, size_t position)
    : std::runtime_error(what + " (at byte " + std::to_string(position) + ")"), position_(position)
{
}

// ---- writer ----

void Amf3Writer::writeU29(uint32_t v)
{
    // Four bytes hold 7 + 7 + 7 + 8 = 29 bits, so a larger value has no encoding.
    if (v > kU29Max)
        throw std::invalid_argument("AMF3: value too large for U29");
    // Seven bits go into each byte, highest first, and a set top bit says another byte follows.
    // For example, 300 is 0x12C: 300 >> 7 is 2, giving 0x82, and the low seven bits give 0x2C.
    if (v < 0x80) {
        out_.push_back(static_cast<uint8_t>(v));
    } else if (v < 0x4000) {
        out_.push_back(static_cast<uint8_t>((v >> 7) | 0x80));
        out_.push_back(static_cast<uint8_t>(v & 0x7F));
    } else if (v < 0x200000) {
        out_.push_back(static_cast<uint8_t>((v >> 14) | 0x80));
        out_.push_back(static_cast<uint8_t>(((v >> 7) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(v & 0x7F));
    } else {
        // The fourth byte has no continuation bit and carries eight bits of data, which is why the
        // shifts here are 22, 15 and 8 instead of multiples of seven.
        out_.push_back(static_cast<uint8_t>((v >> 22) | 0x80));
        out_.push_back(static_cast<uint8_t>(((v >> 15) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(((v >> 8) & 0x7F) | 0x80));
        out_.push_back(static_cast<uint8_t>(v & 0xFF));
    }
}

void Amf3Writer::writeDoubleBits(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8)
        out_.push_back(static_cast<uint8_t>(bits >> shift));
}

// Looks up a string by open addressing with linear probing and returns its table index, or -1. A
// slot stores the index plus one, so that 0 can mean free. The walk ends because add keeps at
// least half of the slots free.
int64_t Amf3Writer::StringIndex::find(std::string_view s, size_t hash) const
{
    if (slots_.empty())
        return -1;
    // The slot count starts at 64 and only doubles, so it is a power of two and the mask replaces
    // a modulo.
    size_t mask = slots_.size() - 1;
    for (size_t h = hash & mask;; h = (h + 1) & mask) {
        const Slot& slot = slots_[h];
        if (slot.entry == 0)
            return -1;
        // Comparing the full hash first avoids most text comparisons, but the text still decides,
        // since different strings may share a hash.
        if (slot.hash == hash && texts_[slot.entry - 1] == s)
            return slot.entry - 1;
    }
}

// Gives the string the next index. The caller must have found it absent, because a duplicate would
// take an index of its own and shift all later ones away from the reader's.
void Amf3Writer::StringIndex::add(std::string_view s, size_t hash)
{
    texts_.emplace_back(s);
    // The new text is already counted here, so with 64 slots the 33rd string makes 66 > 64 and the
    // table grows to 128.
    if (texts_.size() * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        size_t mask = slots_.size() - 1;
        for (const Slot& o : old) {
            if (o.entry == 0)
                continue;
            // Slots depend on the mask, so every entry is placed again after growth; the stored
            // hash saves hashing the text a second time.
            size_t h = o.hash & mask;
            while (slots_[h].entry != 0)
                h = (h + 1) & mask;
            slots_[h] = o;
        }
    }
    size_t mask = slots_.size() - 1;
    size_t h = hash & mask;
    while (slots_[h].entry != 0)
        h = (h + 1) & mask;
    // The text was appended above, so the size is its index plus one, the form that find expects.
    slots_[h] = Slot{hash, static_cast<uint32_t>(texts_.size())};
}

namespace {
size_t pointerHash(const void* p)
{
    // The low four address bits are dropped because alignment makes them mostly equal. The
    // multiplication spreads the rest upwards, and the last shift brings the mixed bits down to
    // where the mask picks them.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}
} // namespace

// Works as StringIndex::find does, but compares addresses, so two equal containers at different
// addresses count as two objects. A null pointer marks a free slot and therefore cannot be stored
// as a key.
int64_t Amf3Writer::PointerIndex::find(const void* p) const
{
    if (slots_.empty())
        return -1;
    size_t mask = slots_.size() - 1;
    for (size_t h = pointerHash(p) & mask;; h = (h + 1) & mask) {
        const Slot& slot = slots_[h];
        if (slot.p == nullptr)
            return -1;
        if (slot.p == p)
            return slot.index;
    }
}

// The index is passed in instead of being taken from count_, because objects written inline use up
// indexes without having an address to enter here.
void Amf3Writer::PointerIndex::add(const void* p, uint32_t index)
{
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        size_t mask = slots_.size() - 1;
        for (const Slot& o : old) {
            if (o.p == nullptr)
                continue;
            size_t h = pointerHash(o.p) & mask;
            while (slots_[h].p != nullptr)
                h = (h + 1) & mask;
            slots_[h] = o;
        }
    }
    size_t mask = slots_.size() - 1;
    size_t h = pointerHash(p) & mask;
    while (slots_[h].p != nullptr)
        h = (h + 1) & mask;
    slots_[h] = Slot{p, index};
    ++count_;
}

void Amf3Writer::writeInt(int32_t i)
{
    if (i >= kIntMin && i <= kIntMax) {
        out_.push_back(kInteger);
        // Masking keeps the low 29 bits, so -1 becomes 0x1FFFFFFF and is sent as FF FF FF FF;
        // readValue restores the sign from bit 28.
        writeU29(static_cast<uint32_t>(i) & kU29Max);
    } else {
        out_.push_back(kDouble);
        writeDoubleBits(static_cast<double>(i));
    }
}

// Writes a string without a marker, as keys, class names and string values share this form and one
// table. A clear low bit means an index, a set one a length: "abc" is first sent as 07 and its
// three bytes, and if it has index 2, later as 04.
void Amf3Writer::writeStringRef(std::string_view s)
{
    // The empty string is always sent inline as length zero and takes no index; readStringView
    // leaves it out of its table as well.
    if (s.empty()) {
        out_.push_back(0x01);
        return;
    }
    size_t hash = std::hash<std::string_view>{}(s);
    int64_t found = strings_.find(s, hash);
    if (found >= 0) {
        writeU29(static_cast<uint32_t>(found) << 1);
        return;
    }
    if (s.size() > kMaxInlineLength)
        throw std::invalid_argument("AMF3: string too long");
    strings_.add(s, hash); // takes the next index, as the reader's table does
    writeU29(static_cast<uint32_t>(s.size() << 1) | 1);
    out_.insert(out_.end(), s.begin(), s.end());
}

// Returns true when the object was already written and a reference now stands for it, so the
// caller has to stop. On false the caller writes the header and body, then calls closeObject.
bool Amf3Writer::writeObjectRef(const void* p, const Value& owner)
{
    int64_t found = objects_.find(p);
    if (found >= 0) {
        // An object still open is an ancestor of the place being written, so a reference to it
        // would form a cycle, which the reader rejects too.
        if (open_[static_cast<size_t>(found)])
            throw std::invalid_argument("AMF3: value contains itself");
        writeU29(static_cast<uint32_t>(found) << 1);
        return true;
    }
    // The index is taken before the body is written, so a container comes before its children in
    // the table, as it does in the reader.
    objects_.add(p, objectCount_++);
    open_.push_back(true);
    // Objects are known by address alone. Holding on to the owner keeps its data alive, so that no
    // later object can appear at the same address and be mistaken for this one.
    written_.push_back(owner);
    return false;
}

void Amf3Writer::write(const Value& v) { writeValue(v, 0); }

// The depth starts at 0 and grows by one per container level. A throw from here or below leaves
// the bytes already appended in out_, so the output is then incomplete.
void Amf3Writer::writeValue(const Value& v, int depth)
{
    if (depth > kMaxDepth)
        throw std::invalid_argument("AMF3: nesting too deep to encode");
    switch (v.type()) {
    case Value::Type::Undefined: out_.push_back(kUndefined); break;
    case Value::Type::Null: out_.push_back(kNull); break;
    case Value::Type::Bool: out_.push_back(v.asBool() ? kTrue : kFalse); break;
    case Value::Type::Int: writeInt(v.asInt()); break;
    case Value::Type::Double:
        out_.push_back(kDouble);
        writeDoubleBits(v.asDouble());
        break;
    case Value::Type::String:
        out_.push_back(kString);
        writeStringRef(v.asString());
        break;
    case Value::Type::Date:
        // Dates are values here, so each is written inline, but it still takes a table slot.
        out_.push_back(kDate);
        addInlineObject();
        out_.push_back(0x01);
        writeDoubleBits(v.dateMs());
        break;
    case Value::Type::Array: writeArray(v, depth); break;
    case Value::Type::Object: writeObject(v, depth); break;
    case Value::Type::Bytes: writeBytes(v); break;
    }
}

// Writes the dense count, the associative pairs, an empty key to end them, and then the dense
// elements. A list of 1 and 2 with no keys becomes 09 05 01 04 01 04 02.
void Amf3Writer::writeArray(const Value& v, int depth)
{
    out_.push_back(kArray);
    if (writeObjectRef(v.arrayPtr().get(), v))
        return;
    const ArrayData& a = v.arrayData();
    if (a.dense.size() > kMaxInlineLength)
        throw std::invalid_argument("AMF3: list too long");
    writeU29(static_cast<uint32_t>(a.dense.size() << 1) | 1);
    for (const auto& [k, item] : a.assoc) {
        if (k.empty())
            continue; // an empty key would end the associative part; it cannot be carried
        writeStringRef(k);
        writeValue(item, depth + 1);
    }
    out_.push_back(0x01);
    for (const Value& item : a.dense)
        writeValue(item, depth + 1);
    closeObject(v.arrayPtr().get());
}

// Writes a trait, which describes the shape, or a reference to an earlier one, followed by the
// values. The first object in a stream, {a: 1}, becomes 0A 0B 01 03 61 04 01 01.
void Amf3Writer::writeObject(const Value& v, int depth)
{
    out_.push_back(kObject);
    if (writeObjectRef(v.objectPtr().get(), v))
        return;
    const ObjectData& o = v.objectData();
    // Anonymous objects are dynamic with no sealed members; a typed object (or one holding an
    // empty key, which would end a dynamic list) lists its fields as sealed members.
    const std::string& className = keepClassNames_ ? o.className : std::string();
    // With class names turned off, a typed object is written like an anonymous one, unless it has
    // an empty key.
    bool sealed = !className.empty() || o.fields.contains("");
    if (!sealed) {
        auto it = traits_.find(std::string());
        if (it != traits_.end()) {
            // Low bits 01 mean an inline object with a known trait; the trait index starts at bit
            // 2, so index 3 gives 0x0D.
            writeU29((it->second << 2) | 0x01);
        } else {
            traits_.emplace(std::string(), static_cast<uint32_t>(traits_.size()));
            // 0x0B sets the bits for inline object, inline trait and dynamic, with a sealed count
            // of zero. The empty class name follows.
            writeU29(0x0B);
            writeStringRef("");
        }
        for (const auto& [k, item] : o.fields) {
            writeStringRef(k);
            writeValue(item, depth + 1);
        }
        out_.push_back(0x01);
        closeObject(v.objectPtr().get());
        return;
    }
    // The empty key is taken by the anonymous dynamic trait, so sealed keys start with a marker.
    traitKey_.assign(1, '\x01');
    uint32_t cn = static_cast<uint32_t>(className.size());
    traitKey_.append(reinterpret_cast<const char*>(&cn), sizeof cn);
    traitKey_ += className;
    // The key follows the order of the fields, so the same names in another order make a separate
    // trait. That is needed because the values are sent without names, in trait order.
    for (const auto& [k, item] : o.fields) {
        // Length-prefixed, so no choice of names can make two different traits collide.
        uint32_t n = static_cast<uint32_t>(k.size());
        traitKey_.append(reinterpret_cast<const char*>(&n), sizeof n);
        traitKey_ += k;
    }
    auto it = traits_.find(traitKey_);
    if (it != traits_.end()) {
        writeU29((it->second << 2) | 0x01);
    } else {
        if (o.fields.size() > (kU29Max >> 4))
            throw std::invalid_argument("AMF3: too many fields");
        traits_.emplace(traitKey_, static_cast<uint32_t>(traits_.size()));
        // The sealed count starts at bit 4, and low bits 0011 mean inline object and inline trait,
        // so two fields give 0x23.
        writeU29(static_cast<uint32_t>(o.fields.size() << 4) | 0x03);
        writeStringRef(className);
        for (const auto& [k, item] : o.fields)
            writeStringRef(k);
    }
    // This must walk the fields in the same order as the names above, as position is all that ties
    // a value to its name.
    for (const auto& [k, item] : o.fields)
        writeValue(item, depth + 1);
    closeObject(v.objectPtr().get());
}

void Amf3Writer::writeBytes(const Value& v)
{
    out_.push_back(kByteArray);
    if (writeObjectRef(v.bytesPtr().get(), v))
        return;
    const Bytes& b = v.bytesData();
    if (b.size() > kMaxInlineLength)
        throw std::invalid_argument("AMF3: byte array too long");
    writeU29(static_cast<uint32_t>(b.size() << 1) | 1);
    out_.insert(out_.end(), b.begin(), b.end());
    closeObject(v.bytesPtr().get());
}

// XML has no shared owner to compare by address, so it is written out in full each time, yet it
// still uses up an object index to stay level with the reader.
void Amf3Writer::writeXmlDocument(std::string_view xml)
{
    out_.push_back(kXmlDoc);
    addInlineObject();
    if (xml.size() > kMaxInlineLength)
        throw std::invalid_argument("AMF3: XML too long");
    writeU29(static_cast<uint32_t>(xml.size() << 1) | 1);
    out_.insert(out_.end(), xml.begin(), xml.end());
}

void Amf3Writer::writeXml(std::string_view xml)
{
    out_.push_back(kXml);
    addInlineObject();
    if (xml.size() > kMaxInlineLength)
        throw std::invalid_argument("AMF3: XML too long");
    writeU29(static_cast<uint32_t>(xml.size() << 1) | 1);
    out_.insert(out_.end(), xml.begin(), xml.end());
}

namespace {
// Starts at the top byte: for a four-byte type the shifts are 24, 16, 8 and 0, so 0x01020304 goes
// out as 01 02 03 04.
template <typename T>
void putBigEndian(Bytes& out, T v)
{
    for (int shift = static_cast<int>(sizeof(T) * 8) - 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
} // namespace

// Elements are four raw bytes each, without markers and without the 29-bit limit of writeInt. The
// cast to unsigned keeps the bit pattern, so -1 is sent as FF FF FF FF.
void Amf3Writer::writeVectorInt(const std::vector<int32_t>& items, bool fixed)
{
    out_.push_back(kVectorInt);
    addInlineObject();
    writeU29(static_cast<uint32_t>(items.size() << 1) | 1);
    out_.push_back(fixed ? 1 : 0);
    for (int32_t i : items)
        putBigEndian(out_, static_cast<uint32_t>(i));
}

void Amf3Writer::writeVectorUint(const std::vector<uint32_t>& items, bool fixed)
{
    out_.push_back(kVectorUint);
    addInlineObject();
    writeU29(static_cast<uint32_t>(items.size() << 1) | 1);
    out_.push_back(fixed ? 1 : 0);
    for (uint32_t i : items)
        putBigEndian(out_, i);
}

void Amf3Writer::writeVectorDouble(const std::vector<double>& items, bool fixed)
{
    out_.push_back(kVectorDouble);
    addInlineObject();
    writeU29(static_cast<uint32_t>(items.size() << 1) | 1);
    out_.push_back(fixed ? 1 : 0);
    for (double d : items)
        writeDoubleBits(d);
}

// Elements are full values with markers. The type name goes through the string table, so it may be
// sent as a reference and must come before the elements.
void Amf3Writer::writeVectorObject(const std::vector<Value>& items, std::string_view typeName, bool fixed)
{
    out_.push_back(kVectorObject);
    addInlineObject();
    writeU29(static_cast<uint32_t>(items.size() << 1) | 1);
    out_.push_back(fixed ? 1 : 0);
    writeStringRef(typeName);
    for (const Value& v : items)
        writeValue(v, 1);
}

// Each entry is a key followed by its value, both full values, so keys may be of any type that
// writeValue handles.
void Amf3Writer::writeDictionary(const std::vector<std::pair<Value, Value>>& entries, bool weakKeys)
{
    out_.push_back(kDictionary);
    addInlineObject();
    writeU29(static_cast<uint32_t>(entries.size() << 1) | 1);
    out_.push_back(weakKeys ? 1 : 0);
    for (const auto& [k, v] : entries) {
        writeValue(k, 1);
        writeValue(v, 1);
    }
}

// The writer is new for each call, so references in the result point only within that result.
Bytes encodeAmf3(const Value& v)
{
    Amf3Writer w;
    w.write(v);
    return w.takeBytes();
}

// ---- reader ----

Amf3Reader::Amf3Reader(const uint8_t* data, size_t size) : Amf3Reader(data, size, 0) {}

// Both budgets grow with the input. For 1000 bytes the value budget is at most 4096 + 2000 = 6096,
// lower if maxValues is lower, and the copy budget is 64 MiB plus 32000 bytes.
Amf3Reader::Amf3Reader(const uint8_t* data, size_t size, size_t position, size_t maxValues)
    : data_(data), size_(size), pos_(position), copyBudget_((64u << 20) + 32 * size),
      valueBudget_(std::min(maxValues, 4096 + 2 * size))
{
    // Game data runs to one container per few dozen bytes; reserving from the input size spares
    // the reference tables their regrowth (and the copies it makes) on large trees.
    size_t left = size > position ? size - position : 0;
    objects_.reserve(left / 32);
    complete_.reserve(left / 32);
    strings_.reserve(left / 64);
}

void Amf3Reader::fail(const std::string& what) const { throw DecodeError("AMF3: " + what, pos_); }

void Amf3Reader::need(size_t n) const
{
    // Subtracting from the size avoids the overflow that pos_ + n could have. It relies on pos_
    // never being past size_.
    if (n > size_ - pos_)
        fail("truncated input");
}

// Pays for text copied through a reference. A reference of a byte or two can name a very long
// string, so without this limit a short input could demand far more memory than its size suggests.
void Amf3Reader::chargeCopy(size_t n)
{
    if (n > copyBudget_)
        fail("references expand past the size limit");
    copyBudget_ -= n;
}

void Amf3Reader::chargeValues(size_t n)
{
    // Comparing before subtracting keeps the unsigned budget from wrapping round to a huge number.
    if (n > valueBudget_)
        fail("more values than the limit");
    valueBudget_ -= n;
}

uint8_t Amf3Reader::readByte()
{
    need(1);
    return data_[pos_++];
}

uint32_t Amf3Reader::readU29()
{
    // Most headers are small, so the one-byte form is handled without the loop.
    if (pos_ < size_ && data_[pos_] < 0x80)
        return data_[pos_++];
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        uint8_t b = readByte();
        if (!(b & 0x80))
            return (v << 7) | b;
        v = (v << 7) | (b & 0x7F);
    }
    // After three continuation bytes the fourth gives all eight bits, whatever its top bit is.
    return (v << 8) | readByte();
}

double Amf3Reader::readDouble()
{
    need(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | data_[pos_ + static_cast<size_t>(i)];
    pos_ += 8;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Returns a view into the input buffer, and the table holds such views too, so the buffer must
// outlive the reader's use. An inline string is not charged, since its bytes are present in the
// input.
std::string_view Amf3Reader::readStringView()
{
    uint32_t h = readU29();
    if (!(h & 1)) {
        uint32_t index = h >> 1;
        if (index >= strings_.size())
            fail("string reference out of range");
        std::string_view s = strings_[index];
        chargeCopy(s.size());
        return s;
    }
    size_t len = h >> 1;
    need(len);
    std::string_view s(reinterpret_cast<const char*>(data_ + pos_), len);
    pos_ += len;
    if (len > 0)
        strings_.push_back(s);
    return s;
}

std::string Amf3Reader::readString() { return std::string(readStringView()); }

// Takes the index before any child is read, to match the writer's order. The slot number is
// returned, not a reference, because reading children can make the vectors grow and move.
size_t Amf3Reader::reserveObjectSlot(const Value& v)
{
    objects_.push_back(v);
    complete_.push_back(false);
    return objects_.size() - 1;
}

void Amf3Reader::fillObjectSlot(size_t slot, const Value& v)
{
    objects_[slot] = v;
    complete_[slot] = true;
}

// Keeps the header so that callers can take the length or count from it after the reference check.
// They must do so before reading a nested value, which overwrites lastHeader_.
uint32_t Amf3Reader::readU29Header()
{
    lastHeader_ = readU29();
    return lastHeader_;
}

// A clear low bit makes the rest of the header an object index. With isRef false the returned
// value is only a placeholder, and the caller reads the body.
Value Amf3Reader::readObjectRefOr(uint32_t header, bool& isRef)
{
    isRef = !(header & 1);
    if (!isRef)
        return Value();
    uint32_t index = header >> 1;
    if (index >= objects_.size())
        fail("object reference out of range");
    if (!complete_[index])
        fail("reference to an object still being read");
    const Value& v = objects_[index];
    // XML and unwrapped values can leave plain strings in the object table, and their text counts
    // against the copy budget; containers share their data.
    if (v.isString())
        chargeCopy(v.asString().size());
    return v;
}

Value Amf3Reader::read(int depth) { return readValue(depth); }

// Starts new tables for data that was encoded separately. The position and both budgets carry on,
// so the limits cover everything this reader reads.
void Amf3Reader::resetReferences()
{
    strings_.clear();
    traits_.clear();
    objects_.clear();
    complete_.clear();
}

void Amf3Reader::seek(size_t position)
{
    // The end itself is allowed; only a position beyond it would break the subtraction in need.
    if (position > size_)
        fail("seek past the end");
    pos_ = position;
}

Value Amf3Reader::readValue(int depth)
{
    if (depth > kMaxDepth)
        fail("nesting too deep");
    chargeValues(1);
    size_t start = pos_;
    uint8_t marker = readByte();
    switch (marker) {
    case kUndefined: return Value();
    case kNull: return Value(nullptr);
    case kFalse: return Value(false);
    case kTrue: return Value(true);
    case kInteger: {
        uint32_t u = readU29();
        // Bit 28 is the sign, so 0x1FFFFFFF becomes 536870911 - 536870912 = -1.
        int32_t i = (u & 0x10000000) ? static_cast<int32_t>(u) - (1 << 29) : static_cast<int32_t>(u);
        return Value(i);
    }
    case kDouble: return Value(readDouble());
    case kString: return Value(readStringView());
    case kXmlDoc:
    case kXml: return readXml(depth);
    case kDate: return readDate();
    case kArray: return readArray(depth);
    case kObject: return readObject(depth);
    case kByteArray: return readBytes();
    case kVectorInt:
    case kVectorUint:
    case kVectorDouble:
    case kVectorObject: return readVector(marker, depth);
    case kDictionary: return readDictionary(depth);
    default:
        // Steps back so that the error gives the position of the marker itself.
        pos_ = start;
        fail("unknown marker " + std::to_string(marker));
    }
}

// Both XML kinds become plain strings. There are no children, so the slot can be added complete,
// straight after the text.
Value Amf3Reader::readXml(int)
{
    bool isRef;
    Value r = readObjectRefOr(readU29Header(), isRef);
    if (isRef)
        return r;
    size_t len = lastHeader_ >> 1;
    need(len);
    Value v(std::string(reinterpret_cast<const char*>(data_ + pos_), len));
    pos_ += len;
    objects_.push_back(v);
    complete_.push_back(true);
    return v;
}

Value Amf3Reader::readDate()
{
    bool isRef;
    Value r = readObjectRefOr(readU29Header(), isRef);
    if (isRef)
        return r;
    Value v = Value::date(readDouble());
    objects_.push_back(v);
    complete_.push_back(true);
    return v;
}

Value Amf3Reader::readArray(int depth)
{
    bool isRef;
    Value r = readObjectRefOr(readU29Header(), isRef);
    if (isRef)
        return r;
    // readValue has already charged one for this value; the rest makes a container cost
    // kContainerCost in all.
    chargeValues(kContainerCost - 1);
    size_t count = lastHeader_ >> 1;
    auto data = std::make_shared<ArrayData>();
    Value v(data);
    size_t slot = reserveObjectSlot(v);
    bool indexKeys = false;
    for (;;) {
        std::string key = readString();
        if (key.empty())
            break;
        size_t idx;
        // Once one index key is found the others are not tested here, as foldIndexKeys looks at
        // each key again.
        indexKeys = indexKeys || parseArrayIndex(key, idx);
        Value item = readValue(depth + 1);
        data->assoc.put(std::move(key), std::move(item));
    }
    // Every element takes at least one byte, so the count can be checked before reserving.
    need(count);
    data->dense.reserve(count);
    for (size_t i = 0; i < count; ++i)
        data->dense.push_back(readValue(depth + 1));
    if (indexKeys)
        foldIndexKeys(*data);
    // From here on references to this array are accepted. The slot shares the data, so it needs no
    // new value.
    complete_[slot] = true;
    return v;
}

// Index keys that continue the dense part join it; those inside it lose to the dense element,
// as assignment order would have it; the rest stay associative.
void foldIndexKeys(ArrayData& a)
{
    // Sorted by number, so keys that arrive out of order can still join the list. With two dense
    // elements and keys "3", "2", "5", "0" and "x", "0" is dropped, 2 and 3 are appended, and "x"
    // and "5" stay associative.
    std::map<size_t, Value> indexed;
    OrderedMap rest;
    for (auto& [k, item] : a.assoc) {
        size_t idx;
        if (parseArrayIndex(k, idx)) {
            if (idx >= a.dense.size())
                indexed[idx] = std::move(item);
        } else {
            rest.put(std::move(k), std::move(item));
        }
    }
    auto it = indexed.begin();
    // Each append raises the dense size, so the test moves on to the next index and stops at the
    // first gap.
    while (it != indexed.end() && it->first == a.dense.size()) {
        a.dense.push_back(std::move(it->second));
        it = indexed.erase(it);
    }
    // Keys left over keep their text form; their original order is lost only among themselves.
    for (auto& [idx, item] : indexed)
        rest.set(std::to_string(idx), std::move(item));
    a.assoc = std::move(rest);
}

// Returns an index into traits_, since a reference could dangle when nested objects add traits.
// Bit 1 tells an inline trait from a known one, bit 2 is externalizable, bit 3 dynamic, and the
// count starts at bit 4.
size_t Amf3Reader::readTrait(uint32_t header)
{
    if (!(header & 0x02)) {
        size_t index = header >> 2;
        if (index >= traits_.size())
            fail("trait reference out of range");
        return index;
    }
    Trait t;
    t.externalizable = (header & 0x04) != 0;
    t.dynamic = (header & 0x08) != 0;
    size_t count = header >> 4;
    t.className = readString();
    if (t.externalizable && count != 0)
        fail("externalizable trait with sealed members");
    // Each name takes at least one byte, so a count beyond the remaining input fails before memory
    // is reserved for it.
    need(count);
    t.members.reserve(count);
    for (size_t i = 0; i < count; ++i)
        t.members.push_back(readString());
    traits_.push_back(std::move(t));
    return traits_.size() - 1;
}

Value Amf3Reader::readObject(int depth)
{
    bool isRef;
    Value r = readObjectRefOr(readU29Header(), isRef);
    if (isRef)
        return r;
    chargeValues(kContainerCost - 1);
    size_t ti = readTrait(lastHeader_);
    if (traits_[ti].externalizable) {
        // The wrapper has an index of its own, ahead of the value inside it. The slot is filled
        // with the inner value afterwards, so a reference to the wrapper yields that value.
        size_t slot = reserveObjectSlot(Value());
        if (!isWrapperClass(traits_[ti].className))
            fail("externalizable class \"" + traits_[ti].className + "\" is not supported");
        Value inner = readValue(depth + 1);
        fillObjectSlot(slot, inner);
        return inner;
    }
    auto data = std::make_shared<ObjectData>();
    Value v(data);
    size_t slot = reserveObjectSlot(v);
    data->className = traits_[ti].className;
    size_t sealedCount = traits_[ti].members.size();
    data->fields.reserve(sealedCount);
    for (size_t i = 0; i < sealedCount; ++i) {
        // The trait table may grow while a member is read; index it afresh each time.
        Value item = readValue(depth + 1);
        const std::string& name = traits_[ti].members[i];
        // The names are in the input once, but each object of this trait stores them again, so the
        // copy is charged.
        chargeCopy(name.size());
        data->fields.set(name, std::move(item));
    }
    if (traits_[ti].dynamic) {
        // Rows of one shape follow each other at one depth, so the last count seen at this
        // depth is a good guess; each field takes two bytes at least, which bounds it.
        size_t& hint = fieldHints_[static_cast<size_t>(depth)];
        data->fields.reserve(sealedCount + std::min(hint, (size_ - pos_) / 2));
        for (;;) {
            std::string key = readString();
            if (key.empty())
                break;
            Value item = readValue(depth + 1);
            data->fields.put(std::move(key), std::move(item));
        }
        // Remembers only the dynamic fields: 7 fields with 4 sealed leave 3. The min keeps the
        // unsigned subtraction from going below zero if there are fewer fields than sealed
        // members.
        hint = data->fields.size() - std::min(sealedCount, data->fields.size());
    }
    complete_[slot] = true;
    return v;
}

// Copies the bytes out of the input, so the result does not depend on the buffer.
Value Amf3Reader::readBytes()
{
    bool isRef;
    Value r = readObjectRefOr(readU29Header(), isRef);
    if (isRef)
        return r;
    chargeValues(kContainerCost - 1);
    size_t len = lastHeader_ >> 1;
    need(len);
    Value v = Value::bytes(Bytes(data_ + pos_, data_ + pos_ + len));
    pos_ += len;
    objects_.push_back(v);
    complete_.push_back(true);
    return v;
}

Value Amf3Reader::readVector(uint8_t marker, int depth)
{
    bool isRef;
    Value r = readObjectRefOr(readU29Header(), isRef);
    if (isRef)
        return r;
    chargeValues(kContainerCost - 1);
    size_t count = lastHeader_ >> 1;
    readByte(); // fixed-length flag: no meaning for a list here
    auto data = std::make_shared<ArrayData>();
    Value v(data);
    size_t slot = reserveObjectSlot(v);
    // The fewest bytes an element can take; an object element may be a lone marker byte.
    size_t itemSize = marker == kVectorDouble ? 8 : marker == kVectorObject ? 1 : 4;
    if (marker == kVectorObject)
        readString(); // element type name; lists carry no type
    // Dividing the remaining bytes avoids overflow in a multiplication. This check also covers the
    // raw reads in the loop, which do not call need.
    if (count > (size_ - pos_) / itemSize)
        fail("truncated input");
    // Numbers do not pass through readValue, so they are charged here, before the reserve.
    if (marker != kVectorObject)
        chargeValues(count); // object elements are charged as they are read
    data->dense.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        switch (marker) {
        case kVectorInt: {
            uint32_t u = (uint32_t(data_[pos_]) << 24) | (uint32_t(data_[pos_ + 1]) << 16) |
                         (uint32_t(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
            pos_ += 4;
            data->dense.emplace_back(static_cast<int32_t>(u));
            break;
        }
        case kVectorUint: {
            uint32_t u = (uint32_t(data_[pos_]) << 24) | (uint32_t(data_[pos_ + 1]) << 16) |
                         (uint32_t(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
            pos_ += 4;
            data->dense.emplace_back(u); // an int when it fits, else a double
            break;
        }
        case kVectorDouble: data->dense.emplace_back(readDouble()); break;
        default: data->dense.push_back(readValue(depth + 1)); break;
        }
    }
    complete_[slot] = true;
    return v;
}

// A dictionary becomes an anonymous object keyed by the keys' text forms.
Value Amf3Reader::readDictionary(int depth)
{
    bool isRef;
    Value r = readObjectRefOr(readU29Header(), isRef);
    if (isRef)
        return r;
    chargeValues(kContainerCost - 1);
    size_t count = lastHeader_ >> 1;
    readByte(); // weak keys flag
    auto data = std::make_shared<ObjectData>();
    Value v(data);
    size_t slot = reserveObjectSlot(v);
    // A key and its value take at least one marker byte each.
    if (count > (size_ - pos_) / 2)
        fail("truncated input");
    for (size_t i = 0; i < count; ++i) {
        Value key = readValue(depth + 1);
        Value item = readValue(depth + 1);
        data->fields.put(key.toString(), std::move(item));
    }
    complete_[slot] = true;
    return v;
}

// Accepts exactly one value that fills the whole input; trailing bytes are an error, reported at
// the first of them.
Value decodeAmf3(const uint8_t* data, size_t size, size_t maxValues)
{
    Amf3Reader r(data, size, 0, maxValues);
    Value v = r.read();
    if (!r.atEnd())
        throw DecodeError("AMF3: bytes left after the value", r.position());
    return v;
}

} // namespace platform
