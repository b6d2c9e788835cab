#pragma once

namespace core {

class FieldTable;

// Anything whose public data is a table of declared fields (events and records). ObjectUtil fills
// and reads objects through this table only, so methods and read-only accessors are never touched.
class FieldHolder {
public:
    virtual ~FieldHolder() = default;
    virtual const FieldTable& fieldTable() const = 0;

protected:
    FieldHolder() = default;
    FieldHolder(const FieldHolder&) = default;
    FieldHolder& operator=(const FieldHolder&) = default;
};

} // namespace core
