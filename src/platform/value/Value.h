#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Value;

// Keys in insertion order with O(1) lookup: stored records and AMF round trips depend on the order.
// Small maps (most records) are searched in place; larger ones get an index of entry positions,
// so neither needs an allocation per key.
class OrderedMap {
public:
    using Entry = std::pair<std::string, Value>;

    // Defined below Value: clang needs the element type complete to size the vector.
    size_t size() const;
    bool empty() const;
    bool contains(std::string_view key) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Inserts at the end when absent; returns the slot.
    Value& operator[](std::string_view key);
    void set(std::string_view key, Value v);
    // As set(), moving the key and value in (for decoders).
    void put(std::string&& key, Value&& v);
    bool erase(std::string_view key);
    void clear();
    void reserve(size_t n);

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    std::vector<Entry>::iterator begin() { return entries_.begin(); }
    std::vector<Entry>::iterator end() { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    static constexpr size_t kSearchedInPlace = 16;

    size_t indexOf(std::string_view key) const;
    void indexLast();
    void rebuildIndex(size_t forCount);

    std::vector<Entry> entries_;
    // Open addressing over entry positions + 1 (0 is free); empty while the map is small.
    std::vector<uint32_t> slots_;
};

// A list: a dense part indexed from 0 and an associative part of text keys (as AMF3 and the
// runtime's lists have). Holes in the dense part are undefined values.
struct ArrayData {
    std::vector<Value> dense;
    OrderedMap assoc;
};

// A keyed object: ordered fields and an optional class name (empty for anonymous objects).
struct ObjectData {
    std::string className;
    OrderedMap fields;
};

using Bytes = std::vector<uint8_t>;

// The one dynamic type for plain data: event data, records, storage, AMF and JSON.
// Lists, objects and byte arrays are shared by reference, as the runtime's objects are;
// clone() makes a deep copy. Undefined stays apart from null and int apart from double.
class Value {
public:
    enum class Type : uint8_t { Undefined, Null, Bool, Int, Double, String, Array, Object, Bytes, Date };

    struct DateTag { double ms; };

    Value() = default;
    Value(std::nullptr_t) : v_(NullT{}) {}
    Value(bool b) : v_(b) {}
    Value(int32_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(float d) : v_(static_cast<double>(d)) {}
    Value(const char* s) : v_(std::in_place_type<std::string>, s ? s : "") {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::in_place_type<std::string>, s) {}
    // Other whole numbers: an int when they fit in 32 bits, else a double.
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int32_t>, int> = 0>
    Value(T i)
    {
        if (static_cast<long double>(i) >= INT32_MIN && static_cast<long double>(i) <= INT32_MAX)
            v_ = static_cast<int32_t>(i);
        else
            v_ = static_cast<double>(i);
    }
    Value(std::shared_ptr<ArrayData> a) : v_(a ? Var(std::move(a)) : Var(NullT{})) {}
    Value(std::shared_ptr<ObjectData> o) : v_(o ? Var(std::move(o)) : Var(NullT{})) {}
    Value(std::shared_ptr<Bytes> b) : v_(b ? Var(std::move(b)) : Var(NullT{})) {}

    static Value undefined() { return Value(); }
    static Value null() { return Value(nullptr); }
    static Value array();
    static Value array(std::vector<Value> items);
    static Value object(std::string className = {});
    static Value bytes(Bytes data = {});
    static Value date(double msSinceEpoch);

    Type type() const { return static_cast<Type>(v_.index()); }
    const char* typeName() const;

    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    bool isNullish() const { return isUndefined() || isNull(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isDate() const { return type() == Type::Date; }

    // Checked access: throws std::bad_variant_access on the wrong kind.
    bool asBool() const { return std::get<bool>(v_); }
    int32_t asInt() const { return std::get<int32_t>(v_); }
    double asDouble() const { return std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    double dateMs() const { return std::get<DateTag>(v_).ms; }
    ArrayData& arrayData() const { return *std::get<std::shared_ptr<ArrayData>>(v_); }
    ObjectData& objectData() const { return *std::get<std::shared_ptr<ObjectData>>(v_); }
    Bytes& bytesData() const { return *std::get<std::shared_ptr<Bytes>>(v_); }
    const std::shared_ptr<ArrayData>& arrayPtr() const { return std::get<std::shared_ptr<ArrayData>>(v_); }
    const std::shared_ptr<ObjectData>& objectPtr() const { return std::get<std::shared_ptr<ObjectData>>(v_); }
    const std::shared_ptr<Bytes>& bytesPtr() const { return std::get<std::shared_ptr<Bytes>>(v_); }

    // The language's conversions (ECMAScript rules).
    bool toBoolean() const;          // false for undefined, null, false, 0, NaN, ""
    double toNumber() const;         // undefined -> NaN, null -> 0, text parsed, objects -> NaN
    int32_t toInt32() const;         // ToInt32: NaN and infinities -> 0, wraps at 32 bits
    uint32_t toUint32() const;
    std::string toString() const;    // text form: 1.5 -> "1.5", NaN -> "NaN", null -> "null"

    // Property access on objects (fields) and lists (a canonical index reaches the dense part,
    // any other key the associative part). Missing or not a container -> undefined.
    Value get(std::string_view key) const;
    Value get(size_t index) const;
    bool has(std::string_view key) const;
    // Writes a field or element; a no-op on values that are not objects or lists.
    void set(std::string_view key, Value v);
    void set(size_t index, Value v);
    bool remove(std::string_view key);
    // Dense length of a list; field count of an object; byte count; else 0.
    size_t length() const;
    void push(Value v);
    // Enumerable keys: dense indices of defined elements then associative keys, or object fields.
    std::vector<std::string> keys() const;

    // Deep structural equality (NaN equals NaN here, so records compare in tests).
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }
    // Same object (for containers) or equal scalar.
    bool identical(const Value& o) const;

    // Deep copy of containers and bytes; shared sub-objects are copied once each.
    Value clone() const;

    // Largest index stored in the dense part by set(); further indices go to the associative part,
    // so a number from outside can never size an allocation.
    static constexpr size_t kMaxDenseGrowth = 4096;

private:
    struct NullT {};
    using Var = std::variant<std::monostate, NullT, bool, int32_t, double, std::string, std::shared_ptr<ArrayData>,
                             std::shared_ptr<ObjectData>, std::shared_ptr<Bytes>, DateTag>;
    Var v_;

    explicit Value(DateTag d) : v_(d) {}
};

inline size_t OrderedMap::size() const { return entries_.size(); }
inline bool OrderedMap::empty() const { return entries_.empty(); }

// Number to text as the language does it (shortest round trip; exponent from 1e21 and below 1e-6).
std::string numberToString(double d);
// ToInt32 of a number, defined for every double.
int32_t doubleToInt32(double d);
// Text to number per ToNumber: trims white space, "" -> 0, hex "0x..", "Infinity", else NaN.
double stringToNumber(std::string_view s);
// True when the key is a canonical array index ("0", "17", not "01" or "-1"), giving the index.
bool parseArrayIndex(std::string_view key, size_t& index);

} // namespace platform
