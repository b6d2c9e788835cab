#pragma once

#include "core/utils/FieldTable.h"
#include "platform/value/Value.h"

namespace core {

// Base of the value records: public fields declared with CORE_FIELDS, filled from a plain object
// and turned back into one (the form in which records are stored and passed on).
//
// The base cannot fill fields a derived class has not built yet, so each record's constructor
// does it:
//     explicit LockVO(const platform::Value& source = {}) { fromObject(source); }
class GenericVO : public FieldHolder {
public:
    GenericVO() = default;
    virtual ~GenericVO() = default;

    // Copies the source's keys onto the declared fields (declared only, overwriting); also
    // refills an existing record.
    virtual void fromObject(const platform::Value& source);
    // One key per declared field, in declaration order.
    virtual platform::Value toObject() const;

    const FieldTable& fieldTable() const override { return fields(); }
    static const FieldTable& fields();
};

} // namespace core
