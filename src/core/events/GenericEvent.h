#pragma once

#include "core/utils/FieldTable.h"
#include "platform/event/Event.h"
#include "platform/value/Value.h"

#include <string>

namespace core {

// Base of the game's events: the payload lives in the fields each class declares with
// CORE_FIELDS, filled from a plain data object whose other keys are dropped.
//
// C++ builds a base before the derived class's fields exist, so this constructor cannot fill
// them: each derived constructor calls fill(data) in its body.
//     ScoreEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type)) { fill(data); }
class GenericEvent : public platform::Event, public FieldHolder {
public:
    explicit GenericEvent(std::string type, const platform::Value& data = {}, bool bubbles = false);

    const FieldTable& fieldTable() const override { return fields(); }
    static const FieldTable& fields();

protected:
    // Copies the data's keys onto the declared fields (declared only, overwriting).
    void fill(const platform::Value& data);
};

} // namespace core
