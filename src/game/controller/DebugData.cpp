/*
 * Reads the test login from the current setup map on each call, falling back to
 * default-constructed keys while there is no setup map.
 */
#include "game/controller/DebugData.h"

#include "game/controller/Context.h"
#include "game/controller/SetupMap.h"

namespace game {

namespace {

const BuildKeys& runKeys()
{
    static const BuildKeys development;
    const SetupMap* setup = Context::setupMap();
    return setup ? setup->keys : development;
}

} // namespace

const std::string& DebugData::FBID() { return runKeys().testFbId; }
const std::string& DebugData::TOKEN() { return runKeys().testToken; }

} // namespace game
