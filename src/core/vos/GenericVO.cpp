/*
 * Hands filling and reading of records to ObjectUtil; the base's own field table is empty and
 * built once.
 */
#include "core/vos/GenericVO.h"

#include "core/utils/ObjectUtil.h"

namespace core {

void GenericVO::fromObject(const platform::Value& source)
{
    ObjectUtil::fromObject(*this, source, true, true);
}

platform::Value GenericVO::toObject() const
{
    return ObjectUtil::toObject(*this);
}

const FieldTable& GenericVO::fields()
{
    static const FieldTable table;
    return table;
}

} // namespace core
