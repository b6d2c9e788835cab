/*
 * Implements an insertion-ordered map and the dynamic value type built on it, with number and text
 * conversions by ECMAScript rules. The map's entries live in a vector, and past 16 of them a hash
 * table of entry positions is kept beside it, so code that adds, removes or moves entries must
 * update both. Property access on values splits lists into a dense vector and a map of text keys,
 * with parseArrayIndex() deciding which part a key reaches. Numeric conversion of text and lists
 * runs through stringToNumber(), and integer wrapping through doubleToInt32(). Comparison and
 * cloning walk nested containers recursively.
 */
#include "platform/value/Value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace platform {

// ---- OrderedMap ----

namespace {
// The largest size_t, which no entry position can reach, so indexOf() can report a miss without a
// second result.
constexpr size_t kNotFound = static_cast<size_t>(-1);
size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }
} // namespace

// Scans the entries while there is no index, otherwise probes the table linearly from the key's
// hash. The probe loop has no end test of its own: it stops because the table is at least twice
// the entry count, so a free slot always exists. Letting the table fill up would make a lookup of
// an absent key spin forever.
size_t OrderedMap::indexOf(std::string_view key) const
{
    if (slots_.empty()) {
        // Length and first byte settle most mismatches without a call to memcmp.
        for (size_t i = 0; i < entries_.size(); ++i) {
            const std::string& k = entries_[i].first;
            // The test for an empty key comes before k[0] and key[0] are read, since an empty view
            // has no first byte.
            if (k.size() == key.size() && (key.empty() || (k[0] == key[0] && std::memcmp(k.data(), key.data(), key.size()) == 0)))
                return i;
        }
        return kNotFound;
    }
    // The table size is a power of two, so this mask replaces a modulo and also wraps the probe
    // from the last slot to the first.
    size_t mask = slots_.size() - 1;
    for (size_t h = hashKey(key) & mask;; h = (h + 1) & mask) {
        uint32_t s = slots_[h];
        if (s == 0)
            return kNotFound;
        if (entries_[s - 1].first == key)
            return s - 1;
    }
}

// Builds the table afresh from the entry vector, sized for forCount entries, which must not be
// below the current count. Capacity doubles from 16 until it is at least twice forCount: 17
// entries need 34 slots and get 64. Old slots are dropped, so this is also how positions are
// corrected after entries have shifted.
void OrderedMap::rebuildIndex(size_t forCount)
{
    size_t cap = 16;
    while (cap < forCount * 2)
        cap *= 2;
    slots_.assign(cap, 0);
    size_t mask = cap - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        size_t h = hashKey(entries_[i].first) & mask;
        while (slots_[h] != 0)
            h = (h + 1) & mask;
        // Positions are stored plus one because zero marks a free slot.
        slots_[h] = static_cast<uint32_t>(i + 1);
    }
}

// Keeps the index in step after an entry was appended.
void OrderedMap::indexLast()
{
    // Without a table the map is still small. The 17th entry is the one that creates it, and
    // rebuildIndex() then covers the new entry too.
    if (slots_.empty()) {
        if (entries_.size() > kSearchedInPlace)
            rebuildIndex(entries_.size());
        return;
    }
    // Keeps the table at most half full. With 64 slots, the 33rd entry gives 66 > 64 and triggers
    // a rebuild to 128.
    if (entries_.size() * 2 > slots_.size()) {
        rebuildIndex(entries_.size());
        return;
    }
    size_t mask = slots_.size() - 1;
    size_t h = hashKey(entries_.back().first) & mask;
    while (slots_[h] != 0)
        h = (h + 1) & mask;
    slots_[h] = static_cast<uint32_t>(entries_.size());
}

bool OrderedMap::contains(std::string_view key) const { return indexOf(key) != kNotFound; }

// The pointer leads into the entry vector, so a later insertion, erase or clear can invalidate it.
const Value* OrderedMap::find(std::string_view key) const
{
    size_t i = indexOf(key);
    return i == kNotFound ? nullptr : &entries_[i].second;
}

