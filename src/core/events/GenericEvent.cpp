/*
 * Builds an event and copies plain data onto its declared fields; this base declares none, so its
 * own table stays empty.
 */
#include "core/events/GenericEvent.h"

#include "core/utils/ObjectUtil.h"

namespace core {

GenericEvent::GenericEvent(std::string type, const platform::Value& data, bool bubbles)
    : platform::Event(std::move(type), bubbles)
{
    fill(data);
}

const FieldTable& GenericEvent::fields()
{
    static const FieldTable table;
    return table;
}

void GenericEvent::fill(const platform::Value& data)
{
    ObjectUtil::fromObject(*this, data, true, true);
}

} // namespace core
