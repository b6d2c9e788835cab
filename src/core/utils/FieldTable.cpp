#include "core/utils/FieldTable.h"

#include <stdexcept>

namespace core {

const Field* FieldTable::find(std::string_view name) const
{
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &fields_[it->second];
}

void FieldTable::insert(Field f)
{
    // A second field of the same name would make the key ambiguous; it is a mistake in the class.
    if (index_.count(f.name))
        throw std::logic_error("field declared twice: " + f.name);
    index_.emplace(f.name, fields_.size());
    fields_.push_back(std::move(f));
}

} // namespace core