Value* OrderedMap::find(std::string_view key)
{
    size_t i = indexOf(key);
    return i == kNotFound ? nullptr : &entries_[i].second;
}

// The key must be known to be absent before appending, because indexLast() does not look for
// duplicates. The returned reference can dangle after the next insertion, when the vector may
// reallocate.
Value& OrderedMap::operator[](std::string_view key)
{
    size_t i = indexOf(key);
    if (i != kNotFound)
        return entries_[i].second;
    entries_.emplace_back(std::string(key), Value());
    indexLast();
    return entries_.back().second;
}

// Overwriting an existing key leaves it at its original place in the order.
void OrderedMap::set(std::string_view key, Value v) { (*this)[key] = std::move(v); }

// Gives the same result as set() but avoids copying the key. It has two paths: a plain lookup and
// append when there is no table or the table must grow, and a single combined probe otherwise.
void OrderedMap::put(std::string&& key, Value&& v)
{
    // Matches the growth test in indexLast(), applied before the append: with 64 slots, a 32nd
    // entry still takes the short path and a 33rd goes through here so that the table is rebuilt.
    if (slots_.empty() || entries_.size() + 1 > slots_.size() / 2) {
        size_t i = indexOf(key);
        if (i != kNotFound) {
            entries_[i].second = std::move(v);
            return;
        }
        entries_.emplace_back(std::move(key), std::move(v));
        indexLast();
        return;
    }
    // Indexed and no rebuild due: the probe that misses ends on the slot the key takes, so the
    // key is hashed once.
    size_t mask = slots_.size() - 1;
    size_t h = hashKey(key) & mask;
    for (;; h = (h + 1) & mask) {
        uint32_t s = slots_[h];
        if (s == 0)
            break;
        if (entries_[s - 1].first == key) {
            entries_[s - 1].second = std::move(v);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(v));
    // Slot h is still the free one found above, as the append touched only the entry vector. The
    // new size equals the new position plus one.
    slots_[h] = static_cast<uint32_t>(entries_.size());
}

// Takes time proportional to the map size, because the order is kept by shifting later entries
// down.
bool OrderedMap::erase(std::string_view key)
{
    size_t pos = indexOf(key);
    if (pos == kNotFound)
        return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    // Each entry after the erased one has moved, so the stored positions are stale. They are
    // either discarded, when the map is small enough to scan again, or recomputed as a whole.
    if (entries_.size() <= kSearchedInPlace)
        slots_.clear();
    else
        rebuildIndex(entries_.size());
    return true;
}

// Both vectors must be emptied together, or slots would point at entries that are gone. This also
// gives up a table made by reserve(), so the map starts again in scanning mode.
void OrderedMap::clear()
{
    entries_.clear();
    slots_.clear();
}

// Building the table up front spares the repeated rebuilds of a growing map: reserve(100) makes
// 256 slots, enough for 128 entries. A map that already has a large enough table keeps it.
void OrderedMap::reserve(size_t n)
{
    entries_.reserve(n);
    if (n > kSearchedInPlace && slots_.size() < n * 2)
        rebuildIndex(n);
}

// ---- number helpers ----

int32_t doubleToInt32(double d)
{
    // NaN and infinities have no remainder to take, and converting them to an integer type would
    // be undefined behaviour.
    if (!std::isfinite(d))
        return 0;
    double t = std::trunc(d);
    // fmod keeps the sign of its first argument, so a negative remainder is lifted into 0 to 2^32
    // - 1 before the cast. For example, -1 becomes 4294967295, which reads as -1 again when taken
    // as signed; 2147483648 becomes -2147483648.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0)
        m += 4294967296.0;
    uint32_t u = static_cast<uint32_t>(m);
    return static_cast<int32_t>(u);
}

// Splits the shortest scientific form into a digit string and a decimal point position n, then
// picks a layout from n and the digit count k. The sign is added separately, which is why the
// digits are made from the absolute value.
std::string numberToString(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d < 0 ? "-Infinity" : "Infinity";
    // Negative zero also compares equal to 0, so it prints without a sign.
    if (d == 0)
        return "0";
    // Shortest digits that round-trip, then laid out by the language's rules.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    auto epos = sci.find('e');
    std::string mant = sci.substr(0, epos);
    // stoi accepts the plus sign and leading zeros that to_chars writes, so "+03" gives 3.
    int exp = std::stoi(sci.substr(epos + 1));
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int k = static_cast<int>(digits.size());
    int n = exp + 1; // position of the decimal point
    std::string out = d < 0 ? "-" : "";
    // Whole numbers are padded with zeros: 1500 has digits "15", k = 2 and n = 4, so two zeros
    // follow. 1e21 has n = 22 and falls through to the exponent form.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 12.5 has digits "125" and n = 2, giving "12" and "5".
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions get -n zeros after the point: 0.000001 has n = -5, so five zeros precede
        // the "1". 1e-7 has n = -6 and takes the exponent form.
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        // One digit stands before the point, so the printed exponent is n - 1, and the point is
        // left out when there is only that digit: "1e+21", but "1.25e+30".
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += (n - 1) >= 0 ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

static bool isJsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Trims first, then tries hex, "Infinity" and decimal in that order. Text that is empty or only
// white space gives 0, while a lone sign reaches from_chars with nothing to parse and gives NaN.
double stringToNumber(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isJsSpace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && isJsSpace(static_cast<unsigned char>(s[e - 1])))
        --e;
    s = s.substr(b, e - b);
    if (s.empty())
        return 0.0;
    // Needs at least one character after the prefix, so a bare "0x" goes on to the decimal checks
    // and becomes NaN. So does a signed form such as "-0x10", since the prefix is looked for at
    // the very start.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            char c = s[i];
            int dgt;
            if (c >= '0' && c <= '9')
                dgt = c - '0';
            else if (c >= 'a' && c <= 'f')
                dgt = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                dgt = c - 'A' + 10;
            else
                return std::numeric_limits<double>::quiet_NaN();
            // Accumulating in a double lets long hex text lose precision instead of wrapping:
            // "0x1F" is 1 * 16 + 15 = 31.
            v = v * 16 + dgt;
        }
        return v;
    }
    std::string_view body = s;
    bool neg = false;
    // The sign is taken off here because from_chars does not accept a leading plus; it is put back
    // on the result.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity")
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // Only decimal literal characters: from_chars would also take "inf" and "nan".
    for (char c : body)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the language does.
        bool tiny = body.find_first_of("eE") != std::string_view::npos &&
                    body.find('-', body.find_first_of("eE")) != std::string_view::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        // "5." and ".5" are numbers for the language; from_chars takes both, anything else is not.
        return std::numeric_limits<double>::quiet_NaN();
    }
    return neg ? -v : v;
}

