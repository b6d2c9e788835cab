/*
 * Keeps two name-keyed registries of shared skeletons and atlases and builds armatures by looking
 * up one of each. Both must be registered before a build; lookups of unknown names give null
 * instead of throwing.
 */
#include "platform/skeleton/Factory.h"

namespace platform {

void Factory::addSkeletonData(const spSkeletonData& data, const std::string& name)
{
    // Null data is ignored, and a name already in use gets the new data.
    if (data)
        skeletons_[name.empty() ? data->name : name] = data;
}

void Factory::removeSkeletonData(const std::string& name) { skeletons_.erase(name); }

spSkeletonData Factory::getSkeletonData(const std::string& name) const
{
    auto it = skeletons_.find(name);
    return it == skeletons_.end() ? nullptr : it->second;
}

void Factory::addTextureAtlas(const spTextureAtlas& atlas, const std::string& name)
{
    if (atlas)
        atlases_[name] = atlas;
}

void Factory::removeTextureAtlas(const std::string& name) { atlases_.erase(name); }

spTextureAtlas Factory::getTextureAtlas(const std::string& name) const
{
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

const ArmatureData* Factory::getArmatureData(const std::string& armature, const std::string& skeleton) const
{
    auto s = getSkeletonData(skeleton);
    return s ? s->findArmature(armature) : nullptr;
}

spArmature Factory::buildArmature(const std::string& armature, const std::string& skeleton,
                                  const std::string& atlas) const
{
    auto s = getSkeletonData(skeleton);
    const ArmatureData* data = s ? s->findArmature(armature) : nullptr;
    auto a = getTextureAtlas(atlas);
    if (!data || !a)
        return nullptr;
    // The definition is a pointer into the skeleton, so the armature is handed the shared skeleton
    // too; removing it from the factory later leaves the definition valid.
    return std::make_shared<Armature>(s, *data, a);
}

void Factory::dispose()
{
    skeletons_.clear();
    atlases_.clear();
}

} // namespace platform
