// The first byte picks the reader; the rest is its input. Anything but a DecodeError is a bug,
// and whatever decodes must write out and read back.
#include "platform/value/Amf3.h"
#include "platform/value/Json.h"
#include "platform/value/Remoting.h"
#include "platform/value/Zlib.h"

#include <cstdlib>
#include <string_view>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* in = data + 1;
    size_t n = size - 1;
    try {
        switch (data[0] % 4) {
        case 0: {
            Amf3Reader r(in, n);
            Amf3Writer w;
            while (!r.atEnd())
                w.write(r.read());
            Amf3Reader again(w.bytes().data(), w.bytes().size());
            while (!again.atEnd())
                again.read();
            break;
        }
        case 1: {
            RemotingPacket p = decodeRemoting(in, n);
            decodeRemoting(encodeRemoting(p));
            break;
        }
        case 2: {
            Value v = parseJson(std::string_view(reinterpret_cast<const char*>(in), n));
            Value back = parseJson(toJson(v));
            if (!(back == v))
                std::abort();
            break;
        }
        default: zlibInflate(in, n, 1 << 20); break;
        }
    } catch (const DecodeError&) {
    }
    return 0;
}