// Accepts just the spelling that std::to_string() would give for the number, so text keys and
// numeric indices name the same element. The index argument is written only on success; callers
// must not read it otherwise.
bool parseArrayIndex(std::string_view key, size_t& index)
{
    // Ten digits are enough for any 32-bit index, and this limit keeps the 64-bit sum below from
    // overflowing.
    if (key.empty() || key.size() > 10)
        return false;
    if (key.size() > 1 && key[0] == '0')
        return false;
    uint64_t v = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v >= 4294967295ull) // the largest index is 2^32 - 2
        return false;
    index = static_cast<size_t>(v);
    return true;
}

// ---- Value ----

Value Value::array() { return Value(std::make_shared<ArrayData>()); }

Value Value::array(std::vector<Value> items)
{
    auto a = std::make_shared<ArrayData>();
    a->dense = std::move(items);
    return Value(std::move(a));
}

Value Value::object(std::string className)
{
    auto o = std::make_shared<ObjectData>();
    o->className = std::move(className);
    return Value(std::move(o));
}

Value Value::bytes(Bytes data) { return Value(std::make_shared<Bytes>(std::move(data))); }

Value Value::date(double msSinceEpoch) { return Value(DateTag{msSinceEpoch}); }

// type() is the position of the active alternative in the variant, so the enum and the variant
// must list their kinds in the same order for this and the other switches to work.
const char* Value::typeName() const
{
    switch (type()) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Double: return "double";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
    case Type::Bytes: return "bytes";
    case Type::Date: return "date";
    }
    return "?";
}

