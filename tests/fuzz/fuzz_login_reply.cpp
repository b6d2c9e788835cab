// The login endpoints' JSON reply, and the initGame reply it leads to (as decoded AMF3).
#include "FuzzInput.h"
#include "game/controller/InitGameReply.h"
#include "game/controller/InitReply.h"
#include "platform/value/Amf3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        game::InitReply::parse(std::string(fuzz::text(data + 1, size - 1)));
        return 0;
    }
    try {
        game::InitGameReply::from(platform::decodeAmf3(data + 1, size - 1));
    } catch (const platform::DecodeError&) {
    }
    return 0;
}
