// Atlas and bitmap font descriptions (XML) over a small texture; the first byte picks which.
#include "FuzzInput.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/TextureAtlas.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform;
    if (size == 0)
        return 0;
    static const spTexture texture = Texture::fromPixels(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFF));
    const std::string xml(fuzz::text(data + 1, size - 1));
    try {
        if (data[0] & 1) {
            BitmapFont font(texture, xml);
        } else {
            TextureAtlas atlas(texture, xml);
            for (const auto& name : atlas.getNames(""))
                atlas.getTexture(name);
        }
    } catch (const std::runtime_error&) {
        // A description the reader refuses.
    }
    return 0;
}