bool Value::toBoolean() const
{
    switch (type()) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Bool: return asBool();
    case Type::Int: return asInt() != 0;
    case Type::Double: {
        double d = asDouble();
        return !(d == 0 || std::isnan(d));
    }
    case Type::String: return !asString().empty();
    // Lists, objects, byte arrays and dates are true even when empty or zero.
    default: return true;
    }
}

double Value::toNumber() const
{
    switch (type()) {
    case Type::Undefined: return std::numeric_limits<double>::quiet_NaN();
    case Type::Null: return 0.0;
    case Type::Bool: return asBool() ? 1.0 : 0.0;
    case Type::Int: return asInt();
    case Type::Double: return asDouble();
    case Type::String: return stringToNumber(asString());
    case Type::Date: return dateMs();
    case Type::Array: {
        // A list converts through its text form: [] -> 0, [7] -> 7, [1,2] -> NaN.
        return stringToNumber(toString());
    }
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

int32_t Value::toInt32() const
{
    if (isInt())
        return asInt();
    return doubleToInt32(toNumber());
}

// Reinterprets the same 32 bits, so -1 becomes 4294967295.
uint32_t Value::toUint32() const { return static_cast<uint32_t>(toInt32()); }

// A list is joined from its dense part alone, with nested values converted recursively;
// associative keys do not appear. Bytes are taken over as they are, with no encoding step, and a
// date gives its milliseconds as a number.
std::string Value::toString() const
{
    switch (type()) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Bool: return asBool() ? "true" : "false";
    case Type::Int: return std::to_string(asInt());
    case Type::Double: return numberToString(asDouble());
    case Type::String: return asString();
    case Type::Array: {
        std::string out;
        const auto& d = arrayData().dense;
        for (size_t i = 0; i < d.size(); ++i) {
            if (i)
                out += ',';
            // Undefined and null elements leave an empty place between commas: [1, null, 3] gives
            // "1,,3".
            if (!d[i].isNullish())
                out += d[i].toString();
        }
        return out;
    }
    case Type::Object: return "[object " + (objectData().className.empty() ? std::string("Object") : objectData().className) + "]";
    case Type::Bytes: return std::string(bytesData().begin(), bytesData().end());
    case Type::Date: return numberToString(dateMs());
    }
    return {};
}

// Returns a copy of the value, but a container inside it is still shared, so changes made through
// the result show in the original.
Value Value::get(std::string_view key) const
{
    if (isObject()) {
        const Value* v = objectData().fields.find(key);
        return v ? *v : Value();
    }
    if (isArray()) {
        size_t idx;
        if (parseArrayIndex(key, idx)) {
            const auto& d = arrayData().dense;
            if (idx < d.size())
                return d[idx];
        }
        // An index beyond the dense part is looked up here as well, because set() stores far-out
        // indices under their text form.
        const Value* v = arrayData().assoc.find(key);
        return v ? *v : Value();
    }
    return Value();
}

Value Value::get(size_t index) const
{
    if (isArray()) {
        const auto& d = arrayData().dense;
        if (index < d.size())
            return d[index];
        const Value* v = arrayData().assoc.find(std::to_string(index));
        return v ? *v : Value();
    }
    if (isObject())
        return get(std::to_string(index));
    return Value();
}

bool Value::has(std::string_view key) const
{
    if (isObject())
        return objectData().fields.contains(key);
    if (isArray()) {
        size_t idx;
        if (parseArrayIndex(key, idx) && idx < arrayData().dense.size())
            return true;
        return arrayData().assoc.contains(key);
    }
    return false;
}

void Value::set(std::string_view key, Value v)
{
    if (isObject()) {
        objectData().fields.set(key, std::move(v));
        return;
    }
    if (isArray()) {
        size_t idx;
        if (parseArrayIndex(key, idx)) {
            set(idx, std::move(v));
            return;
        }
        arrayData().assoc.set(key, std::move(v));
    }
}

// Stores into the dense part when the index is inside it or at most kMaxDenseGrowth past its end,
// filling the gap with undefined. With a length of 10, index 4106 still grows the list and 4107
// goes to the associative part as text. Objects use the index as a text field name.
void Value::set(size_t index, Value v)
{
    if (isObject()) {
        objectData().fields.set(std::to_string(index), std::move(v));
        return;
    }
    if (!isArray())
        return;
    auto& a = arrayData();
    if (index < a.dense.size()) {
        a.dense[index] = std::move(v);
    } else if (index <= a.dense.size() + kMaxDenseGrowth) {
        size_t oldSize = a.dense.size();
        a.dense.resize(index + 1);
        a.dense[index] = std::move(v);
        // Elements kept associative because they lay too far out now belong to the dense part.
        for (size_t i = oldSize; i < index && !a.assoc.empty(); ++i) {
            std::string k = std::to_string(i);
            if (Value* old = a.assoc.find(k)) {
                a.dense[i] = std::move(*old);
                a.assoc.erase(k);
            }
        }
    } else {
        a.assoc.set(std::to_string(index), std::move(v));
    }
}

bool Value::remove(std::string_view key)
{
    if (isObject())
        return objectData().fields.erase(key);
    if (isArray()) {
        size_t idx;
        auto& a = arrayData();
        if (parseArrayIndex(key, idx) && idx < a.dense.size()) {
            // delete leaves a hole, as the language does
            a.dense[idx] = Value();
            return true;
        }
        return a.assoc.erase(key);
    }
    return false;
}

// Text length counts the bytes of the stored string, not its characters.
size_t Value::length() const
{
    switch (type()) {
    case Type::Array: return arrayData().dense.size();
    case Type::Object: return objectData().fields.size();
    case Type::Bytes: return bytesData().size();
    case Type::String: return asString().size();
    default: return 0;
    }
}

// Does nothing on a value that is not a list.
void Value::push(Value v)
{
    if (isArray())
        arrayData().dense.push_back(std::move(v));
}

// Returns copies, so the caller may change the value while going through the keys. For a list [5,
// undefined, 7] the dense part contributes "0" and "2".
std::vector<std::string> Value::keys() const
{
    std::vector<std::string> out;
    if (isObject()) {
        out.reserve(objectData().fields.size());
        for (const auto& [k, v] : objectData().fields)
            out.push_back(k);
    } else if (isArray()) {
        const auto& a = arrayData();
        for (size_t i = 0; i < a.dense.size(); ++i)
            if (!a.dense[i].isUndefined())
                out.push_back(std::to_string(i));
        for (const auto& [k, v] : a.assoc)
            out.push_back(k);
    }
    return out;
}

static bool mapsEqual(const OrderedMap& a, const OrderedMap& b, bool ordered)
{
    if (a.size() != b.size())
        return false;
    if (ordered) {
        auto ia = a.begin();
        for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib)
            if (ia->first != ib->first || !(ia->second == ib->second))
                return false;
        return true;
    }
    // Keys are unique within a map and the sizes already match, so finding each key of one map in
    // the other is enough. Field order does not matter this way: {a: 1, b: 2} equals {b: 2, a: 1}.
    for (const auto& [k, v] : a) {
        const Value* o = b.find(k);
        if (!o || !(v == *o))
            return false;
    }
    return true;
}

