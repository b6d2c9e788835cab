// The headless input script.
#include "FuzzInput.h"
#include "platform/app/InputScript.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        auto script = platform::InputScript::parse(std::string(fuzz::text(data, size)));
        // A script that parses must keep every Resize x within 1 to MAX_SIDE: 0 or MAX_SIDE + 1
        // traps here, while a refused script leaves through invalid_argument.
        for (const auto& step : script.steps)
            if (step.kind == platform::InputScript::Step::Kind::Resize &&
                !(step.x >= 1 && step.x <= platform::InputScript::MAX_SIDE))
                __builtin_trap();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
