#pragma once

#include "core/utils/FieldTable.h"
#include "platform/value/Value.h"

#include <string>

namespace core {

// Copying between plain objects and the declared fields of events and records.
class ObjectUtil {
public:
    // Copies the source's keys onto the target's declared fields, converting each value to the
    // field's type. Keys naming no field are dropped (a typed target has no room for them, so
    // onlyDeclared=false changes nothing here). With overwrite false only fields that count as
    // false (0, NaN, false, null, "") are filled. A present key whose value is undefined gives the
    // field its type's empty value. A source that counts as false is ignored.
    static void fromObject(FieldHolder& target, const platform::Value& source, bool onlyDeclared = true,
                           bool overwrite = true);
    // The same onto a plain object or list (shared, so the caller's object changes): a key is
    // written when onlyDeclared is false or the target already has it, and, without overwrite,
    // when the target's value there is missing or counts as false. Values are stored as they are.
    static void fromObject(platform::Value& target, const platform::Value& source, bool onlyDeclared = true,
                           bool overwrite = true);

    // A new plain object with one key per declared field, in declaration order; objects and lists
    // are shared with the source. Null for a null source. Without byDescription the source is
    // cloned instead, and a record has no keys of its own to clone, so the result is null.
    static platform::Value toObject(const FieldHolder* source, bool byDescription = true);
    static platform::Value toObject(const FieldHolder& source, bool byDescription = true)
    {
        return toObject(&source, byDescription);
    }

    // Deep copy through the AMF3 encoding, as plain data (class names dropped); null when
    // isEmptyObject says the value is empty.
    static platform::Value cloneObject(const platform::Value& value);
    // True for a value that counts as false or has no enumerable keys (an empty list or object,
    // and any scalar).
    static bool isEmptyObject(const platform::Value& value);
    // The value's qualified class name ("Object", "Array", "String", "int", "Number", "Boolean",
    // "Date", "ByteArray", "null", "void", or an object's own class name). Names stand
    // in for classes: nothing looks classes up by name in this game.
    static std::string getClass(const platform::Value& value);
};

} // namespace core
