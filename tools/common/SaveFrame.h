#pragma once

#include "platform/app/NativeStage.h"

#include <cstdio>
#include <string>

namespace tools {

// Draws one more frame and writes it to path; says so on stderr and gives false when it cannot.
inline bool saveFrame(platform::NativeStage& native, const std::string& path)
{
    native.runFrame(1.0 / platform::NativeStage::FRAME_RATE);
    if (native.saveScreenshot(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

} // namespace tools
