/*
 * Encodes remoting packets to bytes and decodes them: a version, then counted headers and counted
 * messages, each carrying one value. The encoder writes little AMF0 itself and puts values behind
 * a marker that switches to AMF3. The decoder walks the buffer with Amf0Reader, which lends the
 * same buffer to an Amf3Reader at each switch and takes the position back afterwards. Reference
 * tables start afresh for each header and body, while the value budget runs through the whole
 * packet.
 */
#include "platform/value/Remoting.h"

#include "platform/value/Amf3.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

// Type bytes in front of AMF0 values. The encoder emits only kStrictArray and kAvmPlus; the others
// are needed for reading. kObjectEnd is valid only after an empty key, so as the start of a value
// it is refused.
enum Amf0Marker : uint8_t {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kNull = 0x05,
    kUndefined = 0x06,
    kReference = 0x07,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0A,
    kDate = 0x0B,
    kLongString = 0x0C,
    kXmlDocument = 0x0F,
    kTypedObject = 0x10,
    kAvmPlus = 0x11,
};

constexpr int kMaxDepth = Amf3Reader::kMaxDepth;

// Numbers go out high byte first: 0x0102 becomes 01 02.
void putU16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putU32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Overwrites four bytes that must already be in out, in the byte order of putU32.
void patchU32(Bytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The length prefix has 16 bits. A longer name is refused before anything is written, because a
// cut-off length would make a reader take the rest of the name for the next fields.
void putUtf8(Bytes& out, const std::string& s)
{
    if (s.size() > 0xFFFF)
        throw std::invalid_argument("AMF0: name longer than 65535 bytes");
    putU16(out, static_cast<uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// One header value or body: AMF0 around values switched to AMF3, sharing one set of AMF3
// reference tables, as a remoting endpoint expects within one body.
void writeBody(Bytes& out, const Value& v)
{
    Amf3Writer w;
    // The writer keeps everything it has written, so only the bytes added by this item are copied.
    // The marker goes straight to out, as it belongs to AMF0 and not to the AMF3 stream.
    auto switched = [&](const Value& item) {
        out.push_back(kAvmPlus);
        size_t before = w.bytes().size();
        w.write(item);
        out.insert(out.end(), w.bytes().begin() + static_cast<std::ptrdiff_t>(before), w.bytes().end());
    };
    // A plain list becomes an AMF0 list whose elements each switch to AMF3. The list itself never
    // reaches the AMF3 writer and so takes no index in its object table. Everything else, lists
    // with associative entries included, goes whole behind one marker.
    if (v.isArray() && v.arrayData().assoc.empty()) {
        const auto& dense = v.arrayData().dense;
        if (dense.size() > std::numeric_limits<uint32_t>::max())
            throw std::invalid_argument("AMF0: list too long");
        out.push_back(kStrictArray);
        putU32(out, static_cast<uint32_t>(dense.size()));
        for (const Value& item : dense)
            switched(item);
    } else {
        switched(v);
    }
}

// Holds two cursors over one buffer: pos_ for AMF0 and the one inside amf3_. They are brought
// together only around a kAvmPlus value, so amf3_.position() means nothing for AMF0 between such
// values.
class Amf0Reader {
public:
    // The AMF0 values spend the same value budget as the AMF3 ones inside them.
    Amf0Reader(const uint8_t* data, size_t size, size_t maxValues)
        : data_(data), size_(size), amf3_(data, size, 0, maxValues)
    {
    }

    size_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= size_; }
    [[noreturn]] void fail(const std::string& what) const { throw DecodeError("AMF0: " + what, pos_); }

    void need(size_t n) const
    {
        // Subtracting avoids the overflow that pos_ + n could have. It relies on pos_ never
        // passing size_, which holds because reads check before they advance.
        if (n > size_ - pos_)
            fail("truncated input");
    }
    uint8_t u8()
    {
        need(1);
        return data_[pos_++];
    }
    uint16_t u16()
    {
        need(2);
        uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t u32()
    {
        need(4);
        uint32_t v = (uint32_t(data_[pos_]) << 24) | (uint32_t(data_[pos_ + 1]) << 16) |
                     (uint32_t(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
        pos_ += 4;
        return v;
    }
    // Builds the IEEE 754 bits from the high byte down, so the result does not depend on the byte
    // order of the machine.
    double number()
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
    std::string text(size_t len)
    {
        // Checked before the string is made, so a huge announced length fails without allocating
        // memory for it.
        need(len);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), len);
        pos_ += len;
        return s;
    }
    std::string utf8() { return text(u16()); }

    // Each header and body starts with fresh reference tables.
    void resetTables()
    {
        objects_.clear();
        complete_.clear();
        amf3_.resetReferences();
    }

    // Reads one value of any kind, recursing for containers. On return pos_ stands just after the
    // value, which the callers rely on because nothing else marks where it ends.
    Value value(int depth)
    {
        if (depth > kMaxDepth)
            fail("nesting too deep");
        size_t start = pos_;
        uint8_t marker = u8();
        if (marker != kAvmPlus) // the AMF3 reader charges its own
            charge(1);
        switch (marker) {
        case kNumber: return Value(number());
        case kBoolean: return Value(u8() != 0);
        case kString: return Value(text(u16()));
        case kLongString:
        case kXmlDocument: return Value(text(u32()));
        case kNull: return Value(nullptr);
        case kUndefined: return Value();
        case kDate: {
            double ms = number();
            u16(); // time zone: unused by every writer, ignored by readers
            return Value::date(ms);
        }
        // Indices count AMF0 objects and both kinds of list in the order their markers appear, so
        // an outer container comes before those inside it: an object holding a list has 0, the
        // list 1. Containers read through AMF3 are not counted.
        case kReference: {
            uint16_t index = u16();
            if (index >= objects_.size())
                fail("reference out of range");
            // A container that refers to itself or to one around it would form a cycle, which
            // shared ownership could not free.
            if (!complete_[index])
                fail("reference to an object still being read");
            return objects_[index];
        }
        case kObject:
        case kTypedObject: {
            // One unit was charged with the marker; these three bring the container to the full
            // cost of four.
            charge(Amf3Reader::kContainerCost - 1);
            auto o = std::make_shared<ObjectData>();
            Value v(o);
            // The slot is taken before the class name and fields are read, or containers nested
            // inside would get the index of this one.
            size_t slot = addSlot(v);
            if (marker == kTypedObject)
                o->className = utf8();
            for (;;) {
                std::string key = utf8();
                // An empty key ends the fields and must be followed by the end marker, so an empty
                // field name cannot occur here.
                if (key.empty()) {
                    if (u8() != kObjectEnd)
                        fail("object without its end marker");
                    break;
                }
                o->fields.set(key, value(depth + 1));
            }
            complete_[slot] = true;
            return v;
        }
        case kEcmaArray: {
            charge(Amf3Reader::kContainerCost - 1);
            auto a = std::make_shared<ArrayData>();
            Value v(a);
            size_t slot = addSlot(v);
            u32(); // the count is a hint only; the end marker decides
            for (;;) {
                std::string key = utf8();
                if (key.empty()) {
                    if (u8() != kObjectEnd)
                        fail("array without its end marker");
                    break;
                }
                a->assoc.set(key, value(depth + 1));
            }
            // Index keys become list elements once all entries are known: keys "0", "1" and "name"
            // leave two dense elements and one associative entry.
            foldIndexKeys(*a);
            complete_[slot] = true;
            return v;
        }
        case kStrictArray: {
            charge(Amf3Reader::kContainerCost - 1);
            auto a = std::make_shared<ArrayData>();
            Value v(a);
            size_t slot = addSlot(v);
            uint32_t count = u32();
            // Only checks and consumes nothing. It has to come before reserve, so that a count
            // such as 4294967295 in a short input fails instead of asking for that much memory.
            need(count); // one byte at least per element
            a->dense.reserve(count);
            for (uint32_t i = 0; i < count; ++i)
                a->dense.push_back(value(depth + 1));
            complete_[slot] = true;
            return v;
        }
        case kAvmPlus: {
            // Moving the AMF3 reader keeps its tables, so a later element of the same body can
            // refer to strings and objects of an earlier one. Passing depth + 1 makes both formats
            // share one nesting limit.
            amf3_.seek(pos_);
            Value v = amf3_.read(depth + 1);
            pos_ = amf3_.position();
            return v;
        }
        default:
            // Steps back so that the error names the offset of the marker and not the byte after
            // it.
            pos_ = start;
            fail("unsupported marker " + std::to_string(marker));
        }
    }

private:
    // Rethrown through fail() so that the error carries the AMF0 position; the AMF3 reader's own
    // position is still where it last stopped.
    void charge(size_t n)
    {
        try {
            amf3_.chargeValues(n);
        } catch (const DecodeError&) {
            fail("more values than the limit");
        }
    }

    size_t addSlot(const Value& v)
    {
        objects_.push_back(v);
        complete_.push_back(false);
        return objects_.size() - 1;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::vector<Value> objects_;
    // Parallel to objects_: false while the container at that index is still being read.
    std::vector<bool> complete_;
    Amf3Reader amf3_;
};

// The announced byte length of a header or body is only a hint: writers put -1 or wrong counts
// there, and endpoints go by the value's own encoding.
Value readSized(Amf0Reader& r, uint32_t)
{
    r.resetTables();
    // Nesting starts at 0 for each header and body, unlike the value budget, which is not
    // refilled.
    return r.value(0);
}

} // namespace

Bytes encodeRemoting(const RemotingPacket& packet)
{
    // Both counts are 16-bit fields, so more than 65535 entries could not be announced.
    if (packet.headers.size() > 0xFFFF || packet.messages.size() > 0xFFFF)
        throw std::invalid_argument("AMF0: too many headers or messages");
    Bytes out;
    putU16(out, packet.version);
    putU16(out, static_cast<uint16_t>(packet.headers.size()));
    for (const RemotingHeader& h : packet.headers) {
        putUtf8(out, h.name);
        out.push_back(h.mustUnderstand ? 1 : 0);
        // The length is known only after the value is written, so four zero bytes hold its place.
        // The place is kept as an index because out may reallocate as it grows.
        size_t lengthAt = out.size();
        putU32(out, 0);
        size_t start = out.size();
        // A header value is a single AMF3 value even when it is a list; only message bodies get
        // the AMF0 list of writeBody.
        out.push_back(kAvmPlus);
        Amf3Writer w;
        w.write(h.value);
        out.insert(out.end(), w.bytes().begin(), w.bytes().end());
        patchU32(out, lengthAt, static_cast<uint32_t>(out.size() - start));
    }
    putU16(out, static_cast<uint16_t>(packet.messages.size()));
    for (const RemotingMessage& m : packet.messages) {
        putUtf8(out, m.target);
        putUtf8(out, m.response);
        size_t lengthAt = out.size();
        putU32(out, 0);
        size_t start = out.size();
        writeBody(out, m.body);
        // The length counts from the first marker of the body, and not the four length bytes
        // themselves.
        patchU32(out, lengthAt, static_cast<uint32_t>(out.size() - start));
    }
    return out;
}

// Reads the fields in the order encodeRemoting writes them. maxValues covers all headers and
// messages together, so many small bodies cannot exceed it any more than a large one.
RemotingPacket decodeRemoting(const uint8_t* data, size_t size, size_t maxValues)
{
    Amf0Reader r(data, size, maxValues);
    RemotingPacket p;
    p.version = r.u16();
    uint16_t headerCount = r.u16();
    // Nothing is reserved from the announced count; one that is too high runs into the end of the
    // input and fails there.
    for (uint16_t i = 0; i < headerCount; ++i) {
        RemotingHeader h;
        h.name = r.utf8();
        h.mustUnderstand = r.u8() != 0;
        uint32_t length = r.u32();
        h.value = readSized(r, length);
        p.headers.push_back(std::move(h));
    }
    uint16_t messageCount = r.u16();
    for (uint16_t i = 0; i < messageCount; ++i) {
        RemotingMessage m;
        m.target = r.utf8();
        m.response = r.utf8();
        uint32_t length = r.u32();
        m.body = readSized(r, length);
        p.messages.push_back(std::move(m));
    }
    // As the byte lengths are ignored, leftover bytes are the sign that the counts and the
    // contents disagree.
    if (!r.atEnd())
        r.fail("bytes left after the last message");
    return p;
}

} // namespace platform
