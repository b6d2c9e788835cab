/*
 * Moves data between plain values and declared fields, and clones, tests and names plain values.
 * Both fromObject forms walk the source's keys through one helper and decide key by key whether to
 * write; the typed form looks each key up in the target's field table, which toObject walks in the
 * other direction. cloneObject first asks isEmptyObject, then sends the value through AMF3 bytes
 * and strips the class names from the result.
 */
#include "core/utils/ObjectUtil.h"

#include "platform/value/Amf3.h"

#include <unordered_set>

namespace core {

using platform::Value;

namespace {

// Calls fn(key, value) for each enumerable key of a plain object or list, in order. When fn may
// add keys to the source itself (a plain target that is the source), the entries are copied first.
template <class Fn>
void forEachKey(const Value& source, bool mayAlias, Fn&& fn)
{
    // A source that is neither object nor list has no keys to offer, so fn is not called.
    if (source.isObject()) {
        if (mayAlias) {
            auto entries = source.objectData().fields.entries();
            for (const auto& [k, v] : entries)
                fn(k, v);
        } else {
            for (const auto& [k, v] : source.objectData().fields)
                fn(k, v);
        }
    } else if (source.isArray()) {
        for (const std::string& k : source.keys())
            fn(k, source.get(k));
    }
}

// Clears the names in place, so it must be given a copy the caller owns. The seen set holds the
// address of each container already visited, which ends the recursion on cycles and handles a
// shared container once.
void dropClassNames(const Value& v, std::unordered_set<const void*>& seen)
{
    if (v.isObject()) {
        if (!seen.insert(v.objectPtr().get()).second)
            return;
        v.objectData().className.clear();
        for (const auto& [k, f] : v.objectData().fields)
            dropClassNames(f, seen);
    } else if (v.isArray()) {
        if (!seen.insert(v.arrayPtr().get()).second)
            return;
        for (const Value& e : v.arrayData().dense)
            dropClassNames(e, seen);
        // Values under a list's named keys can hold objects too, so they are walked like the dense
        // ones.
        for (const auto& [k, e] : v.arrayData().assoc)
            dropClassNames(e, seen);
    }
}

} // namespace

void ObjectUtil::fromObject(FieldHolder& target, const Value& source, bool onlyDeclared, bool overwrite)
{
    if (!source.toBoolean())
        return;
    const FieldTable& table = target.fieldTable();
    // No copy of the entries is needed, since assign writes to a member of the target and adds no
    // key to the source.
    forEachKey(source, false, [&](const std::string& key, const Value& v) {
        const Field* f = table.find(key);
        if (!f)
            return;
        // The test reads the field's present value, so a stored 0 or empty text is filled even
        // without overwrite.
        if (!overwrite && f->read(target).toBoolean())
            return;
        f->assign(target, v);
    });
}

void ObjectUtil::fromObject(Value& target, const Value& source, bool onlyDeclared, bool overwrite)
{
    // The target is changed in place and not replaced, so it must already be an object or a list.
    if (!source.toBoolean() || !(target.isObject() || target.isArray()))
        return;
    forEachKey(source, true, [&](const std::string& key, const Value& v) {
        if (onlyDeclared && !target.has(key))
            return;
        if (!overwrite && target.get(key).toBoolean())
            return;
        target.set(key, v);
    });
}

Value ObjectUtil::toObject(const FieldHolder* source, bool byDescription)
{
    if (!source)
        return Value::null();
    if (!byDescription)
        return Value::null(); // cloneObject of a record: it has no enumerable keys, so it is empty
    Value out = Value::object();
    const FieldTable& table = source->fieldTable();
    out.objectData().fields.reserve(table.size());
    for (const Field& f : table)
        out.set(f.name, f.read(*source));
    return out;
}

Value ObjectUtil::cloneObject(const Value& value)
{
    // Scalars count as empty here, so cloning 5 or "abc" gives null, as cloning an empty object
    // does.
    if (isEmptyObject(value))
        return Value::null();
    platform::Bytes bytes = platform::encodeAmf3(value);
    Value copy = platform::decodeAmf3(bytes);
    std::unordered_set<const void*> seen;
    // The decoded copy has its own containers, so clearing names in it leaves the caller's objects
    // as they were.
    dropClassNames(copy, seen);
    return copy;
}

bool ObjectUtil::isEmptyObject(const Value& value)
{
    if (!value.toBoolean())
        return true;
    if (value.isObject())
        return value.objectData().fields.empty();
    if (value.isArray())
        return value.keys().empty();
    return true;
}

std::string ObjectUtil::getClass(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Undefined: return "void";
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "Boolean";
    case Value::Type::Int: return "int";
    case Value::Type::Double: return "Number";
    case Value::Type::String: return "String";
    case Value::Type::Array: return "Array";
    case Value::Type::Object: {
        // Objects without a name report "Object", and so does an object made by cloneObject, whose
        // name was cleared.
        const std::string& name = value.objectData().className;
        return name.empty() ? "Object" : name;
    }
    case Value::Type::Bytes: return "ByteArray";
    case Value::Type::Date: return "Date";
    }
    return "Object";
}

} // namespace core
