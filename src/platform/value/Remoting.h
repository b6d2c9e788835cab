#pragma once

#include "platform/value/Amf3.h"
#include "platform/value/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RemotingHeader {
    std::string name;
    bool mustUnderstand = false;
    Value value;
};

struct RemotingMessage {
    std::string target;   // "Service.method" in a request, "/1/onResult" in a reply
    std::string response; // "/1" in a request, "null" in a reply
    Value body;           // a request's arguments are a list
};

struct RemotingPacket {
    uint16_t version = 3; // 3 when values are AMF3 encoded
    std::vector<RemotingHeader> headers;
    std::vector<RemotingMessage> messages;
};

// Header values and bodies are written as AMF0 switching to AMF3 for each value; a body that is
// a plain list goes as an AMF0 strict array of switched values, as a client's call arguments do.
Bytes encodeRemoting(const RemotingPacket& packet);
// Reads AMF0 values (objects, arrays, references, typed objects) as well as AMF3 ones.
// Every value of the packet counts against one budget (see decodeAmf3).
RemotingPacket decodeRemoting(const uint8_t* data, size_t size, size_t maxValues = kDefaultMaxValues);
inline RemotingPacket decodeRemoting(const Bytes& b, size_t maxValues = kDefaultMaxValues)
{
    return decodeRemoting(b.data(), b.size(), maxValues);
}

} // namespace platform
