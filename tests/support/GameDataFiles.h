#pragma once

// The authored game data sections, read for tests that need the shipped layout, texts or tables.

#include "platform/value/Json.h"
#include "platform/value/Value.h"

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// data/gamedata/<name>, e.g. "LAYOUT.json".
inline platform::Value gameDataJson(const std::string& name)
{
    std::ifstream in(std::string(WORDGAME_SOURCE_DIR) + "/data/gamedata/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return platform::parseJson(s.str());
}

} // namespace testsupport
