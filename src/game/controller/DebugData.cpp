#include "game/controller/DebugData.h"

#include "game/controller/SetupMap.h"

namespace game {

const std::string& DebugData::FBID() { return SetupMap::KEYS.testFbId; }
const std::string& DebugData::TOKEN() { return SetupMap::KEYS.testToken; }

} // namespace game
