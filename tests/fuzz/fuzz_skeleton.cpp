// An ANIMATIONS entry as JSON: parsed, and every armature built and run a little.
#include "FuzzInput.h"
#include "platform/skeleton/Factory.h"
#include "platform/value/Amf3.h"
#include "platform/value/Json.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform;
    // Built once and shared by all runs: 64 white pixels make the 8 by 8 texture, and its one
    // region "a" covers it whole.
    static const spTextureAtlas atlas = std::make_shared<TextureAtlas>(
        Texture::fromPixels(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF)),
        R"(<TextureAtlas imagePath="t.png"><SubTexture name="a" x="0" y="0" width="8" height="8"/></TextureAtlas>)");
    try {
        auto skeleton = SkeletonData::parse(parseJson(fuzz::text(data, size)));
        // A new factory each run keeps one input's skeleton from reaching the next; the names "s"
        // and "t" given here are the ones buildArmature looks up.
        Factory factory;
        factory.addSkeletonData(skeleton, "s");
        factory.addTextureAtlas(atlas, "t");
        for (const auto& a : skeleton->armatures) {
            auto armature = factory.buildArmature(a.name, "s", "t");
            if (!armature)
                continue;
            // Every animation is started in turn before the single quarter-second advance.
            for (const auto& anim : a.animations)
                armature->play(anim.name);
            armature->advanceTime(0.25);
            armature->dispose();
        }
    } catch (const SkeletonError&) {
    } catch (const DecodeError&) {
    }
    return 0;
}