bool Value::operator==(const Value& o) const
{
    // Kinds must match before contents are looked at, so the int 1 and the double 1.0 are unequal.
    if (type() != o.type())
        return false;
    switch (type()) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Bool: return asBool() == o.asBool();
    case Type::Int: return asInt() == o.asInt();
    case Type::Double: {
        double a = asDouble(), b = o.asDouble();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Type::String: return asString() == o.asString();
    case Type::Date: return dateMs() == o.dateMs();
    case Type::Bytes: return bytesPtr() == o.bytesPtr() || bytesData() == o.bytesData();
    case Type::Array: {
        // Two values sharing one list are equal without walking it; otherwise both the dense and
        // the associative parts must match.
        if (arrayPtr() == o.arrayPtr())
            return true;
        const auto& a = arrayData();
        const auto& b = o.arrayData();
        return a.dense == b.dense && mapsEqual(a.assoc, b.assoc, false);
    }
    case Type::Object: {
        if (objectPtr() == o.objectPtr())
            return true;
        const auto& a = objectData();
        const auto& b = o.objectData();
        return a.className == b.className && mapsEqual(a.fields, b.fields, false);
    }
    }
    return false;
}

// A list and its clone() are equal under == but not identical, since containers are compared by
// address here. Text still compares by content, and NaN is identical to NaN.
bool Value::identical(const Value& o) const
{
    if (type() != o.type())
        return false;
    switch (type()) {
    case Type::Array: return arrayPtr() == o.arrayPtr();
    case Type::Object: return objectPtr() == o.objectPtr();
    case Type::Bytes: return bytesPtr() == o.bytesPtr();
    default: return *this == o;
    }
}

