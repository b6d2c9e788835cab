/*
 * Converts between JSON text, the library's JSON tree and Value, in both directions. Reading
 * parses the text into a tree; fromJson and objectFromJson then call each other down it, and the
 * latter decides whether an object is a "$" form, a list with associative entries or plain fields.
 * Writing uses one ToJson per call, which carries the node count and the set of containers being
 * written. Both directions must agree on the "$" forms and on key escaping, or a value would not
 * come back as it left.
 */
#include "platform/value/Json.h"

#include "platform/value/Amf3.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace platform {

namespace {

// Shared with the AMF3 reader, so both formats accept the same nesting.
constexpr int kMaxDepth = Amf3Reader::kMaxDepth;
// A tree of shared sub-objects can expand far past its own size when written out in full.
constexpr size_t kMaxJsonNodes = size_t(1) << 22;

const char* const kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four 6-bit digits: 4D 61 6E gives 19, 22, 5,
// 46, which is "TWFu". The output length is a multiple of four, as base64Decode demands.
std::string base64Encode(const Bytes& b)
{
    std::string out;
    out.reserve((b.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < b.size(); i += 3) {
        uint32_t n = (uint32_t(b[i]) << 16) | (uint32_t(b[i + 1]) << 8) | b[i + 2];
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    // One byte left over fills two digits, the second padded with zero bits: 4D gives "TQ==". Two
    // bytes left over fill three digits and one "=".
    if (i + 1 == b.size()) {
        uint32_t n = uint32_t(b[i]) << 16;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == b.size()) {
        uint32_t n = (uint32_t(b[i]) << 16) | (uint32_t(b[i + 1]) << 8);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Gives -1 for every character outside the alphabet, "=" included, so a misplaced pad fails the
// caller's check.
int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Strict inverse of base64Encode: whitespace, missing padding and foreign characters are refused
// rather than skipped.
Bytes base64Decode(const std::string& s)
{
    if (s.size() % 4 != 0)
        throw DecodeError("JSON: \"$bytes\" is not base64 (length)", 0);
    Bytes out;
    out.reserve(s.size() / 4 * 3);
    for (size_t i = 0; i < s.size(); i += 4) {
        int d[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = s[i + static_cast<size_t>(k)];
            bool last = i + 4 == s.size();
            // Padding counts only in the last group, at its fourth place, or at its third when the
            // fourth is "=" too. So "TQ==" passes, while "TQ=A" and "T===" reach the digit check
            // and fail.
            if (c == '=' && last && k >= 2 && (k == 3 || s[i + 3] == '=')) {
                d[k] = 0;
                ++pad;
            } else {
                d[k] = base64Digit(c);
                if (d[k] < 0 || pad)
                    throw DecodeError("JSON: \"$bytes\" is not base64", 0);
            }
        }
        // Pads were stored as zero digits, so the 24 bits assemble the same way for each group;
        // pad then tells how many low bytes to leave out. "TQ==" has pad 2 and yields the single
        // byte 4D.
        uint32_t n = (uint32_t(d[0]) << 18) | (uint32_t(d[1]) << 12) | (uint32_t(d[2]) << 6) | uint32_t(d[3]);
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2)
            out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1)
            out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

// Keys beginning with "$" belong to the convention; a field of that name gets one more "$".
std::string escapeKey(const std::string& k) { return !k.empty() && k[0] == '$' ? "$" + k : k; }
// Undoes escapeKey: "$$x" becomes "$x". A key with a single leading "$" stays as it is.
std::string unescapeKey(const std::string& k) { return k.size() > 1 && k[0] == '$' && k[1] == '$' ? k.substr(1) : k; }

// The parsed tree holds no byte offsets here, so errors found during conversion report position 0.
[[noreturn]] void bad(const std::string& what) { throw DecodeError("JSON: " + what, 0); }

Value fromJson(const nlohmann::json& j, int depth);

// Tests the special forms from the most specific to the least, and whatever matches none becomes
// an object with fields. Children are read at depth + 1, which lets fromJson bound the recursion.
Value objectFromJson(const nlohmann::json& j, int depth)
{
    // These forms count only when their key stands alone. {"$date": 5} is a date, but with a
    // second key beside it the same entry is read as a field.
    if (j.size() == 1) {
        auto it = j.begin();
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "$undefined") {
            if (!v.is_boolean() || !v.get<bool>())
                bad("\"$undefined\" must be true");
            return Value();
        }
        if (k == "$date") {
            if (!v.is_number())
                bad("\"$date\" must be a number of milliseconds");
            return Value::date(v.get<double>());
        }
        if (k == "$bytes") {
            if (!v.is_string())
                bad("\"$bytes\" must be a base64 text");
            return Value::bytes(base64Decode(v.get<std::string>()));
        }
        if (k == "$number") {
            std::string s = v.is_string() ? v.get<std::string>() : std::string();
            if (s == "NaN")
                return Value(std::numeric_limits<double>::quiet_NaN());
            if (s == "Infinity")
                return Value(std::numeric_limits<double>::infinity());
            if (s == "-Infinity")
                return Value(-std::numeric_limits<double>::infinity());
            bad("\"$number\" must be \"NaN\", \"Infinity\" or \"-Infinity\"");
        }
    }
    if (j.contains("$assoc")) {
        const nlohmann::json& assoc = j["$assoc"];
        // Two keys are accepted only if the other one is "$array", so a stray field or "$class"
        // beside "$assoc" is an error instead of being dropped.
        if (!assoc.is_object() || j.size() > 2 || (j.size() == 2 && !j.contains("$array")))
            bad("a list with \"$assoc\" has an object there and at most \"$array\" beside it");
        Value a = Value::array();
        ArrayData& d = a.arrayData();
        if (j.contains("$array")) {
            const nlohmann::json& dense = j["$array"];
            if (!dense.is_array())
                bad("\"$array\" must be a list");
            d.dense.reserve(dense.size());
            for (const auto& item : dense)
                d.dense.push_back(fromJson(item, depth + 1));
        }
        // Associative keys are taken literally, without unescapeKey, because ToJson writes them
        // without escapeKey.
        for (auto it = assoc.begin(); it != assoc.end(); ++it)
            d.assoc.set(it.key(), fromJson(it.value(), depth + 1));
        // Runs after both parts are filled, since it compares index keys with the end of the dense
        // part. With "$array" ["a"] and "$assoc" {"1": "b", "x": "c"}, "b" joins the dense part
        // and "x" stays associative.
        foldIndexKeys(d);
        return a;
    }
    if (j.contains("$array"))
        bad("\"$array\" stands only beside \"$assoc\"; a plain list is a JSON list");
    Value o = Value::object();
    ObjectData& od = o.objectData();
    od.fields.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // The class name is stored apart from the fields. A real field called "$class" is written
        // as "$$class", so the two cannot be confused.
        if (k == "$class") {
            if (!it.value().is_string())
                bad("\"$class\" must be a text");
            od.className = it.value().get<std::string>();
            continue;
        }
        od.fields.set(unescapeKey(k), fromJson(it.value(), depth + 1));
    }
    return o;
}

Value fromJson(const nlohmann::json& j, int depth)
{
    // The root is at depth 0, so a value at depth 512 still passes and one at 513 is refused.
    if (depth > kMaxDepth)
        bad("nesting too deep");
    switch (j.type()) {
    case nlohmann::json::value_t::null: return Value(nullptr);
    case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return Value(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: return Value(j.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return Value(j.get<double>());
    case nlohmann::json::value_t::string: return Value(j.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: {
        std::vector<Value> items;
        items.reserve(j.size());
        for (const auto& item : j)
            items.push_back(fromJson(item, depth + 1));
        return Value::array(std::move(items));
    }
    case nlohmann::json::value_t::object: return objectFromJson(j, depth);
    // JSON text has no binary kind; this serves trees built in code or by the library's binary
    // formats.
    case nlohmann::json::value_t::binary: {
        const auto& bin = j.get_binary();
        return Value::bytes(Bytes(bin.begin(), bin.end()));
    }
    case nlohmann::json::value_t::discarded: break;
    }
    bad("unexpected JSON value");
}

// Walks a Value recursively and builds the JSON tree. An instance serves one conversion, because
// its node count is not reset.
class ToJson {
public:
    nlohmann::json run(const Value& v, int depth)
    {
        // Counts visits, not distinct containers, so a shared list costs its full size each time
        // it is met. 23 nested lists, each holding the next one twice, are small in memory but
        // would take over 8 million visits.
        if (++nodes_ > kMaxJsonNodes)
            throw std::length_error("JSON: value expands past " + std::to_string(kMaxJsonNodes) + " nodes");
        if (depth > kMaxDepth)
            throw std::invalid_argument("JSON: nesting too deep");
        switch (v.type()) {
        case Value::Type::Undefined: return {{"$undefined", true}};
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return v.asBool();
        case Value::Type::Int: return v.asInt();
        // JSON numbers cannot express NaN or the infinities, so these go out as "$number" texts
        // that objectFromJson turns back.
        case Value::Type::Double: {
            double d = v.asDouble();
            if (std::isnan(d))
                return {{"$number", "NaN"}};
            if (std::isinf(d))
                return {{"$number", d > 0 ? "Infinity" : "-Infinity"}};
            return d;
        }
        case Value::Type::String: return v.asString();
        case Value::Type::Date: return {{"$date", v.dateMs()}};
        case Value::Type::Bytes: return {{"$bytes", base64Encode(v.bytesData())}};
        case Value::Type::Array: {
            Enter guard(*this, v.arrayPtr().get());
            const ArrayData& a = v.arrayData();
            nlohmann::json dense = nlohmann::json::array();
            for (const Value& item : a.dense)
                dense.push_back(run(item, depth + 1));
            // Without associative entries the list is a plain JSON list. Otherwise "$assoc" is
            // what marks the object as a list, and "$array" is left out when the dense part is
            // empty.
            if (a.assoc.empty())
                return dense;
            nlohmann::json assoc = nlohmann::json::object();
            for (const auto& [k, item] : a.assoc)
                assoc[k] = run(item, depth + 1);
            nlohmann::json out = nlohmann::json::object();
            if (!a.dense.empty())
                out["$array"] = std::move(dense);
            out["$assoc"] = std::move(assoc);
            return out;
        }
        case Value::Type::Object: {
            Enter guard(*this, v.objectPtr().get());
            const ObjectData& o = v.objectData();
            nlohmann::json out = nlohmann::json::object();
            if (!o.className.empty())
                out["$class"] = o.className;
            for (const auto& [k, item] : o.fields)
                out[escapeKey(k)] = run(item, depth + 1);
            return out;
        }
        }
        return nullptr;
    }

private:
    // Marks a container as open for as long as its contents are being written. The mark goes when
    // the scope ends, by exception too, so siblings may share a container and only one inside
    // itself is refused.
    struct Enter {
        Enter(ToJson& t, const void* p) : t(t), p(p)
        {
            // Throwing from the constructor means this guard's destructor does not run, so the
            // entry of the outer guard stays in place.
            if (!t.open_.insert(p).second)
                throw std::invalid_argument("JSON: value contains itself");
        }
        ~Enter() { t.open_.erase(p); }
        ToJson& t;
        const void* p;
    };

    // Addresses of the containers on the path from the root to the current value.
    std::unordered_set<const void*> open_;
    size_t nodes_ = 0;
};

} // namespace

Value jsonToValue(const nlohmann::json& j) { return fromJson(j, 0); }

nlohmann::json valueToJson(const Value& v)
{
    ToJson t;
    return t.run(v, 0);
}

Value parseJson(std::string_view text)
{
    nlohmann::json j;
    // parse_error derives from the library's general exception, so it must be caught first or its
    // byte position would be lost.
    try {
        j = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw DecodeError(std::string("JSON: ") + e.what(), e.byte);
    } catch (const nlohmann::json::exception& e) {
        // A number out of range, for one; the library gives no position for those.
        throw DecodeError(std::string("JSON: ") + e.what(), 0);
    }
    return jsonToValue(j);
}

std::string toJson(const Value& v, int indent)
{
    // Indent -1 gives a single line. Text outside ASCII is written as UTF-8, and invalid UTF-8 is
    // replaced by U+FFFD, where the library's default would throw.
    return valueToJson(v).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace platform
