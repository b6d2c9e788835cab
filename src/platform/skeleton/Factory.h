#pragma once

#include "platform/display/TextureAtlas.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/SkeletonData.h"

#include <map>
#include <string>

namespace platform {

// Skeleton data and texture atlases registered by name, and the armatures built from them.
class Factory {
public:
    // Under its own name when name is empty.
    void addSkeletonData(const spSkeletonData& data, const std::string& name = "");
    void removeSkeletonData(const std::string& name);
    spSkeletonData getSkeletonData(const std::string& name) const;
    void addTextureAtlas(const spTextureAtlas& atlas, const std::string& name);
    void removeTextureAtlas(const std::string& name);
    spTextureAtlas getTextureAtlas(const std::string& name) const;
    bool hasTextureAtlas(const std::string& name) const { return atlases_.count(name) != 0; }
    // The armature definition of that name in the named skeleton.
    const ArmatureData* getArmatureData(const std::string& armature, const std::string& skeleton) const;
    // Null when the skeleton or the armature is unknown, or the atlas is not registered.
    spArmature buildArmature(const std::string& armature, const std::string& skeleton, const std::string& atlas) const;
    void dispose();

private:
    std::map<std::string, spSkeletonData> skeletons_;
    std::map<std::string, spTextureAtlas> atlases_;
};

} // namespace platform