namespace {
// Copies a graph of values, with seen mapping the address of each source container to its copy.
// The addresses remain valid as keys because the source keeps its containers alive during the
// walk.
struct Cloner {
    std::unordered_map<const void*, Value> seen;

    Value run(const Value& v)
    {
        switch (v.type()) {
        case Value::Type::Array: {
            const void* key = v.arrayPtr().get();
            if (auto it = seen.find(key); it != seen.end())
                return it->second;
            auto a = std::make_shared<ArrayData>();
            Value out(a);
            // Must come before the children are visited: a list that contains itself then finds
            // its own copy here instead of recursing forever. The registered value shares storage
            // with a, so elements added below show up in it.
            seen.emplace(key, out);
            const auto& src = v.arrayData();
            a->dense.reserve(src.dense.size());
            for (const auto& e : src.dense)
                a->dense.push_back(run(e));
            for (const auto& [k, e] : src.assoc)
                a->assoc.set(k, run(e));
            return out;
        }
        case Value::Type::Object: {
            const void* key = v.objectPtr().get();
            if (auto it = seen.find(key); it != seen.end())
                return it->second;
            auto o = std::make_shared<ObjectData>();
            Value out(o);
            // Registered while still empty for the same reason as with lists, so fields that refer
            // back to this object resolve to the copy.
            seen.emplace(key, out);
            const auto& src = v.objectData();
            o->className = src.className;
            o->fields.reserve(src.fields.size());
            for (const auto& [k, e] : src.fields)
                o->fields.set(k, run(e));
            return out;
        }
        case Value::Type::Bytes: {
            const void* key = v.bytesPtr().get();
            if (auto it = seen.find(key); it != seen.end())
                return it->second;
            Value out = Value::bytes(v.bytesData());
            seen.emplace(key, out);
            return out;
        }
        // The remaining kinds are held inside the value itself, so a plain copy is already
        // independent.
        default: return v;
        }
    }
};
} // namespace

// Uses a new Cloner for each call, so sharing is preserved within one clone but two clones have no
// containers in common.
Value Value::clone() const
{
    Cloner c;
    return c.run(*this);
}

} // namespace platform
