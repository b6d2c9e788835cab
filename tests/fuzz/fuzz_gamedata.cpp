// A game data file (zlib, AMF3, sections of a shape): refused or decoded, never more.
#include "FuzzInput.h"
#include "game/controller/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto decoded = game::GameData::decode(platform::Bytes(data, data + size));
    if (decoded)
        game::GameData::copyOf(decoded->sections);
    return 0;
}
